// What a person does on the open ring, on a real X server under openbox with the real services: typing to
// search and Return to open, a right-click menu on a running app, and a file dragged in from another
// program.
#include "temphome.h"
#include "testapps.h"
#include "testrunner.h"
#include "x11user.h"

#include "app/controllerservices.h"
#include "app/dropservices.h"
#include "app/services.h"
#include "controller/ringcontroller.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "platform/screengeometry.h"
#include "platform/workspace.h"
#include "platform/x11/x11inputgrab.h"
#include "ring/pinnedapps.h"
#include "ring/settings.h"
#include "ringview/ringview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

// The typed search of the open ring; empty when there is none.
static QString queryOf(const ControllerState &state)
{
    const Busy::Search *search = state.search();
    return search ? search->query : QString();
}

namespace {

// The drag source program (as a file manager is one), driven by the user: pressed on and pulled until its
// drag of `file` begins. Killed when it goes.
class DragSource final {
public:
    DragSource(X11User &user, const QString &file) : m_user(user)
    {
        m_process.start(QStringLiteral(ONDREL_DRAGSOURCE), {file});
    }
    ~DragSource()
    {
        // A case that failed half-way does not leave the button down for the next one.
        if (m_pressed) {
            m_user.button(1, false);
            m_user.sync();
        }
        m_process.kill();
        m_process.waitForFinished();
    }
    void release()
    {
        m_user.button(1, false);
        m_user.sync();
        m_pressed = false;
    }
    // Whether the source has said `line` so far.
    bool heard(const QByteArray &line) { return (m_said += m_process.readAllStandardOutput()).contains(line); }
    // Presses on the source's window and pulls until the drag begins; the left button stays down.
    bool startDragging()
    {
        if (!m_process.waitForStarted())
            return false;
        if (!QTest::qWaitFor([&] { return heard("ready"); }, 15000))
            return false;
        const xcb_window_t window = m_said.mid(m_said.indexOf("ready ") + 6).trimmed().toUInt();
        if (!QTest::qWaitFor([&] { return m_user.isViewable(window); }, 5000))
            return false;
        const QPoint start = m_user.position(window) + QPoint(150, 100);
        m_user.moveTo(start.x(), start.y());
        m_user.button(1, true);
        m_pressed = true;
        for (int step = 1; step <= 4 && !heard("dragging"); ++step) {
            m_user.moveTo(start.x() + 8 * step, start.y() + 8 * step);
            m_user.sync();
            QTest::qWait(50);
        }
        return QTest::qWaitFor([&] { return heard("dragging"); }, 5000);
    }

private:
    X11User &m_user;
    QProcess m_process;
    QByteArray m_said;
    bool m_pressed = false;
};

} // namespace

