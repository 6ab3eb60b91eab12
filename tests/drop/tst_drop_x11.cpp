// Files dragged onto the ring from another program, on a real X server under openbox: the two group slots
// show, fanning out "Actions" and letting go on "Zip" runs the drop-action child, the archive lands in the
// results folder and the note says so; a picture dragged as data alone arrives as a promised file.
#include "temphome.h"
#include "drop/actionchoices.h"
#include "drop/resultsfolder.h"
#include "testrunner.h"
#include "x11user.h"

#include "app/controllerservices.h"
#include "app/dropservices.h"
#include "app/services.h"
#include "controller/ringcontroller.h"
#include "drop/dropaction.h"
#include "drop/droprunner.h"
#include "drop/resultnote.h"
#include "drop/windowed.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "platform/screengeometry.h"
#include "platform/x11/x11inputgrab.h"
#include "ring/settings.h"
#include "ringview/ringview.h"

#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <X11/keysym.h>

class DropX11Test final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<DropServices> m_drops;
    std::unique_ptr<RingController> m_ring;
    std::optional<platform::ScopedService<platform::InputGrab>> m_grab;
    X11User m_user;

    std::optional<int> slotOf(const QString &name) const
    {
        const auto &apps = m_ring->state().filling.apps;
        for (int i = 0; i < apps.size(); ++i)
            if (apps[i].name == name)
                return i;
        return std::nullopt;
    }

    void moveTo(geo::Point p)
    {
        m_user.moveTo(int(std::lround(p.x)), int(std::lround(platform::screens::primaryBottom() - p.y)));
        m_user.sync();
    }

    // The part of the screen around the pointer, saved when ONDREL_SCREENSHOTS names a folder.
    static void screenshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("ONDREL_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        const QPoint at = QCursor::pos();
        QGuiApplication::primaryScreen()->grabWindow(0, at.x() - 400, at.y() - 300, 800, 600).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Starts the drag source on `arguments` and pulls from its window until its drag has begun.
    bool startDrag(QProcess &source, const QStringList &arguments, QByteArray &said)
    {
        source.start(QStringLiteral(ONDREL_DRAGSOURCE), arguments);
        if (!source.waitForStarted())
            return false;
        const auto heard = [&](const QByteArray &line) { return (said += source.readAllStandardOutput()).contains(line); };
        if (!QTest::qWaitFor([&] { return heard("ready"); }, 15000))
            return false;
        const xcb_window_t window = said.mid(said.indexOf("ready ") + 6).trimmed().toUInt();
        if (!QTest::qWaitFor([&] { return m_user.isViewable(window); }, 5000))
            return false;
        const QPoint start = m_user.position(window) + QPoint(150, 100);
        m_user.moveTo(start.x(), start.y());
        m_user.button(1, true);
        for (int step = 1; step <= 4 && !heard("dragging"); ++step) {
            m_user.moveTo(start.x() + 8 * step, start.y() + 8 * step);
            m_user.sync();
            QTest::qWait(50);
        }
        return QTest::qWaitFor([&] { return heard("dragging"); }, 5000);
    }

    // With the drag held, opens the ring, fans out "Actions" and lets go on its chip `name`.
    void dropOn(QByteArray &said, QProcess &source, const QString &name = QStringLiteral("Zip"))
    {
        m_ring->openSticky();
        QVERIFY(m_ring->staging().isOpen());
        // The groups come with the files: read from the drag when the ring opens where the source allows it, else
        // as soon as the drag moves over the ring.
        int wiggle = 0;
        const geo::Point opened = m_ring->state().opening.startMouse;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            if (slotOf(QStringLiteral("Actions")))
                return true;
            moveTo(opened + geo::Point((++wiggle % 2) * 3, 0));
            return false;
        }()), 20000);
        screenshot(QTest::currentTestFunction() + QStringLiteral("-groups"));
        // Toward the slot a step at a time, then held there until it fans out.
        if (const auto slot = m_ring->staging().itemPoint(QStringLiteral("Actions")))
            for (int step = 1; step <= 8; ++step) {
                moveTo(opened + (*slot - opened) * (step / 8.0));
                QTest::qWait(30);
            }
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            if (m_ring->staging().chipPoint(name))
                return true;
            if (const auto slot = m_ring->staging().itemPoint(QStringLiteral("Actions")))
                moveTo(*slot + geo::Point(0, (++wiggle % 2) * 2));
            return false;
        }()), 20000);
        screenshot(QTest::currentTestFunction() + QStringLiteral("-actions"));
        QStringList fanned;
        for (const WindowChip &chip : m_ring->view()->chips())
            fanned << chip.title();
        if (QTest::currentTestFunction() == QLatin1String("pictureDataArrivesAsAPromisedFile"))
            QCOMPARE(fanned, QStringList({"Zip", "Mail"}));
        const auto heard = [&](const QByteArray &line) { return (said += source.readAllStandardOutput()).contains(line); };
        const auto onZip = [&] {
            const auto &selection = m_ring->state().selecting.selection;
            return selection && selection->chip && *selection->chip < m_ring->view()->chips().size()
                   && m_ring->view()->chips().at(*selection->chip).title() == name;
        };
        // Out from the slot to the chip, a step at a time, as a hand moves.
        const geo::Point from = *m_ring->staging().itemPoint(QStringLiteral("Actions"));
        const std::optional<geo::Point> to = m_ring->staging().chipPoint(name);
        QVERIFY(to);
        for (int step = 1; step <= 12 && !onZip(); ++step) {
            moveTo(from + (*to - from) * (step / 12.0));
            QTest::qWait(30);
        }
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            if (onZip() && heard("action 1"))
                return true;
            if (const auto chip = m_ring->staging().chipPoint(name))
                moveTo(*chip + geo::Point((++wiggle % 2) * 2, 0));
            return false;
        }()), 20000);
        m_user.button(1, false);
        m_user.sync();
    }

    // The text of the note on screen, once there is one that is not working.
    std::optional<QString> resultNote() const
    {
        for (const int note : m_drops->notes().shownNotes())
            if (const auto content = m_drops->notes().content(note); content && !content->working)
                return content->text;
        return std::nullopt;
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
        QVERIFY(m_dir.isValid());
        QVERIFY(m_user.isConnected());
        m_home = std::make_unique<TempHome>();
        Settings::registerDefaults();
        platform::Preferences::standard().set(QString::fromLatin1(Settings::movePointerKey), false);
        installPlatformServices();
        m_grab.emplace(std::make_unique<platform::x11::X11InputGrab>(std::chrono::seconds(10)));
        m_drops = std::make_unique<DropServices>(QStringLiteral(ONDREL_BINARY));
        m_ring = makeRingController(nullptr, m_drops.get());
    }

    void cleanupTestCase()
    {
        m_ring.reset();
        m_drops.reset();
        m_grab.reset();
        m_home.reset();
    }

    void cleanup()
    {
        if (m_ring && m_ring->staging().isOpen())
            m_ring->openSticky();
        m_user.button(1, false);
        m_user.sync();
    }

    void pictureDataArrivesAsAPromisedFile()
    {
        const QString png = m_dir.filePath(QStringLiteral("dot.png"));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 40));
        QVERIFY(picture.save(png));
        QProcess source;
        const auto cleanup = qScopeGuard([&] {
            source.kill();
            source.waitForFinished();
        });
        // The Actions page's switches reach the ring on the next drag: with the picture tools off, the group
        // fans out zip and mail alone.
        ActionChoices::setHidden({DropAction::imageCompress, DropAction::withoutLocation, DropAction::cutOut,
                               DropAction::copyText, DropAction::markup, DropAction::redact});
        const auto shown = qScopeGuard([] { ActionChoices::setHidden({}); });
        QByteArray said;
        QVERIFY(startDrag(source, {QStringLiteral("--image"), png}, said));
        QSignalSpy finished(&m_drops->runner(), &DropRunner::finished);
        dropOn(said, source);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 60000);
        // The picture was written into a subfolder of the received folder, and zipped into the results folder.
        QString received;
        QDirIterator it(ResultsFolder::receivedFolder(), {QStringLiteral("Promised 1.png")}, QDir::Files, QDirIterator::Subdirectories);
        if (it.hasNext())
            received = it.next();
        QVERIFY(!received.isEmpty());
        QCOMPARE(QImage(received).size(), QSize(40, 30));
        QVERIFY(QFileInfo::exists(ResultsFolder::folder() + QStringLiteral("/Promised 1.png.zip")));
        QTRY_VERIFY(resultNote());
        screenshot(QStringLiteral("drop-picture-note"));
    }
    void fileDroppedOnZip()
    {
        const QString file = m_dir.filePath(QStringLiteral("name.txt"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("the quarterly numbers");
        out.close();
        QProcess source;
        const auto cleanup = qScopeGuard([&] {
            source.kill();
            source.waitForFinished();
        });
        QByteArray said;
        QVERIFY(startDrag(source, {file}, said));
        QSignalSpy finished(&m_drops->runner(), &DropRunner::finished);
        dropOn(said, source);
        if (QTest::currentTestFailed())
            return;
        const QString zip = ResultsFolder::folder() + QStringLiteral("/name.txt.zip");
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 60000);
        QVERIFY(QFileInfo::exists(zip));
        QVERIFY(QFileInfo::exists(file));
        QTRY_COMPARE(resultNote(), std::optional<QString>(QStringLiteral("Saved 1 file to Ondrel")));
        QTest::qWait(300);
        screenshot(QStringLiteral("drop-note"));
    }

    // A film let go on "Trim" opens the editor child's window in front, titled after the editor and the file;
    // closing it with Esc ends the child with nothing to say.
    void filmDroppedOnTrimOpensItsEditor()
    {
        const QString film = m_dir.filePath(QStringLiteral("clip.mp4"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                                "testsrc=size=320x240:rate=10", "-t", "2", "-pix_fmt", "yuv420p", film});
        QVERIFY(ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0);
        QProcess source;
        const auto cleanup = qScopeGuard([&] {
            source.kill();
            source.waitForFinished();
        });
        // Trim alone in "Actions", so its chip is not clipped among the others.
        QSet<DropAction> hidden;
        for (const DropAction action : DropAction::allCases())
            if (action != DropAction::trim)
                hidden << action;
        ActionChoices::setHidden(hidden);
        const auto shown = qScopeGuard([] { ActionChoices::setHidden({}); });
        QByteArray said;
        QVERIFY(startDrag(source, {film}, said));
        QSignalSpy ended(&m_drops->windowed(), &Windowed::finished);
        const auto before = m_drops->notes().shownNotes();
        dropOn(said, source, QStringLiteral("Trim"));
        if (QTest::currentTestFailed())
            return;
        std::optional<xcb_window_t> window;
        QTRY_VERIFY_WITH_TIMEOUT((window = m_user.windowTitled(QStringLiteral("Trim “clip.mp4”"))).has_value(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_user.activeWindow(), *window, 10000);
        QTest::qWait(500);
        if (const QString folder = qEnvironmentVariable("ONDREL_SCREENSHOTS"); !folder.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/drop-trim-editor.png"));
        m_user.type(m_user.keycode(XK_Escape));
        m_user.sync();
        QTRY_VERIFY_WITH_TIMEOUT(!m_user.windowTitled(QStringLiteral("Trim “clip.mp4”")), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 15000);
        // Nothing was saved and nothing failed: no note of its own (the "Opening Trim…" one has gone).
        for (const int note : m_drops->notes().shownNotes())
            if (const auto content = m_drops->notes().content(note); content && !content->working)
                QVERIFY2(before.contains(note), qPrintable(content->text));
    }

};

ONDREL_TEST(DropX11Test)
#include "tst_drop_x11.moc"
