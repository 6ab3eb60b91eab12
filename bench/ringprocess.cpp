// The ring process as a person meets it, measured from outside on the X display that DISPLAY names (a tray
// host and a session bus running): start → tray icon embedded, the memory held at rest, and, once the ring
// is wired, hot key pressed (XTest) → ring panel mapped as a second client sees it. Run by
// bench/ringprocess.sh, which sets up a private desktop; prints medians in milliseconds and megabytes, and the
// resident memory at rest and 20 s after the openings (RINGPROCESS_OPENINGS=n of them, 50 unless set), the
// processor time per opening, and the same for the peers that RINGPROCESS_PEERS names, in the same run.
// RINGPROCESS_FLOOD=n has a stranger on the session bus send n bridge signals a second all the while (the
// ring process must ignore them): the ring process's processor use at rest is printed, and the openings are
// measured under the flood.
#include "procstatus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstdio>
#include <functional>
#include <tuple>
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

xcb_keycode_t keycode(X &x, xcb_keysym_t sym)
{
    const xcb_setup_t *setup = xcb_get_setup(x.c);
    xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
        x.c, xcb_get_keyboard_mapping(x.c, setup->min_keycode, uint8_t(setup->max_keycode - setup->min_keycode + 1)), nullptr);
    xcb_keycode_t found = 0;
    if (map) {
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
        const int per = map->keysyms_per_keycode;
        for (int k = 0; k <= setup->max_keycode - setup->min_keycode && !found; ++k)
            for (int j = 0; j < per; ++j)
                if (syms[k * per + j] == sym)
                    found = xcb_keycode_t(setup->min_keycode + k);
    }
    free(map);
    return found;
}

void key(X &x, xcb_keycode_t code, bool down)
{
    xcb_test_fake_input(x.c, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(x.c);
}

// Moves the pointer by (dx, dy) pixels.
void move(X &x, int dx, int dy)
{
    xcb_test_fake_input(x.c, XCB_MOTION_NOTIFY, 1, XCB_CURRENT_TIME, XCB_NONE, int16_t(dx), int16_t(dy), 0);
    xcb_flush(x.c);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}


// Where the resident memory lies, from /proc/<pid>/smaps: every mapping's resident size summed by kind, so
// that every megabyte is accounted for.
void printBreakdown(qint64 pid, const char *when)
{
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return;
    QMap<QString, double> kb;
    QString kind;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':')) {
            const QString path = fields.size() >= 6 ? QString::fromUtf8(fields.mid(5).join(' ')) : QString();
            if (path.isEmpty())
                kind = QStringLiteral("anonymous (malloc arenas, big blocks, thread stacks)");
            else if (path == QLatin1String("[heap]"))
                kind = QStringLiteral("heap");
            else if (path.startsWith(QLatin1String("/SYSV")))
                kind = QStringLiteral("shared with the X server (SysV)");
            else if (path.startsWith(QLatin1String("/memfd:")) || path.startsWith(QLatin1String("/dev/shm")))
                kind = QStringLiteral("shared memory files");
            else if (path.contains(QLatin1String(".so")))
                kind = QStringLiteral("code and data of libraries");
            else if (path.contains(QLatin1String("fonts")) || path.endsWith(QLatin1String(".ttf")) || path.endsWith(QLatin1String(".otf")))
                kind = QStringLiteral("fonts");
            else if (path.startsWith(QLatin1Char('[')))
                kind = path;
            else
                kind = QStringLiteral("other files (") + path.section(QLatin1Char('/'), -1) + QLatin1Char(')');
        } else if (line.startsWith("Rss:") && !kind.isEmpty()) {
            kb[kind] += fields.value(1).toDouble();
        }
    }
    double total = 0;
    for (double v : std::as_const(kb))
        total += v;
    std::printf("resident %s: %.1f MB\n", when, total / 1024);
    for (auto it = kb.cbegin(); it != kb.cend(); ++it)
        if (it.value() >= 100)
            std::printf("  %6.1f MB  %s\n", it.value() / 1024, qPrintable(it.key()));
}

