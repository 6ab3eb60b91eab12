#include "settingsui/addcontrols.h"

#include "ring/localization.h"
#include "settingsui/appsmodel.h"

#include <QFileDialog>
#include <QMenu>
#include <QPushButton>

namespace AddControls {

QPushButton *shortcutMenu(QWidget *parent, std::function<void(const RingItem &)> add)
{
    auto *button = new QPushButton(L(QStringLiteral("Add Shortcut")), parent);
    button->setMenu(new QMenu(button));
    setShortcuts(button, {}, add);
    return button;
}

void setShortcuts(QPushButton *menuButton, const QStringList &names, const std::function<void(const RingItem &)> &add)
{
    QMenu *menu = menuButton->menu();
    menu->clear();
    if (names.isEmpty()) {
        menu->addAction(L(QStringLiteral("No shortcuts in the Shortcuts app")))->setEnabled(false);
        return;
    }
    for (const QString &name : names) {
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

} // namespace AddControls
