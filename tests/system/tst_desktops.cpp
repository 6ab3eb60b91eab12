/*
 * Checks how the window manager's desktops become displays, lists of apps per space and titled
 * tiles, how the desktop picture is shrunk and kept, and what missionControl() does. Fakes are
 * registered through guards that last for one test, and they can be changed between two calls to
 * show what is read afresh. Desktop n of the server is space n + 1 both in displays() and in
 * appsBySpace(), so the two results fit together as arguments of tiles(). The tile tests write
 * these arguments by hand and need no desktop server.
 */
#include "system/desktops.h"

#include "platform/desktoppicture.h"
#include "platform/fake/fakedesktoppicture.h"
#include "platform/fake/fakedesktopserver.h"
#include "platform/fake/fakewindowserver.h"
#include "platform/fake/fakeworkspace.h"
#include "platform/registry.h"

#include "testrunner.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using platform::FakeDesktopServer;
using platform::FakeWindowServer;
using platform::FakeWorkspace;
using platform::ScopedService;
using platform::WindowServer;

using Desktops::Space;
using Desktops::Tile;

namespace {

// Makes a window that counts towards its app: of normal kind unless told otherwise, and 400 by 300
// in size. Tests change one field at a time to take a window out of the count.
WindowServer::Window window(quint32 id, qint32 pid, quint32 desktop, WindowServer::Kind kind = WindowServer::Kind::Normal)
{
    WindowServer::Window w;
    w.id = id;
    w.pid = pid;
    w.kind = kind;
    w.desktop = desktop;
    w.frame = geo::Rect(0, 0, 400, 300);
    return w;
}

// A space without a process id is an ordinary desktop, which gets a number.
Space desktop(qint64 id)
{
    return Space{id, std::nullopt};
}

// A process id marks the space as full screen; 0 stands for an app that is not known.
Space fullScreen(qint64 id, qint32 pid)
{
    return Space{id, pid};
}

// One line per tile as title, detail and "current". The last part is empty for the other tiles, so
// their lines end in a bar.
QStringList describe(const QList<Tile> &tiles)
{
    QStringList result;
    for (const Tile &t : tiles)
        result << QStringLiteral("%1|%2|%3").arg(t.title(), t.detail(), t.isCurrent ? "current" : "");
    return result;
}

} // namespace

class DesktopsTest final : public QObject {
    Q_OBJECT

private slots:
    void listsTheWindowManagersDesktopsAsOneDisplay()
    {
        // With no desktop server registered the answer is empty, not an error.
        QVERIFY(Desktops::displays().isEmpty());
        QVERIFY(!Desktops::isAvailable());
        FakeDesktopServer server;
        // The guard works on the test's own object, so the server is declared first and outlives
        // it.
        ScopedService<platform::DesktopServer> guard(server);
        QVERIFY(Desktops::displays().isEmpty()); // no desktops published
        server.desktopCount = 4;
        server.currentDesktop = 2;
        QVERIFY(Desktops::isAvailable());
        const QList<Desktops::Display> displays = Desktops::displays();
        QCOMPARE(displays.size(), 1);
        // Desktop n is space n + 1: the id 0 stays "unknown".
        QCOMPARE(displays[0].spaces, (QList<Space>{desktop(1), desktop(2), desktop(3), desktop(4)}));
        // Desktop 2 counts from zero: it has id 3 and stands at index 2 of the list.
        QCOMPARE(displays[0].current, 3);
        QCOMPARE(displays[0].currentIndex(), std::optional<qsizetype>(2));
        // With the current desktop unknown the display is still listed, and only its index is
        // empty.
        server.currentDesktop.reset();
        QCOMPARE(Desktops::displays()[0].currentIndex(), std::nullopt);
    }

    void appsBySpaceCountsRegularAppsOnOneDesktop()
    {
        // The windows of this very process must not be counted; window 5 below carries its id.
        const qint32 self = qint32(QCoreApplication::applicationPid());
        FakeWindowServer server;
        // At 119 wide the window is expected to be left out, while those 400 wide count.
        auto small = window(6, 15, 0);
        small.frame = geo::Rect(0, 0, 119, 300);
        auto transparent = window(7, 16, 0);
        transparent.opacity = 0.0;
        auto helper = window(8, 17, 0, WindowServer::Kind::Normal);
        helper.skipsTaskbar = true; // its only window stays out of task bars: not a regular app
        // Without a desktop there is no space to put its app in, so process 18 must not turn up.
        auto unknownDesktop = window(9, 18, 0);
        unknownDesktop.desktop.reset();
        // On desktop 1 process 20 comes first, then 10, and the dialog of 20 adds nothing new.
        // Process 30 has a window on all desktops, which counts for none, and one on desktop 2,
        // which puts it in space 3 alone.
        server.list = {window(1, 20, 1), window(2, 10, 1), window(3, 20, 1, WindowServer::Kind::Dialog),
                       window(4, 30, WindowServer::allDesktops), window(5, self, 1), small, transparent, helper,
                       unknownDesktop, window(10, 10, 0), window(11, 40, 3, WindowServer::Kind::Utility),
                       window(12, 30, 2, WindowServer::Kind::Normal)};
        ScopedService<WindowServer> guard(server);
        const Desktops::AppsBySpace apps = Desktops::appsBySpace();
        // Space ids are desktop + 1; processes in the order of their frontmost window, each once.
        QCOMPARE(apps.value(2), (QList<qint32>{20, 10}));
        // Process 10 is listed here as well as in space 2, since it has a window on both desktops.
        // The other windows meant for desktop 0 all drop out.
        QCOMPARE(apps.value(1), (QList<qint32>{10}));
        QCOMPARE(apps.value(3), (QList<qint32>{30}));
        QVERIFY(!apps.contains(4)); // a utility window alone does not count
        // The total rules out extra entries, such as one for the window on all desktops or the one
        // without a desktop.
        QCOMPARE(apps.size(), 3);
    }

