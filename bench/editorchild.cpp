// The editor child measured from outside on the X display: the time from its start until its window shows
// the film's first frame (the middle of the stage is no longer black), and its resident memory at rest with
// the film open. Usage: ondrel_editorchild_bench <ondrel> <film> [runs]
#include "procstatus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

template <class T>
struct Reply {
    T *p;
    explicit Reply(T *r) : p(r) {}
    ~Reply() { std::free(p); }
};

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    Reply r(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr));
    return r.p ? r.p->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The managed window of the process, if any.
xcb_window_t windowOf(xcb_connection_t *c, xcb_window_t root, qint64 pid)
{
    const xcb_atom_t list = atom(c, "_NET_CLIENT_LIST"), wmPid = atom(c, "_NET_WM_PID");
    Reply clients(xcb_get_property_reply(c, xcb_get_property(c, 0, root, list, XCB_ATOM_WINDOW, 0, 1024), nullptr));
    if (!clients.p || clients.p->format != 32)
        return XCB_WINDOW_NONE;
    const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(clients.p));
    for (int i = 0; i < xcb_get_property_value_length(clients.p) / 4; ++i) {
        Reply p(xcb_get_property_reply(c, xcb_get_property(c, 0, ids[i], wmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (p.p && xcb_get_property_value_length(p.p) == 4 && *static_cast<const quint32 *>(xcb_get_property_value(p.p)) == pid)
            return ids[i];
    }
    return XCB_WINDOW_NONE;
}

// Whether the middle of the window's upper half (where the stage shows the picture) is not black.
bool pictureShown(xcb_connection_t *c, xcb_window_t window)
{
    Reply g(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!g.p)
        return false;
    const int16_t x = int16_t(g.p->width / 2), y = int16_t(g.p->height / 3);
    Reply image(xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, 8, 8, ~0u), nullptr));
    if (!image.p)
        return false;
    const uint8_t *data = xcb_get_image_data(image.p);
    const int length = xcb_get_image_data_length(image.p);
    int bright = 0;
    for (int i = 0; i + 3 < length; i += 4)
        bright += (data[i] + data[i + 1] + data[i + 2]) > 60;
    return bright > 8;
}


} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ondrel film [runs]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 3 ? atoi(argv[3]) : 5;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    QTemporaryDir dir;
    std::vector<double> shown;
    double resident = 0;
    for (int run = 0; run < runs; ++run) {
        const QString report = dir.filePath(QStringLiteral("report.txt"));
        QFile(report).open(QIODevice::WriteOnly);
        QProcess child;
        QElapsedTimer t;
        t.start();
        child.start(QString::fromLocal8Bit(argv[1]), {"--window", "trim", "--report", report, "--", QString::fromLocal8Bit(argv[2])});
        if (!child.waitForStarted())
            return 1;
        xcb_window_t window = XCB_WINDOW_NONE;
        while (t.elapsed() < 20000) {
            if (!window)
                window = windowOf(c, root, child.processId());
            if (window && pictureShown(c, window))
                break;
            QThread::usleep(2000);
        }
        shown.push_back(t.nsecsElapsed() / 1e6);
        if (run == 0) {
            QThread::sleep(3);
            resident = residentMB(child.processId());
        }
        child.terminate();
        child.waitForFinished(5000);
    }
    std::sort(shown.begin(), shown.end());
    std::printf("window with its first frame: median %.0f ms, best %.0f ms, worst %.0f ms (%d runs)\n",
                shown[shown.size() / 2], shown.front(), shown.back(), runs);
    std::printf("resident at rest with the film open: %.1f MB\n", resident);
    xcb_disconnect(c);
    return 0;
}
