#pragma once

#include "ring/ringitem.h"

#include <QStringList>

#include <functional>
#include <memory>

class QFileDialog;
class QMenu;
class QPushButton;
class QWidget;

// The add controls shared by the Apps page and the collection sheet.
namespace AddControls {

// The "Add Shortcut" pull-down: one entry per name, verbatim, hidden while there are none. Choosing a name
// hands a shortcut item (name and value the name) to `add`.
QPushButton *shortcutMenu(QWidget *parent, std::function<void(const RingItem &)> add);
void setShortcuts(QPushButton *menuButton, const QStringList &names, const std::function<void(const RingItem &)> &add);

// The file panel of "Add File…": several files, no folders, prompt "Add"; each chosen file, in the panel's
// order, goes to `add` as a file item. Cancel adds nothing.
void addFiles(QWidget *parent, const std::function<void(const RingItem &)> &add);
// The panel of "Add App…": several desktop entries from the applications folder; each as an app item.
void addApps(QWidget *parent, const std::function<void(const RingItem &)> &add);

// The panel of the pinned list's "Add…": apps (desktop entries) and folders alike, several at once, starting
// in `start`, prompt "Pin". A folder chosen with the prompt button is taken, not opened. The caller runs it
// and reads selectedUrls().
std::unique_ptr<QFileDialog> pinPanel(QWidget *parent, const QString &start = QStringLiteral("/usr/share/applications"));

} // namespace AddControls
