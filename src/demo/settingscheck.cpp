/*
 * Collects the positions of the Settings window's controls as lines of text. For each page, run()
 * has the window shown, lets the event loop turn for a moment, finds the window, and appends the
 * tab points and the lines from pageLines(). Controls are sought both as widgets and through the
 * accessibility tree, so the two kinds of lookup can be compared in one report. A control that
 * isn't found becomes the word MISSING and the check carries on. The report is written once at the
 * end, while notes go out as they arise.
 */
#include "demo/settingscheck.h"

#include "demo/axroles.h"
#include "demo/axtree.h"
#include "demo/ownaxtree.h"
#include "demo/logging.h"
#include "demo/ownwindows.h"
#include "demo/take.h"
#include "platform/paths.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QPainter>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace SettingsCheck {

namespace {

QString rectOr(QWidget *w)
{
    return w ? rectText(OwnWindows::frame(w)) : QStringLiteral("MISSING");
}

// A widget without an accessible interface or with an empty label gives "?", so it still has its
// entry in the report's lists.
QString accessibleName(QWidget *w)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    const QString name = a ? demo::labelOf(a) : QString();
    return name.isEmpty() ? QStringLiteral("?") : name;
}

// Keeps what follows the last "::"; a name without one, such as QTabWidget, comes back whole.
QString unqualified(const char *className)
{
    return QString::fromLatin1(className).section(QStringLiteral("::"), -1);
}

