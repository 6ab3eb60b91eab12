# Re-applies the interactions' small edits over the controller's files in a tree (the scratch or the rebase).
import sys, os, re
root = sys.argv[1]
pending = sys.argv[2]
def rd(p): return open(os.path.join(root, p)).read()
def wr(p, s): open(os.path.join(root, p), 'w').write(s)

# controller sources
s = rd('src/controller/CMakeLists.txt')
s = s.replace('  interactions.cpp\n', '')
if 'droptarget.h' not in s:
    s += '''# What a person does on the open ring: presses and drags, drops, menus and naming, fan-outs, keys and
# search; the decisions, then the controller's hooks.
target_sources(ondrel_core PRIVATE
  droptarget.h droptarget.cpp
  icondrag.h icondrag.cpp
  naming.h naming.cpp
  ringkeys.h ringkeys.cpp
  ringsearch.h ringsearch.cpp
  fanouts.h fanouts.cpp
  fanoutloads.h fanoutloads.cpp
  contextmenus.h contextmenus.cpp
  interactionservices.h interactionservices.cpp
  interactionwiring.cpp
  presshandling.cpp
  drophandling.cpp
  menuhandling.cpp
  keyhandling.cpp
  fanning.cpp
)
'''
wr('src/controller/CMakeLists.txt', s)
p = os.path.join(root, 'src/controller/interactions.cpp')
if os.path.exists(p): os.remove(p)
for f in os.listdir(pending):
    if f.endswith('.cpp'):
        open(os.path.join(root, 'src/controller', f), 'w').write(open(os.path.join(pending, f)).read())

# tests
s = rd('tests/controller/CMakeLists.txt')
if 'tst_icondrag.cpp' not in s:
    s = s.replace('ondrel_add_test(tests_controller SOURCES\n', 'ondrel_add_test(tests_controller SOURCES\n  ringfixtures.h\n  tst_icondrag.cpp\n  tst_droptargets.cpp\n  tst_keysearch.cpp\n  tst_contextmenus.cpp\n  tst_fanouts.cpp\n', 1)
wr('tests/controller/CMakeLists.txt', s)

# platform
s = rd('src/platform/CMakeLists.txt')
if 'filemoves.h' not in s:
    s += '''# Files dropped on the ring: placing them, trashing them, opening them with a chosen app.
target_sources(ondrel_core PRIVATE
  filemoves.h filemoves.cpp
  openwith.h desktopopenwith.h desktopopenwith.cpp fake/fakeopenwith.h
)
'''
wr('src/platform/CMakeLists.txt', s)
s = rd('src/app/services.cpp')
if 'DesktopOpenWith' not in s:
    s = s.replace('#include "platform/desktopsymbolichotkeys.h"', '#include "platform/desktopopenwith.h"\n#include "platform/desktopsymbolichotkeys.h"', 1)
    s = s.replace('    platform::install<platform::FileViewer>(std::make_unique<platform::DBusFileViewer>());',
                  '    platform::install<platform::FileViewer>(std::make_unique<platform::DBusFileViewer>());\n    platform::install<platform::OpenWith>(std::make_unique<platform::DesktopOpenWith>());', 1)
wr('src/app/services.cpp', s)
