// The trim editor's child measured from outside on the X display beside ffplay on the same film, the programs
// taking turns run by run: the time from its start until its window shows the film's first picture (the middle
// of the window's upper part is no longer black), its resident memory with the film open and the libraries it
// maps. Usage: ondrel_editorchild_bench <film> <runs> <label>=<program>… (ffplay=/usr/bin/ffplay for the peer)
#include "procstatus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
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


// The libraries mapped by the process (distinct files ending in ".so…"), from /proc/<pid>/maps.
int librariesMapped(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash >= 0 && line.indexOf(".so", slash) >= 0)
            files.insert(line.mid(slash));
    }
    return int(files.size());
}

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

struct Program {
    QString label;
    QString path;
    bool ffplay = false;
    std::vector<double> shown;
    double resident = -1;
    int libraries = -1;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s film runs label=program… (a program named ffplay is the peer player)\n", argv[0]);
        return 2;
    }
    const QString film = QString::fromLocal8Bit(argv[1]);
    const int runs = std::max(1, atoi(argv[2]));
    std::vector<Program> programs;
    for (int i = 3; i < argc; ++i) {
        const QString given = QString::fromLocal8Bit(argv[i]);
        const qsizetype eq = given.indexOf(QLatin1Char('='));
        Program program;
        program.label = eq > 0 ? given.left(eq) : given;
        program.path = eq > 0 ? given.mid(eq + 1) : given;
        program.ffplay = QFileInfo(program.path).fileName() == u"ffplay";
        programs.push_back(program);
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    QTemporaryDir dir;
    std::printf("load average at the start: %s\n", loadAverage().constData());
    // The programs take turns, run by run, so that the machine's load weighs on each alike.
    for (int run = 0; run < runs; ++run) {
        for (Program &program : programs) {
            const QString report = dir.filePath(QStringLiteral("report.txt"));
            QFile(report).open(QIODevice::WriteOnly);
            QProcess child;
            QElapsedTimer t;
            t.start();
            if (program.ffplay)
                child.start(program.path, {"-hide_banner", "-loglevel", "error", film});
            else
                child.start(program.path, {"--window", "trim", "--report", report, "--", film});
            if (!child.waitForStarted())
                return 1;
            xcb_window_t window = XCB_WINDOW_NONE;
            bool seen = false;
            while (t.elapsed() < 30000) {
                if (!window)
                    window = windowOf(c, root, child.processId());
                if (window && pictureShown(c, window)) {
                    seen = true;
                    break;
                }
                QThread::usleep(2000);
            }
            program.shown.push_back(seen ? t.nsecsElapsed() / 1e6 : -1);
            if (run == 0) {
                // At rest with the film open: the player paused on its first picture, ffplay playing.
                QThread::sleep(3);
                program.resident = residentMB(child.processId());
                program.libraries = librariesMapped(child.processId());
            }
            child.terminate();
            if (!child.waitForFinished(5000)) {
                child.kill();
                child.waitForFinished(5000);
            }
        }
    }
    std::printf("load average at the end: %s\n", loadAverage().constData());
    double peer = 0;
    for (Program &program : programs) {
        std::sort(program.shown.begin(), program.shown.end());
        if (program.ffplay)
            peer = program.shown[program.shown.size() / 2];
    }
    for (const Program &program : programs) {
        const double median = program.shown[program.shown.size() / 2];
        std::printf("%-8s first picture: median %.0f ms, best %.0f, worst %.0f (%d runs)", qPrintable(program.label), median,
                    program.shown.front(), program.shown.back(), runs);
        if (peer > 0 && !program.ffplay)
            std::printf(", %.2f× ffplay's", median / peer);
        std::printf("; resident with the film open %.1f MB; %d libraries mapped\n", program.resident, program.libraries);
    }
    xcb_disconnect(c);
    return 0;
}
