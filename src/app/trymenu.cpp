/*
 * Acts out a menu choice on the ring as a chain of delayed steps, each scheduling the next through
 * the caller's `after`. The menu watch is set before the chain, so it is in place when the right
 * click brings the menu up.
 */
#include "app/trymenu.h"

#include "app/logging.h"
#include "controller/ringcontroller.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace TryMenu {

const MenuItem *itemTitled(const MenuModel &menu, const QString &title)
{
    // The first action with this title decides: with nothing to run the result is null, even if a
    // later item shares the title.
    for (const MenuItem &item : menu)
        if (item.kind == MenuItem::Kind::action && item.title == title)
            return item.action ? &item : nullptr;
    return nullptr;
}

void start(RingController &controller, const QString &app, const QString &item, const After &after, const Dismiss &dismiss)
{
    // The menu's own loop runs while it is up, so the timer fires inside it.
    controller.staging().watchNextMenu([item, after, dismiss](const MenuModel &menu) {
        after(400ms, [menu, item, dismiss] {
            if (const MenuItem *chosen = itemTitled(menu, item))
                chosen->action();
            else
                qCWarning(lcApp).noquote() << "Ondrel try-menu: no" << item << "in the menu";
            if (dismiss)
                dismiss();
        });
    });
    // Counted from start(): open at 2.0 s, point at 2.6 s, right click at 3.1 s. The QPointer
    // turns null if the controller goes away in between, which ends the chain.
    after(2000ms, [ring = QPointer<RingController>(&controller), app, after] {
        if (!ring)
            return;
        ring->openSticky();
        after(600ms, [ring, app, after] {
            const std::optional<geo::Point> point = ring ? ring->staging().itemPoint(app) : std::nullopt;
            if (!point) {
                qCWarning(lcApp).noquote() << QStringLiteral("Ondrel try-menu: no %1 on the ring").arg(app);
                return;
            }
            ring->staging().setPointer(point);
            after(500ms, [ring] {
                if (!ring)
                    return;
                ring->staging().rightClick();
                ring->staging().setPointer(std::nullopt);
            });
        });
    });
}

} // namespace TryMenu