class InteractionsX11Test final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<TestApps> m_apps;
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

    void typeText(const QString &text)
    {
        for (QChar c : text)
            m_user.type(m_user.keycode(c.unicode()));
        m_user.sync();
    }

    static void screenshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("ONDREL_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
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
        // Opening beta glides the pointer onto it once its window settles, which can be while the next case
        // aims at the ring; these cases are about keys and menus, not the glide.
        platform::Preferences::standard().set(QString::fromLatin1(Settings::movePointerKey), false);
        installPlatformServices();
        // The grab's watchdog closes a ring whose main thread stalls for a second, which a busy test machine
        // can do to a ring that is fine; these cases are about keys, menus and drops.
        m_grab.emplace(std::make_unique<platform::x11::X11InputGrab>(std::chrono::seconds(10)));
        m_apps = std::make_unique<TestApps>();
        QVERIFY(m_apps->start(QStringLiteral("alpha"), {QStringLiteral("Alpha one")}));
        QVERIFY(m_apps->start(QStringLiteral("beta"), {QStringLiteral("Beta one"), QStringLiteral("Beta two"), QStringLiteral("Beta three")}));
        // The drop actions are offered: a drag of a picture brings the action groups.
        m_drops = std::make_unique<DropServices>();
        m_ring = makeRingController(nullptr, m_drops.get());
    }

    void cleanupTestCase()
    {
        m_ring.reset();
        m_drops.reset();
        m_grab.reset();
        m_apps.reset();
        m_home.reset();
    }

    void cleanup()
    {
        // A case that failed half-way leaves no ring over the next one.
        if (m_ring && m_ring->staging().isOpen())
            m_ring->openSticky();
    }

    // Two letters of an app's name dim the others and select it; Return opens it.
    void typingSearchesAndReturnOpens()
    {
        moveTo({960, 540});
        m_ring->openSticky();
        QTRY_VERIFY(!m_user.canGrabKeyboard());
        const auto alpha = slotOf(QStringLiteral("alpha"));
        const auto beta = slotOf(QStringLiteral("beta"));
        QVERIFY(alpha && beta);
        typeText(QStringLiteral("be"));
        QTRY_COMPARE(queryOf(m_ring->state()), QStringLiteral("be"));
        QVERIFY(m_ring->view()->state().dimmedApps.contains(*alpha));
        QVERIFY(!m_ring->view()->state().dimmedApps.contains(*beta));
        QCOMPARE(m_ring->state().selecting.selection, std::optional(RingSelection::slot(*beta)));
        QCOMPARE(m_ring->view()->state().searchText, std::optional<QString>(QStringLiteral("be")));
        QTest::qWait(100); // let the ring draw before the picture (only for the picture)
        screenshot(QStringLiteral("search"));
        m_user.type(m_user.keycode(0xff0d)); // XK_Return
        QTRY_COMPARE(m_ring->state().mode, RingMode::hidden);
        QTRY_COMPARE_WITH_TIMEOUT(platform::service<platform::Workspace>().frontmostApplication().value_or(platform::RunningApp{}).pid,
                                  m_apps->pidOf(QStringLiteral("beta")), 5000);
    }

    // A right click on a running app opens its menu, which lists its windows.
    void rightClickShowsTheAppMenu()
    {
        moveTo({960, 540});
        m_ring->openSticky();
        QTRY_VERIFY(!m_user.canGrabKeyboard());
        QTRY_VERIFY(m_ring->state().filling.windowsLoaded);
        // The ring may still settle its contents after opening: aim again until beta's slot is the one selected.
        const auto onBeta = [&] {
            const auto slot = slotOf(QStringLiteral("beta"));
            const auto &selection = m_ring->state().selecting.selection;
            if (slot && selection && selection->app == *slot && !selection->chip)
                return true;
            if (const auto icon = m_ring->staging().itemPoint(QStringLiteral("beta")))
                moveTo(*icon);
            return false;
        };
        QTRY_VERIFY(onBeta());
        QStringList titles;
        bool menuWasOpen = false;
        // The menu runs its own loop until it closes: look at it from inside that loop, then dismiss it.
        QTimer probe;
        probe.setInterval(50);
        connect(&probe, &QTimer::timeout, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            menuWasOpen = m_ring->staging().menuOpen();
                for (const QAction *action : menu->actions())
                if (!action->isSeparator())
                    titles << action->text();
            screenshot(QStringLiteral("appmenu"));
            probe.stop();
            menu->close();
        });
        probe.start();
        m_user.click(3);
        QTRY_VERIFY_WITH_TIMEOUT(!titles.isEmpty(), 10000);
        QVERIFY(menuWasOpen);
        QVERIFY2(titles.contains(QStringLiteral("Beta one")) && titles.contains(QStringLiteral("Beta three")), qPrintable(titles.join(" | ")));
        QTRY_VERIFY(!m_ring->staging().menuOpen());
        // Dismissed: the ring stays open and sticky.
        QCOMPARE(m_ring->state().mode, RingMode::sticky);
        // The ring has the keyboard again: Escape closes it.
        QTRY_VERIFY(!m_user.canGrabKeyboard());
        m_user.type(m_user.keycode(0xff1b)); // XK_Escape
        QTRY_COMPARE_WITH_TIMEOUT(m_ring->state().mode, RingMode::hidden, 2000);
    }

    // A file that another program drags (as a file manager does) is dropped on a folder slot of the open
    // ring: it moves into that folder and the ring closes.
    void fileDraggedInLandsInTheFolderSlot()
    {
        const QString inbox = m_dir.filePath(QStringLiteral("Inbox"));
        const QString file = m_dir.filePath(QStringLiteral("Report.txt"));
        QVERIFY(QDir().mkpath(inbox));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("quarterly");
        out.close();
        auto &prefs = platform::Preferences::standard();
        prefs.set(QString::fromLatin1(Settings::appSetKey), QStringLiteral("pinnedAndOpen"));
        PinnedApps::setPaths({inbox});
        const auto restore = qScopeGuard([&] { prefs.remove(QString::fromLatin1(Settings::appSetKey)); });

        DragSource source(m_user, file);
        QVERIFY(source.startDragging());
        m_ring->openSticky();
        QVERIFY(m_ring->staging().isOpen());
        QVERIFY(slotOf(QStringLiteral("Inbox")));
        // Aim at the folder until it is selected and the source hears that a drop there moves the file.
        int wiggle = 0;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            const auto slot = slotOf(QStringLiteral("Inbox"));
            const auto &selection = m_ring->state().selecting.selection;
            if (slot && selection && *selection == RingSelection::slot(*slot) && source.heard("action 2"))
                return true;
            if (const auto icon = m_ring->staging().itemPoint(QStringLiteral("Inbox")))
                moveTo(*icon + geo::Point(0, (++wiggle % 2) * 2));
            return false;
        }()), 10000);
        screenshot(QStringLiteral("filedrop"));
        source.release();
        // The source ends its drag as soon as it has sent the drop; the ring takes it a moment later.
        QTRY_VERIFY(source.heard("ended 2")); // Qt::MoveAction
        QTRY_VERIFY(QFile::exists(inbox + QStringLiteral("/Report.txt")));
        QVERIFY(!QFile::exists(file));
        QTRY_COMPARE(m_ring->state().mode, RingMode::hidden);
    }

    // A ring opened while another program drags a picture shows the drop-action groups from its first frame,
    // before the pointer moves over it (the source answers only the window its drag is over).
    void ringOpenedMidDragShowsTheGroupsAtOnce()
    {
        const QString file = m_dir.filePath(QStringLiteral("Photo.png"));
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(file));
        DragSource source(m_user, file);
        QVERIFY(source.startDragging());
        m_ring->openSticky();
        QVERIFY(m_ring->staging().isOpen());
        QCOMPARE(m_ring->state().filling.dragged, QList<QUrl>{QUrl::fromLocalFile(file)});
        int groups = 0;
        for (const RingApp &slot : m_ring->view()->state().apps)
            groups += slot.actionGroup() ? 1 : 0;
        QVERIFY2(groups > 0, "the ring shows no drop-action group");
        // Let go over the source again, which takes no drops: nothing is dropped anywhere.
        m_ring->openSticky();
        QVERIFY(!m_ring->staging().isOpen());
        source.release();
        QTRY_VERIFY(source.heard("ended"));
        QVERIFY(QFile::exists(file));
    }
};

ONDREL_TEST(InteractionsX11Test)
#include "tst_interactions_x11.moc"