// The processor time the process has used, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name (which may hold spaces) in parentheses: utime and stime are 14 and 15.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// A stranger on the session bus sending `perSecond` bridge signals a second, until stopped: settingsChanged,
// which the ring process listens for.
class Flood {
public:
    explicit Flood(int perSecond)
    {
        if (perSecond <= 0)
            return;
        m_thread = std::thread([this, perSecond] {
            QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("flood"));
            QElapsedTimer clock;
            clock.start();
            qint64 sent = 0;
            while (!m_stop) {
                for (const qint64 due = clock.elapsed() * perSecond / 1000; sent < due; ++sent) {
                    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/app/ondrel/Ondrel/bridge"),
                                                                     QStringLiteral("app.ondrel.Ondrel.bridge"),
                                                                     QStringLiteral("settingsChanged"));
                    signal << QVariantMap();
                    bus.send(signal);
                }
                QThread::usleep(500);
            }
        });
    }
    ~Flood()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        QDBusConnection::disconnectFromBus(QStringLiteral("flood"));
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// RINGPROCESS_TAPS=n: n taps of the shortcut (held 80 ms as the server times it), each of which must leave the
// ring open, and n double taps (80 ms taps 100 ms apart), each of which must close it; run it beside a load of
// busy processes to see how the ring decides when its events come late.
void runTaps(X &x, xcb_window_t panel, xcb_keycode_t control, xcb_keycode_t alt, xcb_keycode_t space, xcb_keycode_t escape)
{
    if (const int taps = qEnvironmentVariableIntValue("RINGPROCESS_TAPS"); taps > 0) {
        const auto tap = [&](uint32_t pauseMs) {
            // XTest's time field delays the event on the server: a tap of exactly that length, however busy.
            for (const auto &[code, down, delay] : {std::tuple{control, true, pauseMs}, std::tuple{alt, true, 0u},
                                                    std::tuple{space, true, 0u}, std::tuple{space, false, 80u},
                                                    std::tuple{alt, false, 0u}, std::tuple{control, false, 0u}})
                xcb_test_fake_input(x.c, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, delay, XCB_NONE, 0, 0, 0);
            xcb_flush(x.c);
        };
        // The ring panel that the openings above saw mapped.
        const auto open = [&] {
            xcb_get_window_attributes_reply_t *a =
                xcb_get_window_attributes_reply(x.c, xcb_get_window_attributes(x.c, panel), nullptr);
            const bool mapped = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            free(a);
            return mapped;
        };
        int stayed = 0, switched = 0;
        for (int i = 0; i < taps; ++i) {
            tap(0);
            QThread::msleep(700);
            stayed += open();
            key(x, escape, true);
            key(x, escape, false);
            QThread::msleep(300);
        }
        for (int i = 0; i < taps; ++i) {
            tap(0);
            tap(100);
            QThread::msleep(900);
            switched += !open();
            if (open()) {
                key(x, escape, true);
                key(x, escape, false);
            }
            QThread::msleep(300);
        }
        std::printf("taps that kept the ring open: %d of %d; double taps that closed it: %d of %d\n", stayed, taps,
                    switched, taps);
    }
}

// The screen as it is now, as a PNG at `path` (to look at the open ring).
void saveScreen(X &x, const QString &path)
{
    QThread::msleep(500); // the ring's opening animation ends
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data;
    xcb_get_image_reply_t *r = xcb_get_image_reply(
        x.c, xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.root, 0, 0, screen->width_in_pixels,
                           screen->height_in_pixels, ~0u),
        nullptr);
    if (r && r->depth == 24
        && xcb_get_image_data_length(r) >= int(screen->width_in_pixels) * screen->height_in_pixels * 4) {
        const QImage image(xcb_get_image_data(r), screen->width_in_pixels, screen->height_in_pixels,
                           QImage::Format_RGB32);
        if (!image.save(path))
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    } else {
        std::fprintf(stderr, "no picture of the screen\n");
    }
    free(r);
}