    void tilesOfOneDisplayIgnoreTheAskedId()
    {
        const QList<Desktops::Display> displays{Desktops::Display{"whatever", 2, {desktop(1), desktop(2), desktop(3)}}};
        const auto tiles = Desktops::tiles(displays, QStringLiteral("another"), {}, {});
        QCOMPARE(describe(tiles), (QStringList{"Desktop 1|No windows|", "Desktop 2|No windows|current",
                                               "Desktop 3|No windows|"}));
        // Asking without an id gives the same tiles, but no displays at all give none, whatever
        // the id.
        QCOMPARE(Desktops::tiles(displays, std::nullopt, {}, {}).size(), 3);
        QVERIFY(Desktops::tiles({}, QStringLiteral("x"), {}, {}).isEmpty());
    }

    void numbersContinueAcrossDisplaysAndSkipFullScreenSpaces()
    {
        // Only ordinary desktops use up numbers: the left display has 1, 2, none, 3 and the right
        // one goes on with 4, none, 5. With two displays the asked id decides, and its letter case
        // does not matter.
        const QList<Desktops::Display> displays{
            Desktops::Display{"LEFT", 1, {desktop(1), desktop(2), fullScreen(7, 0), desktop(3)}},
            Desktops::Display{"right", 5, {desktop(4), fullScreen(8, 55), desktop(5)}},
        };
        FakeWorkspace workspace;
        workspace.running = {FakeWorkspace::app(55, "org.example.Player")};
        // Handed to tiles() directly, so no workspace has to be registered. It finds nothing for
        // process 0, the case of the left display.
        const auto lookup = [&](qint32 pid) -> std::optional<platform::RunningApp> {
            for (const auto &app : workspace.running)
                if (app.pid == pid)
                    return app;
            return std::nullopt;
        };
        const auto right = Desktops::tiles(displays, QStringLiteral("RIGHT"), {}, lookup);
        QCOMPARE(right.size(), 3);
        QCOMPARE(right[0].number, 4);
        QCOMPARE(right[1].number, std::nullopt);
        // The index is the place within the display and counts the full-screen space too, though
        // that has no number.
        QCOMPARE(right[1].index, 1);
        QCOMPARE(right[1].fullScreenName, workspace.running[0].localizedName);
        QCOMPARE(right[1].title(), *workspace.running[0].localizedName);
        QCOMPARE(right[1].detail(), QStringLiteral("Full screen"));
        QCOMPARE(right[2].number, 5);
        QVERIFY(right[2].isCurrent && !right[0].isCurrent);

        const auto left = Desktops::tiles(displays, QStringLiteral("left"), {}, lookup);
        // The fourth space of the display is still Desktop 3, as the full-screen space before it
        // is skipped.
        QCOMPARE(left[3].number, 3);
        QCOMPARE(left[3].title(), QStringLiteral("Desktop 3"));
        // A full-screen space whose app was not found.
        QCOMPARE(left[2].fullScreenApp, 0);
        QCOMPARE(left[2].title(), QStringLiteral("Full screen"));
        QCOMPARE(left[2].detail(), QStringLiteral("Full screen"));
        // An unknown id gives nothing once there are several displays, unlike the single display,
        // which is used for any id.
        QVERIFY(Desktops::tiles(displays, QStringLiteral("middle"), {}, lookup).isEmpty());
    }

