#pragma once

#include "platform/accessibility.h"
#include "ring/menumodel.h"

#include <QList>
#include <QString>

#include <functional>

namespace platform {
struct RunningApp;
}

// One command of an app's File menu, read through the accessibility interface.
struct AppCommand {
    QString title;                          // never empty
    platform::Accessibility::Element element; // the menu item
    QList<AppCommand> children;             // its submenu's items (only for items of the File menu itself)
    bool isCommandN = false;                // its key binding is N with Control alone (Command-N elsewhere)
};

// The New… commands of an app's own File menu (New Window, New Tab, New Private Window…), so that the app
// menu of the ring can open a new window straight away. "The File menu" is the menu bar's menu titled File
// in the app's language when there is one, else its first menu. Of its items, those that open windows or
// tabs are kept when there are any, else the one on Ctrl+N.
namespace AppCommands {

// The words that mark a command that opens a window or a tab.
QStringList newWords();
// The app's New… commands; empty when it exposes no menu bar or no File menu. Every request to the app has
// a time limit of 0.2 s, and the first that fails ends the reading, so an app that hangs costs one limit.
QList<AppCommand> newCommands(qint32 pid);
QList<AppCommand> newCommands(qint32 pid, platform::Accessibility &accessibility);
// Whether a key binding as a toolkit writes it ("Ctrl+N", "<Control>n", "<Primary>n") is N with Control
// alone.
bool isCtrlN(const QString &keyBinding);
// Whether a menu title is "File" in one of the languages we know ("&File", "_Datei", "ファイル(F)"…).
bool isFileTitle(const QString &title);

// How a chosen command is pressed: once the app is frontmost and this program is not, tried every 50 ms,
// and pressed anyway after the last try.
struct PressServices {
    std::function<bool(const platform::RunningApp &)> isFrontmost;
    std::function<bool()> isSelfFrontmost;
    std::function<void(int ms, std::function<void()> then)> schedule;
    std::function<void(const platform::Accessibility::Element &)> press;
};
PressServices standardPressServices();
inline constexpr int pressTries = 40;
inline constexpr int pressRetryMs = 50;
void press(const platform::Accessibility::Element &element, const platform::RunningApp &app, int tries,
           const PressServices &services);

// The app-menu item of a command: a submenu of its children when it has any; otherwise chosen, it brings
// the app forward and presses the command once the app is in front (closes the ring).
MenuItem menuItem(const AppCommand &command, const platform::RunningApp &app);

} // namespace AppCommands