// Waits in a nested event loop, so the window can be laid out and painted meanwhile; a plain sleep
// would block that. Other handlers of this process may run during the call.
void pause(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

demo::AxLimits systemLimits()
{
    return {14, 4000, 10.0, {}};
}

// The strip with a red dot on every tab point found.
void writeStripPicture(QWidget *window, const QString &path)
{
    QTabBar *strip = OwnWindows::tabStrip(window);
    if (!strip)
        return;
    const QPixmap shot = strip->grab();
    if (shot.isNull())
        return;
    QImage picture(strip->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    // The grabbed pixmap can hold more pixels than the strip has units on a high-density display.
    // Drawing it into a rectangle of the strip's own size brings it to one pixel per unit, so the
    // dots below can use widget coordinates.
    p.drawPixmap(QRect(QPoint(), strip->size()), shot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::red);
    const geo::Rect f = OwnWindows::frame(strip);
    for (const char *title : {"General", "Apps", "Look", "Windows"})
        if (const std::optional<geo::Point> point = OwnWindows::tabPoint(window, QLatin1String(title)))
            p.drawEllipse(QPointF(point->x - f.minX(), f.height() * 0.5), 3, 3);
    // Painting has to be finished before the image is encoded.
    p.end();
    QByteArray png;
    // The PNG is encoded in memory so that the file itself can be written by Take::writePrivate().
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (picture.save(&buffer, "PNG"))
        Take::writePrivate(path, png);
}

} // namespace

QString number(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Whole numbers get ".0", so 12 reads "12.0" while 0.5 stays as it is. Text with an exponent,
    // such as "1e+20", would be spoilt by the suffix, and so would infinity and NaN, which the
    // finite test keeps out.
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString pointText(const geo::Point &p)
{
    return QStringLiteral("(%1, %2)").arg(number(p.x), number(p.y));
}

QString rectText(const geo::Rect &r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(number(r.minX()), number(r.minY()), number(r.width()), number(r.height()));
}

QStringList pageLines(QWidget *window, const QString &page, const std::function<void(const QString &)> &note)
{
    QStringList lines;
    // Both lists serve the page's own branch and the closing lines that every page gets; a page
    // name that matches no branch yields only the closing lines.
    const QList<QWidget *> popUps = OwnWindows::views<QComboBox>(window);
    const QList<QWidget *> tabViews = OwnWindows::views<QTabWidget>(window);
    const auto point = [](const std::optional<geo::Point> &p) { return p ? pointText(*p) : QStringLiteral("MISSING"); };
    if (page == QLatin1String("windows")) {
        lines << QStringLiteral("windows: Show windows as pop-up: ") + rectOr(OwnWindows::view(popUps, QStringLiteral("Show windows as")));
        lines << QStringLiteral("windows: slider: ") + rectOr(OwnWindows::view(OwnWindows::views<QSlider>(window)));
    } else if (page == QLatin1String("look")) {
        lines << QStringLiteral("look: Style pop-up: ") + rectOr(OwnWindows::view(popUps, QStringLiteral("Style")));
        // Several roles are accepted here, so this line tells whether the control can be found at
        // all; the probes further down try one role at a time and show which of them works.
        lines << QStringLiteral("look: Look tab (accessibility): ") +
                     point(OwnWindows::element(window, {QStringLiteral("AXRadioButton"), QStringLiteral("AXButton"),
                                                        QStringLiteral("AXTabGroup"), QStringLiteral("AXUnknown")},
                                               QStringLiteral("Look")));
        lines << QStringLiteral("look: Icon size (accessibility): ") +
                     point(OwnWindows::element(window, {QStringLiteral("AXPopUpButton"), QStringLiteral("AXMenuButton"),
                                                        QStringLiteral("AXButton")},
                                               QStringLiteral("Icon size")));
        QStringList items;
        if (QTabBar *strip = OwnWindows::tabStrip(window))
            for (int i = 0; i < strip->count(); ++i) {
                // tabRect() is relative to the strip, so the strip's global origin is added: a tab
                // at (80, 0) on a strip at (300, 120) is reported at (380, 120).
                const QRect r = strip->tabRect(i).translated(strip->mapToGlobal(QPoint()));
                items << rectText({double(r.x()), double(r.y()), double(r.width()), double(r.height())});
            }
        lines << QStringLiteral("look: tab items: ") + demo::quotedList(items);
        if (!tabViews.isEmpty()) {
            QStringList subviews;
            // Only direct children are listed, and the cast passes over those that aren't widgets,
            // such as layouts.
            for (QObject *child : tabViews.first()->children())
                if (auto *w = qobject_cast<QWidget *>(child))
                    subviews << unqualified(w->metaObject()->className()).left(24) + u' ' + rectText(OwnWindows::frame(w));
            lines << QStringLiteral("look: tab view subviews: ") + demo::quotedList(subviews);
        }
        const std::pair<const char *, const char *> probes[] = {{"AXRadioButton", "Look"}, {"AXButton", "Look"}, {"AXTab", "Look"},
                                                                {"AXPopUpButton", "Icon size"}, {"AXPopUpButton", "Style"}};
        for (const auto &[role, title] : probes) {
            demo::OwnAxTree tree;
            const std::optional<geo::Rect> found =
                demo::axSearch(tree, {QLatin1String(role)}, QLatin1String(title), std::nullopt, systemLimits());
            // A miss is reported twice: at once through the callback, and as MISSING in the page's
            // lines.
            if (!found)
                note(AxRoles::notFound(QLatin1String(role), QLatin1String(title)));
            lines << QStringLiteral("look: system AX %1 %2: ").arg(QLatin1String(role), QLatin1String(title)) +
                         (found ? rectText(*found) : QStringLiteral("MISSING"));
        }
        demo::OwnAxTree tree;
        lines << demo::axDump(tree, 200, systemLimits());
    } else if (page == QLatin1String("apps")) {
        const QList<QWidget *> switches = OwnWindows::views<QCheckBox>(window);
        lines << QStringLiteral("apps: Hide the dock switch: ") + rectOr(OwnWindows::view(switches, QStringLiteral("Hide the dock")));
        QStringList list;
        for (QWidget *w : switches)
            list << accessibleName(w) + u' ' + rectText(OwnWindows::frame(w));
        lines << QStringLiteral("apps: switches: ") + demo::quotedList(list);
        QStringList names;
        for (QWidget *w : popUps)
            names << accessibleName(w);
        lines << QStringLiteral("apps: pop-ups: ") + demo::quotedList(names);
    }
    // This tells whether the window asks for a close button; the button itself belongs to the
    // window manager and has no widget to look up.
    lines << QStringLiteral("close button: ") +
                 QLatin1String(window->windowFlags().testFlag(Qt::WindowCloseButtonHint) ? "true" : "false");
    QStringList selected;
    for (QWidget *w : popUps) {
        // The unchecked cast relies on views<QComboBox>() having returned nothing but combo boxes.
        auto *box = static_cast<QComboBox *>(w);
        // A combo box with no current entry has index -1 and is listed as "?".
        selected << (box->currentIndex() >= 0 ? box->currentText() : QStringLiteral("?")) + u' ' + rectText(OwnWindows::frame(w));
    }
    lines << page + QStringLiteral(": pop-ups: ") + demo::quotedList(selected);
    if (!tabViews.isEmpty()) {
        QStringList children;
        // An accessible child need not be backed by a QObject; such a child is listed as "?" to
        // keep its place in the order.
        if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(tabViews.first()))
            for (int i = 0; i < a->childCount(); ++i)
                if (QAccessibleInterface *child = a->child(i))
                    children << (child->object() ? unqualified(child->object()->metaObject()->className()) : QStringLiteral("?"));
        lines << QStringLiteral("tab view children: ") + demo::quotedList(children);
    }
    return lines;
}

int run(const QString &reportPath, const std::function<void(const QString &page)> &show)
{
    // Notes are appended to this file one by one, so they survive a run that ends before the
    // report is written.
    const QString progress = platform::paths::privateTemp() + QStringLiteral("/demo-check-progress.txt");
    const auto note = [&progress](const QString &text) {
        std::fputs(("note: " + text + u'\n').toUtf8().constData(), stdout);
        Take::appendPrivate(progress, Take::progressLine(std::nullopt, QString(), QStringLiteral("note: ") + text));
    };
    QStringList report;
    for (const QString &page : {QStringLiteral("look"), QStringLiteral("windows"), QStringLiteral("apps")}) {
        show(page);
        pause(1.2);
        // The window is looked up again for each page, after the pause, as showing a page may have
        // replaced it.
        QWidget *window = OwnWindows::settingsWindow(QApplication::topLevelWidgets());
        if (!window) {
            // Without a window the remaining pages are given up, but the lines gathered so far
            // still reach the report.
            report << QStringLiteral("no Settings window");
            break;
        }
        for (const char *title : {"General", "Apps", "Look", "Windows"}) {
            const std::optional<geo::Point> p = OwnWindows::tabPoint(window, QLatin1String(title));
            report << page + QStringLiteral(": tab ") + QLatin1String(title) + QStringLiteral(": ") +
                          (p ? pointText(*p) : QStringLiteral("MISSING"));
        }
        if (page == QLatin1String("look"))
            writeStripPicture(window, reportPath + QStringLiteral(".png"));
        report << pageLines(window, page, note);
    }
    if (!Take::writePrivate(reportPath, report.join(u'\n').toUtf8()))
        qCWarning(lcDemo) << "the check's report could not be written to" << reportPath;
    return 0;
}

} // namespace SettingsCheck