    void tileAppsAreOnePerAppWithTheirNamesAndEntries()
    {
        FakeWorkspace workspace;
        auto editorA = FakeWorkspace::app(10, "org.example.Editor", 100, "/apps/org.example.Editor.desktop");
        // Same app id and entry as the one before but another process, so the two must share one
        // place in a tile.
        auto editorB = FakeWorkspace::app(11, "org.example.Editor", 200, "/apps/org.example.Editor.desktop");
        auto viewer = FakeWorkspace::app(12, "org.example.Viewer", 300, "/apps/org.example.Viewer.desktop");
        platform::RunningApp stranger; // a process without an entry or a name
        stranger.pid = 13;
        workspace.running = {editorA, editorB, viewer, stranger};
        ScopedService<platform::Workspace> guard(workspace);
        const QList<Desktops::Display> displays{Desktops::Display{"", 1, {desktop(1), desktop(2)}}};
        // Process 11 comes before 10, so 11 is the one that stands for the editor. Nothing is
        // listed for space 2, which makes its tile say "No windows".
        const Desktops::AppsBySpace apps{{1, {11, 13, 10, 12, 99}}};
        const auto tiles = Desktops::tiles(displays, std::nullopt, apps);
        // 10 is the same app as 11; 13 and 99 (not running) are told apart by their process ids.
        QCOMPARE(tiles[0].apps, (QList<qint32>{11, 13, 12, 99}));
        // Apps without a name are left out here and below, so the lists differ in length: four
        // processes but two names and two entries. An index into one must not be used for the
        // other.
        QCOMPARE(tiles[0].appNames, (QStringList{*editorB.localizedName, *viewer.localizedName}));
        QCOMPARE(tiles[0].appURLs, (QList<QUrl>{QUrl::fromLocalFile("/apps/org.example.Editor.desktop"),
                                                QUrl::fromLocalFile("/apps/org.example.Viewer.desktop")}));
        // The separator depends on the language of the machine, so the expected text is joined the
        // same way instead of being written out.
        QCOMPARE(tiles[0].detail(), QLocale().createSeparatedList(tiles[0].appNames));
        QCOMPARE(tiles[1].detail(), QStringLiteral("No windows"));
    }

    void pictureIsASmallThumbnailMadeOncePerFile()
    {
        QTemporaryDir dir;
        // Only the name of the second file is set here; the file is written after the first failed
        // read.
        const QString wide = dir.filePath("wide.png"), later = dir.filePath("later.png");
        QImage(1600, 900, QImage::Format_RGB32).save(wide);
        platform::FakeDesktopPicture source;
        ScopedService<platform::DesktopPicture> guard(source);
        const QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        // A null screen gives no picture.
        QCOMPARE(Desktops::picture(nullptr), std::nullopt);

        source.path = wide;
        const auto picture = Desktops::picture(screen);
        QVERIFY(picture);
        // The longer side is brought down to 400 and the shape is kept: 1600 by 900 divided by 4
        // is 400 by 225.
        QCOMPARE(picture->size(), QSize(400, 225));

        // A file that cannot be read gives none, and is not read again while it stays the desktop picture.
        source.path = later;
        QCOMPARE(Desktops::picture(screen), std::nullopt);
        // The file can be read from now on, but the failure is remembered for this path, so the
        // next call still gives none.
        QImage(300, 200, QImage::Format_RGB32).save(later);
        QCOMPARE(Desktops::picture(screen), std::nullopt);
        // Another picture in between: the file is read afresh when it comes back.
        source.path = wide;
        QCOMPARE(Desktops::picture(screen)->size(), QSize(400, 225));
        source.path = later;
        // Going to the other picture and back has dropped the remembered failure, so the result
        // belongs to the latest path only. At 300 by 200 the image is below the limit of 400 and
        // keeps its size.
        QCOMPARE(Desktops::picture(screen)->size(), QSize(300, 200)); // small pictures are not enlarged
    }

    void pictureFromTheRootBackgroundIsCutToTheScreen()
    {
        platform::FakeDesktopPicture source;
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect area = screen->geometry();
        // Twice as wide as the screen, like a root window that spans two monitors side by side.
        QImage root(area.width() * 2, area.height(), QImage::Format_RGB32);
        root.fill(Qt::red);
        // The part beside the screen is another colour: it must not show in this screen's picture.
        for (int y = 0; y < root.height(); ++y)
            for (int x = area.width(); x < root.width(); ++x)
                root.setPixel(x, y, qRgb(0, 0, 255));
        // No path is set in this test, so the root image is the only source for the picture.
        source.root = root;
        ScopedService<platform::DesktopPicture> guard(source);
        const auto picture = Desktops::picture(screen);
        QVERIFY(picture);
        // The screen of the test machine can have any shape, so only the limit is checked and not
        // an exact size.
        QVERIFY(std::max(picture->width(), picture->height()) <= 400);
        // The rightmost column tells whether the cut was made: if the whole root had been shrunk,
        // this pixel would come from the blue half.
        QCOMPARE(picture->pixel(picture->width() - 1, picture->height() / 2), qRgb(255, 0, 0));
        // Asked again only for the count below: the second picture must come without another read
        // of the root.
        Desktops::picture(screen);
        QCOMPARE(source.rootReads, 1);
    }

    void missionControlIsABeep()
    {
        FakeWorkspace workspace;
        ScopedService<platform::Workspace> guard(workspace);
        Desktops::missionControl();
        // The whole list of calls is compared, so anything else asked of the workspace would fail
        // the test too.
        QCOMPARE(workspace.calls, QStringList{"beep"});
    }
};

ONDREL_TEST(DesktopsTest)
#include "tst_desktops.moc"
