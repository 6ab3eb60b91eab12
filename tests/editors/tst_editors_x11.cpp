// The editor child as a person meets it, on a real X server under openbox: dropped on a small film it shows
// its window titled after the editor and the file, a frame step moves the time label by one frame, Esc ends
// it with 0 and an empty report; a child that is killed is reported by the ring process.
#include "editorfixtures.h"
#include "drop/windowed.h"
#include "platform/dbus/atspiaccessibility.h"
#include "platform/paths.h"
#include "testrunner.h"
#include "x11user.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>

#include <X11/keysym.h>

namespace {

// The first element under `root` (depth first) whose name passes the test.
std::optional<platform::Accessibility::Element> find(platform::Accessibility &a11y, const platform::Accessibility::Element &root,
                                                     const std::function<bool(const QString &)> &test, int depth = 0)
{
    if (depth > 12)
        return std::nullopt;
    if (const std::optional<QString> name = a11y.name(root); name && test(*name))
        return root;
    const auto children = a11y.children(root);
    if (!children)
        return std::nullopt;
    for (const auto &child : *children)
        if (auto hit = find(a11y, child, test, depth + 1))
            return hit;
    return std::nullopt;
}

} // namespace

class EditorsX11Test final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_film;
    X11User m_user;

    static void screenshot(xcb_window_t, const QString &name)
    {
        const QString folder = qEnvironmentVariable("ONDREL_SCREENSHOTS");
        if (!folder.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_user.isConnected());
        m_film = m_dir.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(editorfixtures::film(m_film, 10, 3, 10));
    }

    void trimWindow()
    {
        QDBusConnection session = QDBusConnection::sessionBus();
        const QDBusMessage address = session.call(
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"), QDBus::Block, 5000);
        if (address.type() != QDBusMessage::ReplyMessage)
            QSKIP("the accessibility bus cannot run under this session bus");

        const QString report = m_dir.filePath(QStringLiteral("report.txt"));
        QFile(report).open(QIODevice::WriteOnly);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(ONDREL_EDITOR_BINARY), {"--window", "trim", "--report", report, "--", m_film});
        QVERIFY(child.waitForStarted());

        std::optional<xcb_window_t> window;
        QTRY_VERIFY_WITH_TIMEOUT((window = m_user.windowTitled(QStringLiteral("Trim “clip.mp4”"))).has_value(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(m_user.activeWindow(), *window, 10000);

        platform::AtSpiAccessibility a11y;
        std::optional<platform::Accessibility::Element> app;
        QTRY_VERIFY_WITH_TIMEOUT((app = a11y.application(qint32(child.processId()))).has_value(), 15000);
        static const QRegularExpression clock(QStringLiteral("^\\d+:\\d\\d\\.\\d / \\d+:\\d\\d\\.\\d$"));
        const auto label = [&]() -> QString {
            const auto element = find(a11y, *app, [](const QString &name) { return clock.match(name).hasMatch(); });
            return element ? a11y.name(*element).value_or(QString()) : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(label(), QStringLiteral("0:00.0 / 0:03.0"), 15000);
        screenshot(*window, QStringLiteral("trim-window"));
        // With its film open and shown, the film editor maps FFmpeg and Qt, and none of the back ends of the
        // picture editors and conversions, nor FFmpeg's filters, nor the sound output before Play.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(child.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QString mapped = QString::fromLatin1(maps.readAll());
        QVERIFY(mapped.contains(QStringLiteral("libavcodec")));
        static const QRegularExpression backEnd(
            QStringLiteral("/lib(opencv|tesseract|heif|exiv2|curl|avfilter|poppler|qpdf|Qt6Multimedia|ondrel_sound)[^/\\n]*$"),
                                                QRegularExpression::MultilineOption);
        QStringList found;
        for (auto it = backEnd.globalMatch(mapped); it.hasNext();)
            found << it.next().captured(0);
        found.removeDuplicates();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u' ')));

        const auto frameOn = find(a11y, *app, [](const QString &name) { return name == u"A frame on"; });
        QVERIFY(frameOn);
        QVERIFY(a11y.press(*frameOn));
        QTRY_COMPARE_WITH_TIMEOUT(label(), QStringLiteral("0:00.1 / 0:03.0"), 10000);

        // Play loads the sound output's library (with or without a sound server on this desktop) and plays on.
        const auto play = find(a11y, *app, [](const QString &name) { return name == u"Play"; });
        QVERIFY(play);
        QVERIFY(a11y.press(*play));
        const auto soundMapped = [&] {
            QFile now(QStringLiteral("/proc/%1/maps").arg(child.processId()));
            return now.open(QIODevice::ReadOnly) && now.readAll().contains("libondrel_sound.so");
        };
        QTRY_VERIFY_WITH_TIMEOUT(soundMapped(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(label() != QStringLiteral("0:00.1 / 0:03.0"), 10000);

        // Esc is the cancel button: the window closes, the child ends with 0 and reports nothing.
        m_user.type(m_user.keycode(XK_Escape));
        m_user.sync();
        QVERIFY(child.waitForFinished(15000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QFile read(report);
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), QByteArray());
    }

    // The ring's executable given an editor's arguments runs the editor beside itself, mapping none of its
    // libraries, and a SIGTERM to it reaches the editor: both end.
    void ringsExecutableStandsIn()
    {
        const QString report = m_dir.filePath(QStringLiteral("stand-in report.txt"));
        QFile(report).open(QIODevice::WriteOnly);
        QProcess ring;
        ring.start(QStringLiteral(ONDREL_BINARY), {"--window", "trim", "--report", report, "--", m_film});
        QVERIFY(ring.waitForStarted());
        const QString pid = QString::number(ring.processId());
        const auto childOf = [&] {
            QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
            return children.open(QIODevice::ReadOnly) ? QString::fromLatin1(children.readAll()).trimmed() : QString();
        };
        QString editor;
        QTRY_VERIFY_WITH_TIMEOUT(!(editor = childOf()).isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_user.windowTitled(QStringLiteral("Trim “clip.mp4”")).has_value(), 20000);
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(!mapped.contains("libavcodec") && !mapped.contains("libopencv") && !mapped.contains("libheif"));
        QFile editorMaps(QStringLiteral("/proc/%1/maps").arg(editor));
        QVERIFY(editorMaps.open(QIODevice::ReadOnly) && editorMaps.readAll().contains("libavcodec"));
        ring.terminate();
        QVERIFY(ring.waitForFinished(15000));
        QTRY_VERIFY(!QFileInfo::exists(QStringLiteral("/proc/") + editor));
    }

    // The ring process starts the child; the child is killed: "Couldn't save that".
    void killedChild()
    {
        editorfixtures::Notes notes;
        Windowed::Services s;
        s.executable = [](DropAction) { return QStringLiteral(ONDREL_EDITOR_BINARY); };
        s.beep = [] {};
        Windowed windowed(std::move(s), &notes.note());
        QSignalSpy started(&windowed, &Windowed::started);
        QSignalSpy finished(&windowed, &Windowed::finished);
        windowed.open(DropAction::trim, {QUrl::fromLocalFile(m_film)}, std::nullopt, {100, 100});
        QVERIFY(started.wait(20000));
        const qint64 pid = started.first().first().toLongLong();
        QTRY_VERIFY_WITH_TIMEOUT(m_user.windowTitled(QStringLiteral("Trim “clip.mp4”")).has_value(), 20000);
        QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        QVERIFY(finished.wait(20000));
        QCOMPARE(notes.shown.size(), 1);
        QCOMPARE(notes.shown.first().first, QStringLiteral("Couldn’t save that"));
    }
};

ONDREL_TEST(EditorsX11Test)
#include "tst_editors_x11.moc"
