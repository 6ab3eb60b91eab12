# Adds the interaction hooks to ringcontroller.h (declarations only).
import sys
p = sys.argv[1]
s = open(p).read()
s = s.replace('#include "controller/controllertimer.h"\n',
 '#include "controller/controllertimer.h"\n#include "controller/contextmenus.h"\n#include "controller/droptarget.h"\n#include "controller/fanoutloads.h"\n#include "controller/icondrag.h"\n#include "controller/interactionservices.h"\n#include "controller/ringkeys.h"\n#include "system/desktops.h"\n', 1)
s = s.replace('''    // For tests and benchmarks.
''', '''    // The services of the interactions on the open ring (standard ones unless replaced; tests replace them).
    void setInteractions(InteractionServices::Set services);

    // For tests and benchmarks.
''', 1)
s = s.replace('''    void loadBadges();
''', '''    void loadBadges();
    // Presses and drags (presshandling.cpp).
    void pressed();
    void released();
    void applyDrop(const IconDrags::Plan &plan, bool clearNotice);
    void startFileDragOut(const QUrl &file);
    void fileDragMoved(geo::Point screenPoint);
    // Drops (drophandling.cpp).
    std::optional<DropTarget> dropTarget() const;
    Qt::DropAction dropOperation(const QList<QUrl> &urls);
    bool drop(const QList<QUrl> &urls);
    std::optional<std::function<void(const QList<QUrl> &)>> promisedDrop(const QList<QUrl> &placeholders);
    void draggedChanged(const QList<QUrl> &files);
    // Menus and naming (menuhandling.cpp).
    bool isInMiddle() const;
    void showMenu(const ContextMenus::Menu &menu, bool slotMenu);
    ContextMenus::ChipFollowUps chipFollowUps(int slot);
    void windowChanged(const WindowInfo &window, bool closed, int slot);
    void startNaming(const QString &text, std::function<void(const QString &)> done);
    void typeName(const RingKey &key);
    // Keys and search (keyhandling.cpp).
    void search();
    void pickFound();
    void arrow(int keyCode);
    // Fan-outs (fanning.cpp).
    QList<WindowChip> desktopChips();
    void refan(int slot);
    void fanOutAgain();
    void loadDesktopApps();
    void loadFolder(const QUrl &folder);
''', 1)
s = s.replace('''    int m_followPolls = 0;
''', '''    int m_followPolls = 0;
    InteractionServices::Set m_interactions;
    std::unique_ptr<FanOutLoads> m_loads;
    std::optional<QList<WindowChip>> m_desktopChips;         // the Desktops fan-out of this opening
    std::optional<Desktops::AppsBySpace> m_desktopApps;      // apps per Desktop for this opening
''', 1)
open(p, 'w').write(s)
