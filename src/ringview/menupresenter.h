#pragma once

#include "ring/menumodel.h"

#include <QHash>
#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>

class QAction;
class QMenu;

// Shows a menu model as a pop-up menu. Items on the "on" state carry a tick, "mixed" ones a diamond; an
// alternate item stays hidden and takes the place of the item before it while Alt is held, so that it is
// reached only on purpose.
class MenuPresenter final {
public:
    struct Outcome {
        bool chosen = false;        // an item was chosen (false: the menu was dismissed)
        bool keepsRingOpen = false; // the chosen item leaves the ring open
    };

    // Builds the menu of `model`; `model` must outlive the menu. The actions of the menu know their items.
    explicit MenuPresenter(const MenuModel &model);
    ~MenuPresenter();
    MenuPresenter(const MenuPresenter &) = delete;
    MenuPresenter &operator=(const MenuPresenter &) = delete;

    QMenu *menu() const { return m_menu.get(); }
    // The item behind one of the menu's actions; null for separators and unknown actions.
    const MenuItem *item(const QAction *action) const { return m_items.value(action); }
    // Shows the alternates (Alt held) or the items they stand in for.
    void showAlternates(bool shown);

    // Pops the menu up at `globalPosition` and waits until it closes. When an item was chosen,
    // `beforeAction(keepsRingOpen)` runs first (the ring closes there when the item does not keep it open),
    // then the item's action.
    Outcome exec(QPoint globalPosition, const std::function<void(bool keepsRingOpen)> &beforeAction = {});

    // The same for a model in one call.
    static Outcome show(const MenuModel &model, QPoint globalPosition,
                        const std::function<void(bool keepsRingOpen)> &beforeAction = {});

private:
    void fill(QMenu *menu, const MenuModel &model);

    std::unique_ptr<QMenu> m_menu;
    QHash<const QAction *, const MenuItem *> m_items;
    // Each alternate with the action it stands in for.
    QList<std::pair<QAction *, QAction *>> m_alternates;
    std::unique_ptr<QObject> m_altWatcher;
};
