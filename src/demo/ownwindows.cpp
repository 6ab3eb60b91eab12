/*
 * Finds this process's own widgets and works out where to click them. views() walks a window's
 * widgets and keeps the eligible ones; view() and tabStrip() choose from such a list, and
 * tabPoint() passes the tabs' measured widths to stripPoint() for the position. element() goes
 * through the accessibility tree instead, for what is looked up by role and text.
 */
#include "demo/ownwindows.h"

#include "demo/ownaxtree.h"

#include <QAccessible>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace OwnWindows {

QWidget *settingsWindow(const QList<QWidget *> &windows)
{
    for (QWidget *w : windows)
        if (w && w->isWindow() && w->isVisible() && w->windowTitle().endsWith(QLatin1String("Settings")))
            return w;
    return nullptr;
}

bool isEligible(const QWidget *widget)
{
    if (widget->width() <= 0)
        return false;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        // isHidden() tells only a widget's own state, hence the climb through the parents. The
        // window is tested too before the loop ends, but not the owner of that window.
        if (w->isHidden())
            return false;
        if (w->isWindow())
            break;
    }
    return true;
}

QList<QWidget *> views(QWidget *window, const std::function<bool(const QWidget *)> &is)
{
    QList<QWidget *> found;
    if (!window)
        return found;
    std::function<void(QWidget *)> walk = [&](QWidget *w) {
        if (is(w) && isEligible(w))
            found << w;
        // A child that is a window of its own, such as a dialog, is skipped with everything in it.
        for (QObject *child : w->children())
            if (auto *c = qobject_cast<QWidget *>(child); c && !c->isWindow())
                walk(c);
    };
    walk(window);
    return found;
}

QWidget *view(const QList<QWidget *> &views, const std::optional<QString> &label)
{
    if (!label)
        return views.isEmpty() ? nullptr : views.first();
    for (QWidget *w : views) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        const QString text = a ? demo::labelOf(a) : QString();
        if (text.startsWith(*label))
            return w;
    }
    // Parents are tried only after every label has failed, so a later view with a matching label
    // wins over an earlier one that merely has a matching parent.
    for (QWidget *w : views) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        QAccessibleInterface *parent = a ? a->parent() : nullptr;
        if (parent && (parent->text(QAccessible::Name) + u' ' + parent->text(QAccessible::Description)).contains(*label))
            return w;
    }
    return nullptr;
}

geo::Rect frame(const QWidget *widget)
{
    if (!widget || !widget->window() || !widget->window()->isVisible())
        return {};
    const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
    return {double(topLeft.x()), double(topLeft.y()), double(widget->width()), double(widget->height())};
}

geo::Point stripPoint(const geo::Rect &strip, const QList<double> &widths, int index)
{
    double sum = 0;
    for (double w : widths)
        sum += w;
    // For a strip from x = 0, 300 wide, with widths 60, 80 and 100, the labels take 240 and each
    // slot gets 20 more. Slot 1 starts at 80 and is 100 wide, so its middle is 130.
    const double gap = widths.isEmpty() ? 0 : (strip.width() - sum) / widths.size();
    double x = strip.minX();
    for (int j = 0; j < index; ++j)
        x += widths[j] + gap;
    // `index` must be a position in `widths`.
    x += (widths[index] + gap) * 0.5;
    return {x, strip.midY()};
}

QTabBar *tabStrip(QWidget *window)
{
    const QList<QWidget *> tabViews = views<QTabWidget>(window);
    if (tabViews.isEmpty())
        return nullptr;
    // The cast holds because views<QTabWidget>() lets through only widgets that pass the
    // qobject_cast to that type.
    return static_cast<QTabWidget *>(tabViews.first())->tabBar();
}

std::optional<geo::Point> tabPoint(QWidget *window, const QString &title)
{
    QTabBar *strip = tabStrip(window);
    if (!strip || strip->count() == 0)
        return std::nullopt;
    int index = -1;
    // The first match wins. The '&' that marks a tab's mnemonic is taken out first, so "&Look"
    // matches "Look".
    for (int i = 0; i < strip->count() && index < 0; ++i)
        if (strip->tabText(i).remove(u'&') == title)
            index = i;
    if (index < 0)
        return std::nullopt;
    // The tabs' own extents are known here: the strip is where the tabs lie, each slot as wide as its tab.
    QRect tabs;
    QList<double> widths;
    for (int i = 0; i < strip->count(); ++i) {
        tabs = tabs.united(strip->tabRect(i));
        widths << strip->tabRect(i).width();
    }
    const QPoint origin = strip->mapToGlobal(tabs.topLeft());
    return stripPoint({double(origin.x()), double(origin.y()), double(tabs.width()), double(tabs.height())}, widths, index);
}

std::optional<geo::Point> element(QWidget *window, const QStringList &roles, const QString &title)
{
    if (!window)
        return std::nullopt;
    const QList<QWidget *> tabViews = views<QTabWidget>(window);
    // Starting at the tab view keeps elements elsewhere in the window from matching first.
    demo::OwnAxTree tree(tabViews.isEmpty() ? window : tabViews.first());
    const std::optional<geo::Rect> found = demo::axSearch(tree, roles, title, std::nullopt, demo::AxLimits{12, 4000, 5.0, {}});
    if (!found)
        return std::nullopt;
    return found->center();
}

} // namespace OwnWindows
