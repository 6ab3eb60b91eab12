// The ring process as a person meets it, measured from outside on the X display that DISPLAY names (a tray
// host and a session bus running): start → tray icon embedded, the memory held at rest, and, once the ring
// is wired, hot key pressed (XTest) → ring panel mapped as a second client sees it. Run by
// bench/ringprocess.sh, which sets up a private desktop; prints medians in milliseconds and megabytes.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct X {
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
};

QByteArray wmClass(X &x, xcb_window_t w)
{
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        x.c, xcb_get_property(x.c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr);
    QByteArray value;
    if (r && r->format == 8)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
    free(r);
    return value.toLower();
}

// Whether a window of `cls` lies under `parent` (itself included) and, when `viewable`, is mapped.
bool has(X &x, xcb_window_t parent, const QByteArray &cls, bool viewable)
{
    if (wmClass(x, parent).contains(cls)) {
        if (!viewable)
            return true;
        xcb_get_window_attributes_reply_t *a =
            xcb_get_window_attributes_reply(x.c, xcb_get_window_attributes(x.c, parent), nullptr);
        const bool mapped = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        free(a);
        if (mapped)
            return true;
    }
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(x.c, xcb_query_tree(x.c, parent), nullptr);
    bool found = false;
    if (tree) {
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
            found = has(x, xcb_query_tree_children(tree)[i], cls, viewable);
    }
    free(tree);
    return found;
}

std::optional<xcb_window_t> find(X &x, xcb_window_t parent, const QByteArray &cls)
{
    if (wmClass(x, parent).contains(cls))
        return parent;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(x.c, xcb_query_tree(x.c, parent), nullptr);
    std::optional<xcb_window_t> found;
    if (tree) {
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
            found = find(x, xcb_query_tree_children(tree)[i], cls);
    }
    free(tree);
    return found;
}

// Waits until `done` holds, polling; the milliseconds it took, or −1 after `limitMs`.
double waitFor(const QElapsedTimer &since, const std::function<bool()> &done, int limitMs = 10000)
{
    while (since.elapsed() < limitMs) {
        if (done())
            return double(since.nsecsElapsed()) / 1e6;
        QThread::usleep(200);
    }
    return -1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

double residentMB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString ondrel = app.arguments().value(1);
    const int starts = app.arguments().value(2, QStringLiteral("10")).toInt();
    X x;
    x.c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x.c)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    x.root = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data->root;
    const std::optional<xcb_window_t> tray = find(x, x.root, "trayer");
    if (!tray) {
        std::fprintf(stderr, "no tray host (trayer) running\n");
        return 1;
    }

    std::vector<double> toTray;
    double rest = -1;
    for (int i = 0; i < starts; ++i) {
        QProcess ring;
        QElapsedTimer since;
        since.start();
        ring.start(ondrel, {});
        const double ms = waitFor(since, [&] { return has(x, *tray, "ondrel", false); });
        if (ms >= 0)
            toTray.push_back(ms);
        if (i == 0) {
            QThread::sleep(3); // at rest: the start's work done
            rest = residentMB(ring.processId());
        }
        ring.terminate();
        ring.waitForFinished(10000);
        // The icon leaves the tray before the next start.
        QElapsedTimer gone;
        gone.start();
        waitFor(gone, [&] { return !has(x, *tray, "ondrel", false); });
    }
    std::printf("start → tray icon embedded: median %.1f ms over %zu starts\n", median(toTray), toTray.size());
    std::printf("resident at rest, 3 s after start: %.1f MB\n", rest);
    xcb_disconnect(x.c);
    return 0;
}
