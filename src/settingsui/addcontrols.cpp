/*
 * Provides the controls and file panels with which ring items are added, leaving it to the caller
 * what happens to each item. The shortcut button and the two blocking panels turn a choice into a
 * RingItem and pass it to the callback, one call per item. The pin panel is returned ready to run
 * instead, since its caller wants the chosen URLs.
 */
#include "settingsui/addcontrols.h"

#include "ring/localization.h"
#include "settingsui/appsmodel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace AddControls {

QPushButton *shortcutMenu(QWidget *parent, std::function<void(const RingItem &)> add)
{
    auto *button = new QPushButton(L(QStringLiteral("Add Shortcut")), parent);
    button->setMenu(new QMenu(button));
    // Starting with no names leaves the button hidden until setShortcuts is called again with
    // some.
    setShortcuts(button, {}, add);
    return button;
}

void setShortcuts(QPushButton *menuButton, const QStringList &names, const std::function<void(const RingItem &)> &add)
{
    QMenu *menu = menuButton->menu();
    // The list can be set repeatedly; clearing first keeps earlier names from appearing twice.
    menu->clear();
    // With nothing to add, no menu: the desktop has no Shortcuts tool, or it lists none.
    menuButton->setHidden(names.isEmpty());
    for (const QString &name : names) {
        // The callback and the name are copied into the entry, which is triggered long after this
        // call has returned.
        menu->addAction(name, menuButton, [add, name] {
            RingItem item;
            item.kind = RingItem::Kind::shortcut;
            item.name = name;
            item.value = name;
            add(item);
        });
    }
}

void addFiles(QWidget *parent, const std::function<void(const RingItem &)> &add)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setLabelText(QFileDialog::Accept, L(QStringLiteral("Add")));
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const QUrl &url : dialog.selectedUrls())
        add(AppsModel::fileItem(url));
}

void addApps(QWidget *parent, const std::function<void(const RingItem &)> &add)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDirectory(QStringLiteral("/usr/share/applications"));
    dialog.setNameFilter(L(QStringLiteral("Applications")) + QStringLiteral(" (*.desktop)"));
    dialog.setLabelText(QFileDialog::Accept, L(QStringLiteral("Add")));
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const QUrl &url : dialog.selectedUrls())
        add(RingItem::app(url));
}

namespace {

// Qt's panel, told to take folders: its accept button goes into a chosen folder instead of returning it.
class AppsAndFoldersPanel final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        // The empty check is needed because all_of is true for an empty list. A folder chosen
        // together with a .desktop file is taken; one path that is neither leaves the whole choice
        // to Qt.
        const bool takes = !chosen.isEmpty() && std::all_of(chosen.begin(), chosen.end(), [](const QString &path) {
            const QFileInfo info(path);
            return info.isDir() || (info.isFile() && path.endsWith(QLatin1String(".desktop")));
        });
        // Calling QDialog's version skips QFileDialog's own step, which would open the folder.
        if (takes)
            QDialog::accept();
        else
            QFileDialog::accept();
    }
};

} // namespace

std::unique_ptr<QFileDialog> pinPanel(QWidget *parent, const QString &start)
{
    auto dialog = std::make_unique<AppsAndFoldersPanel>(parent);
    // Qt's own panel, so that the accept button above decides; a desktop's panel would return only files.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // These properties come after the non-native option, which Qt wants set before any others
    // change.
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setDirectory(start);
    dialog->setNameFilter(L(QStringLiteral("Applications and folders")) + QStringLiteral(" (*.desktop)"));
    dialog->setLabelText(QFileDialog::Accept, L(QStringLiteral("Pin")));
    return dialog;
}

} // namespace AddControls
