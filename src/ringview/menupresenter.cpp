/*
 * Turns a menu model into a QMenu, runs it and then carries out the chosen item's action. The
 * constructor builds the menu recursively, noting which model item each action came from and which
 * action each alternate replaces. While the menu is open, an event filter on it and its submenus
 * watches Alt and swaps the alternates in and out. Once it closes, the chosen action is looked up
 * in that map, so the model has to stay alive and unchanged until then.
 */
#include "ringview/menupresenter.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

// A filled diamond in the menu's text colour: the mark of a minimized window.
QIcon diamond(const QPalette &palette)
{
    // 32 pixels at ratio 2 make a 16 by 16 drawing area, so the diamond from 3 to 13 is centred on
    // 8 with a margin of 3 all round.
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(8, 3);
    path.lineTo(13, 8);
    path.lineTo(8, 13);
    path.lineTo(3, 8);
    path.closeSubpath();
    p.fillPath(path, palette.color(QPalette::WindowText));
    return QIcon(pixmap);
}

// Switches the alternates while the menus are open: Alt pressed or released reaches the menu that has
// the keyboard, which may be a submenu.
class AltWatcher final : public QObject {
public:
    explicit AltWatcher(MenuPresenter *presenter) : m_presenter(presenter) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Alt) {
                m_presenter->showAlternates(event->type() == QEvent::KeyPress);
                return true; // a menu would otherwise close on Alt
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    MenuPresenter *m_presenter;
};

} // namespace

// The order matters: fill() installs the watcher and so needs it to exist, and showAlternates()
// works on the pairs fill() collects. The keyboard is asked directly because an Alt pressed before
// the menu opened sends it no key press.
MenuPresenter::MenuPresenter(const MenuModel &model) : m_menu(std::make_unique<QMenu>())
{
    m_altWatcher = std::make_unique<AltWatcher>(this);
    fill(m_menu.get(), model);
    showAlternates(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
}

// Defined here, where QMenu is a complete type; the header only declares it, and unique_ptr could
// not delete it there.
MenuPresenter::~MenuPresenter() = default;

void MenuPresenter::fill(QMenu *menu, const MenuModel &model)
{
    menu->installEventFilter(m_altWatcher.get());
    QAction *previous = nullptr;
    for (const MenuItem &item : model) {
        switch (item.kind) {
        case MenuItem::Kind::separator:
            menu->addSeparator();
            // An alternate needs an item before it in the same menu. After a separator there is
            // none, so an alternate placed there is not paired and shows like an ordinary item.
            previous = nullptr;
            break;
        case MenuItem::Kind::submenu: {
            QMenu *sub = menu->addMenu(item.title);
            sub->setEnabled(item.enabled);
            fill(sub, item.children);
            previous = sub->menuAction();
            m_items.insert(previous, &item);
            break;
        }
        case MenuItem::Kind::action: {
            QAction *action = menu->addAction(item.title);
            action->setEnabled(item.enabled && item.action != nullptr);
            if (!item.iconName.isEmpty())
                action->setIcon(QIcon::fromTheme(item.iconName));
            switch (item.state) {
            case MenuItem::State::on:
                action->setCheckable(true);
                action->setChecked(true);
                break;
            case MenuItem::State::mixed:
                // This comes after the theme icon is set, so a mixed item shows the diamond
                // instead of its own icon. The next call keeps it visible even where the
                // application hides icons in menus.
                action->setIcon(diamond(menu->palette()));
                action->setIconVisibleInMenu(true);
                break;
            case MenuItem::State::off:
                break;
            }
            m_items.insert(action, &item);
            if (item.isAlternate && previous)
                m_alternates.push_back({action, previous});
            previous = action;
            break;
        }
        }
    }
}

void MenuPresenter::showAlternates(bool shown)
{
    for (const auto &[alternate, standIn] : std::as_const(m_alternates)) {
        alternate->setVisible(shown);
        standIn->setVisible(!shown);
    }
}

MenuPresenter::Outcome MenuPresenter::exec(QPoint globalPosition, const std::function<void(bool)> &beforeAction)
{
    QAction *chosen = m_menu->exec(globalPosition);
    const MenuItem *item = chosen ? m_items.value(chosen) : nullptr;
    // A dismissed menu gives no action and an unknown action gives no item; in either case
    // beforeAction does not run and the outcome stays all false.
    if (!item || item->kind != MenuItem::Kind::action || !item->action)
        return {};
    // The model may go with the ring that closes in beforeAction: keep what runs.
    const std::function<void()> action = item->action;
    const bool keeps = item->keepsRingOpen;
    if (beforeAction)
        beforeAction(keeps);
    action();
    return {true, keeps};
}

MenuPresenter::Outcome MenuPresenter::show(const MenuModel &model, QPoint globalPosition,
                                           const std::function<void(bool)> &beforeAction)
{
    // The presenter lives until exec() returns. The model may be gone by then, but destruction
    // only drops the pointers to its items without following them.
    MenuPresenter presenter(model);
    return presenter.exec(globalPosition, beforeAction);
}