// The load average of the last minute, five and fifteen, as /proc/loadavg tells it.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString ondrel = app.arguments().value(1);
    const int starts = app.arguments().value(2, QStringLiteral("10")).toInt();
    const QString shot = qEnvironmentVariable("RINGPROCESS_SHOT");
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
    if (starts > 0) {
        std::printf("start → tray icon embedded: median %.1f ms over %zu starts\n", median(toTray), toTray.size());
        std::printf("resident at rest, 3 s after start: %.1f MB\n", rest);
    }

    // The first key typed through XTest switches the server's core keyboard to the XTest device, and every
    // client then builds its keyboard map anew (Qt takes 15–20 ms for it). A person's keyboard does not switch:
    // one Control tap before the measuring does it, so the first opening measures the ring process alone.
    const xcb_keycode_t control = keycode(x, 0xffe3), alt = keycode(x, 0xffe9), space = keycode(x, 0x20),
                        escape = keycode(x, 0xff1b);
    key(x, control, true);
    key(x, control, false);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x.c, x.root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x.c);
    // RINGPROCESS_OPENINGS=n: that many openings instead of 50.
    const int openings = qEnvironmentVariableIsSet("RINGPROCESS_OPENINGS") ? qEnvironmentVariableIntValue("RINGPROCESS_OPENINGS") : 50;
    const int floodRate = qEnvironmentVariableIntValue("RINGPROCESS_FLOOD");

    // Every contestant the same way, one after the other on the same desktop: hot key (Control+Alt+Space) →
    // its window mapped, as a second client sees it, the processor time per opening from /proc/PID/stat, and
    // the memory at rest before the openings and 20 s after them. Ours first, then the others named by
    // RINGPROCESS_PEERS ("name=program", separated by spaces: the ring of another build, Gnome-Pie).
    struct Contestant {
        QString name;
        QString program;
        QByteArray windowClass;
    };
    QList<Contestant> contestants{{QStringLiteral("ours"), ondrel, "ondrel"}};
    for (const QString &peer : qEnvironmentVariable("RINGPROCESS_PEERS").split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString program = peer.section(QLatin1Char('='), 1);
        const bool pie = program.endsWith(QLatin1String("gnome-pie"));
        contestants.append({peer.section(QLatin1Char('='), 0, 0), program, pie ? QByteArray("gnome-pie") : QByteArray("ondrel")});
    }
    struct Figures {
        double firstMs = -1, medianMs = -1, worstMs = -1, cpuMsPerOpening = -1, atRest = -1, afterAll = -1;
        size_t seen = 0;
        int notClosed = 0;
    };
    QList<std::pair<QString, Figures>> table;
    for (const Contestant &who : contestants) {
        Figures f;
        QProcess ring;
        ring.setProcessChannelMode(QProcess::ForwardedErrorChannel); // its warnings show beside the figures
        ring.setStandardOutputFile(QProcess::nullDevice());
        ring.start(who.program, {});
        QElapsedTimer started;
        started.start();
        if (who.windowClass == "ondrel")
            waitFor(started, [&] { return has(x, *tray, "ondrel", false); });
        QThread::sleep(3); // its start's work done, its key grabbed
        Flood flood(floodRate);
        if (floodRate > 0) {
            QThread::sleep(1);
            const double before = cpuSeconds(ring.processId());
            QThread::sleep(5);
            std::printf("%s: processor use at rest under %d foreign bridge signals a second: %.1f %%\n",
                        qPrintable(who.name), floodRate, (cpuSeconds(ring.processId()) - before) / 5 * 100);
        }
        f.atRest = residentMB(ring.processId());
        printBreakdown(ring.processId(), qPrintable(who.name + QStringLiteral(" at rest, before the first opening")));
        // Drops what the root told before this contestant's first press.
        while (xcb_generic_event_t *event = xcb_poll_for_event(x.c))
            free(event);
        xcb_window_t panel = 0;
        // Waits for the root's child event `type`: a map of a window of the contestant's (a frame the window
        // manager made around it included), or the unmap of the one mapped last. The milliseconds since
        // `since`, or −1. Seen as a second client sees it, so the measuring neither polls nor loads the X server.
        auto awaitMap = [&](const QElapsedTimer &since, uint8_t type, int limitMs) -> double {
            while (since.elapsed() < limitMs) {
                xcb_generic_event_t *event = xcb_poll_for_event(x.c);
                if (!event) {
                    pollfd fd{xcb_get_file_descriptor(x.c), POLLIN, 0};
                    ::poll(&fd, 1, int(limitMs - since.elapsed()));
                    continue;
                }
                const double ms = double(since.nsecsElapsed()) / 1e6;
                const uint8_t kind = event->response_type & 0x7f;
                xcb_window_t w = 0;
                if (kind == XCB_MAP_NOTIFY)
                    w = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
                else if (kind == XCB_UNMAP_NOTIFY)
                    w = reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window;
                else if (kind == XCB_DESTROY_NOTIFY)
                    w = reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window;
                free(event);
                if (!w)
                    continue;
                if (type == XCB_MAP_NOTIFY && kind == XCB_MAP_NOTIFY && has(x, w, who.windowClass, false)) {
                    panel = w;
                    return ms;
                }
                if (type == XCB_UNMAP_NOTIFY && kind != XCB_MAP_NOTIFY && w == panel)
                    return ms;
            }
            return -1;
        };
        std::vector<double> toPanel;
        double afterFirst = -1;
        const double cpuBefore = cpuSeconds(ring.processId());
        for (int i = 0; i < openings; ++i) {
            key(x, control, true);
            key(x, alt, true);
            QElapsedTimer pressed;
            pressed.start();
            key(x, space, true);
            const double ms = awaitMap(pressed, XCB_MAP_NOTIFY, 5000);
            if (i == 0)
                f.firstMs = ms;
            else if (ms >= 0)
                toPanel.push_back(ms);
            key(x, space, false);
            key(x, alt, false);
            key(x, control, false);
            QThread::msleep(100);
            // As a person does, the pointer goes to an app (the one at the top), so the ring names it: every
            // opening draws text, as the user's do.
            move(x, 0, -90);
            QThread::msleep(150);
            if (i == 1 && !shot.isEmpty())
                saveScreen(x, QString(shot).replace(QLatin1String(".png"), QLatin1Char('-') + who.name + QLatin1String(".png")));
            key(x, escape, true);
            key(x, escape, false);
            move(x, 0, 90);
            QElapsedTimer closing;
            closing.start();
            if (awaitMap(closing, XCB_UNMAP_NOTIFY, 5000) < 0)
                ++f.notClosed;
            // The next press comes a while after the ring went, as a person's would, not within the millisecond
            // in which the process puts the panel away.
            QThread::msleep(150);
            if (i == 0 && who.name == QLatin1String("ours")) {
                QThread::sleep(1); // the first trim after the close
                afterFirst = residentMB(ring.processId());
            }
        }
        if (openings > 0)
            f.cpuMsPerOpening = (cpuSeconds(ring.processId()) - cpuBefore) * 1000 / openings;
        QThread::sleep(20); // the whole trim chain (16 s) and a little more
        f.afterAll = residentMB(ring.processId());
        f.medianMs = median(toPanel);
        f.worstMs = toPanel.empty() ? -1.0 : *std::max_element(toPanel.begin(), toPanel.end());
        f.seen = toPanel.size();
        if (who.name == QLatin1String("ours"))
            std::printf("ours: resident after the first opening %.1f MB\n", afterFirst);
        printBreakdown(ring.processId(), qPrintable(who.name + QStringLiteral(" 20 s after the openings")));
        table.append({who.name, f});
        if (who.name == QLatin1String("ours"))
            runTaps(x, panel, control, alt, space, escape);
        ring.terminate();
        ring.waitForFinished(10000);
    }
    std::printf("\n%d openings each (the first not in the median); load average %s\n", openings,
                qPrintable(loadAverage()));
    std::printf("%-12s %10s %10s %10s %12s %10s %10s %s\n", "", "first ms", "median ms", "worst ms", "CPU ms/open",
                "rest MB", "after MB", "(not seen / not closed)");
    for (const auto &[name, f] : table)
        std::printf("%-12s %10.2f %10.2f %10.2f %12.1f %10.1f %10.1f (%zu / %d)\n", qPrintable(name), f.firstMs,
                    f.medianMs, f.worstMs, f.cpuMsPerOpening, f.atRest, f.afterAll,
                    size_t(std::max(openings - 1, 0)) - f.seen, f.notClosed);
    xcb_disconnect(x.c);
    return 0;
}
