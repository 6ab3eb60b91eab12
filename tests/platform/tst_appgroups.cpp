// Running apps grouped by app rather than by process, and the icons they show: LinuxWorkspace over fake client
// windows, with real processes behind them so that /proc has their start times.
#include "platform/fake/fakeclientwindows.h"
#include "platform/linuxworkspace.h"
#include "platform/procinfo.h"
#include "platform/x11/x11windowicon.h"
#include "temphome.h"
#include "testrunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;

namespace {

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QByteArray entryText(const QByteArray &name, const QByteArray &extra)
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + name.toLower() + "\n" + extra;
}

ClientWindow window(quint32 id, qint32 pid, const QString &cls)
{
    ClientWindow w;
    w.id = id;
    w.pid = pid;
    w.instanceName = cls.toLower();
    w.className = cls;
    return w;
}

QImage filled(int size, QColor colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The colour in the middle of the icon drawn at that size.
QColor middle(const QIcon &icon, int size = 32)
{
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// Something is drawn: at least one pixel that is not transparent.
bool drawsSomething(const QIcon &icon)
{
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                return true;
    return false;
}

// The desktop under the workspace: entries in a folder of their own, fake windows, and real processes that
// stand for the clients (each a `sleep`, which the scene ends).
struct Scene {
    TempHome home;
    FakeClientWindows windows;
    QString apps = home.filePath(QStringLiteral("apps"));
    QString pixmaps = home.filePath(QStringLiteral("pixmaps"));
    std::unique_ptr<LinuxWorkspace> workspace;
    std::vector<std::unique_ptr<QProcess>> children;

    Scene()
    {
        write(apps + QStringLiteral("/editor.desktop"), entryText("Editor", "StartupWMClass=EditorWin\n"));
        QDir().mkpath(pixmaps);
        workspace = std::make_unique<LinuxWorkspace>(
            windows, QStringList{apps}, [](const QString &, const QStringList &, const QString &) { return true; },
            QStringList{pixmaps});
    }
    ~Scene()
    {
        for (auto &child : children) {
            child->kill();
            child->waitForFinished();
        }
    }
    qint32 spawn()
    {
        auto child = std::make_unique<QProcess>();
        child->start(QStringLiteral("sleep"), {QStringLiteral("30")});
        child->waitForStarted();
        children.push_back(std::move(child));
        return qint32(children.back()->processId());
    }
    // Ends the process and takes its windows away, as the window manager would.
    void end(qint32 pid)
    {
        for (auto &child : children)
            if (qint32(child->processId()) == pid) {
                child->kill();
                child->waitForFinished();
            }
        std::erase_if(windows.list, [&](const ClientWindow &w) { return w.pid == pid; });
        QCoreApplication::processEvents(); // /proc is read once per turn of the event loop
    }
    std::optional<RunningApp> app(const QString &identity) const
    {
        for (const RunningApp &running : workspace->runningApplications())
            if (running.identity == identity)
                return running;
        return std::nullopt;
    }
};

const QString editorId = QStringLiteral("entry:editor");

} // namespace

class AppGroupsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void processesOfOneAppAreOneApp()
    {
        Scene s;
        const qint32 a = s.spawn(), b = s.spawn(), c = s.spawn(), d = s.spawn();
        const qint32 own = s.workspace->ownPid();
        s.windows.list = {window(1, a, QStringLiteral("EditorWin")), window(2, c, QStringLiteral("Plain")),
                          window(3, b, QStringLiteral("EditorWin")), window(4, own, QStringLiteral("EditorWin")),
                          window(5, d, QStringLiteral("Plain")), window(6, b, QStringLiteral("EditorWin"))};
        const std::vector<RunningApp> apps = s.workspace->runningApplications();
        QStringList identities;
        for (const RunningApp &app : apps)
            identities << app.identity.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':')
                    + (app.identity.startsWith(QLatin1String("process:")) ? QString() : app.identity.section(QLatin1Char(':'), 1));
        // One app per entry, one per class that no entry matches; this process apart even with the entry's class.
        QCOMPARE(identities, (QStringList{editorId, "class:Plain", "process:"}));
        QCOMPARE(apps[0].bundleIdentifier, QStringLiteral("editor"));
        QCOMPARE(apps[1].localizedName, QStringLiteral("Plain"));
        QCOMPARE(apps[2].pid, own);
        QCOMPARE(apps[2].bundleIdentifier, QStringLiteral("editor")); // still named after its entry

        // Launched when its oldest process started; before any window was active, its process is that of its
        // topmost window.
        QCOMPARE(apps[0].launchDate, std::min(*procinfo::startTime(a), *procinfo::startTime(b)));
        QCOMPARE(apps[0].pid, b);
        QCOMPARE(s.workspace->appProcesses(a), (QList<qint32>{b, a}));
        QCOMPARE(s.workspace->appProcesses(d), (QList<qint32>{d, c}));
        QCOMPARE(s.workspace->appProcesses(own), QList<qint32>{own});
        QCOMPARE(s.workspace->appProcesses(999999), QList<qint32>{999999});

        // Its process follows the focus; focus moving between its processes is no activation.
        QSignalSpy activated(s.workspace.get(), &Workspace::applicationActivated);
        s.windows.setActive(1);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(s.app(editorId)->pid, a);
        QCOMPARE(s.workspace->frontmostApplication()->pid, a);
        QCOMPARE(s.workspace->appProcesses(b), (QList<qint32>{a, b}));
        s.windows.setActive(3);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(s.app(editorId)->pid, b);
        QVERIFY(s.app(editorId)->isSameApp(apps[0]));
        QVERIFY(s.app(editorId)->isActive);
        s.windows.setActive(5);
        QCOMPARE(activated.size(), 2);
        QCOMPARE(activated.last().first().value<RunningApp>().pid, d);
    }

    void actsOnEveryProcess()
    {
        Scene s;
        const qint32 a = s.spawn(), b = s.spawn();
        s.windows.list = {window(1, a, QStringLiteral("EditorWin")), window(2, b, QStringLiteral("EditorWin")),
                          window(3, b, QStringLiteral("EditorWin"))};
        s.windows.setActive(3);
        s.windows.setActive(1);
        s.windows.setActive(std::nullopt);
        const RunningApp editor = *s.app(editorId);
        QCOMPARE(editor.pid, a);

        s.windows.calls.clear();
        QVERIFY(s.workspace->activate(editor));
        QCOMPARE(s.windows.calls, QStringList{"activate 1"}); // its most recently active window

        s.windows.calls.clear();
        QVERIFY(s.workspace->hide(editor));
        QCOMPARE(s.windows.calls, (QStringList{"iconify 3", "iconify 2", "iconify 1"})); // top window first
        QVERIFY(s.workspace->isHidden(editor));
        s.windows.setActive(std::nullopt); // the window manager takes the focus from the iconified windows
        s.windows.setActive(2);            // and the user brings one back by other means
        QVERIFY(!s.workspace->isHidden(editor));
        QVERIFY(s.workspace->hide(editor));
        // Hidden as one app, whichever of its processes stands for it now.
        const RunningApp now = *s.app(editorId);
        QCOMPARE(now.pid, b);
        QVERIFY(now.isHidden && s.workspace->isHidden(now));

        s.windows.calls.clear();
        QVERIFY(s.workspace->quit(editor));
        QCOMPARE(s.windows.calls.size(), 3);
        QVERIFY(!s.workspace->quit(editor)); // no window left to ask
        s.windows.list = {window(1, a, QStringLiteral("EditorWin")), window(2, b, QStringLiteral("EditorWin"))};
        QVERIFY(s.workspace->forceQuit(editor));
        for (auto &child : s.children) {
            QVERIFY(child->waitForFinished(5000));
            QCOMPARE(child->exitStatus(), QProcess::CrashExit);
        }
        QCoreApplication::processEvents();
        QVERIFY(s.workspace->isTerminated(editor));
        QVERIFY(!s.workspace->forceQuit(editor));
    }

    void terminatesWithItsLastProcess()
    {
        Scene s;
        const qint32 a = s.spawn(), b = s.spawn();
        s.windows.list = {window(1, a, QStringLiteral("EditorWin")), window(2, b, QStringLiteral("EditorWin"))};
        const RunningApp first = *s.app(editorId);

        // The oldest process goes: the app runs on, under its launch date.
        s.end(a);
        QVERIFY(!s.workspace->isTerminated(first));
        QVERIFY(s.app(editorId)->isSameApp(first));
        QCOMPARE(s.app(editorId)->pid, b);
        s.end(b);
        QVERIFY(s.workspace->isTerminated(first));
        QVERIFY(!s.app(editorId));

        // A process of the same entry that comes later is a new run of the app.
        // (Start times count in clock ticks: one started in the same tick as the first run could not be told apart.)
        qint32 c = s.spawn();
        while (procinfo::startTime(c) == first.launchDate)
            c = s.spawn();
        s.windows.list = {window(7, c, QStringLiteral("EditorWin"))};
        const RunningApp second = *s.app(editorId);
        QCOMPARE(second.launchDate, procinfo::startTime(c));
        QVERIFY(!second.isSameApp(first));
        QVERIFY(s.workspace->isTerminated(first));
        QVERIFY(!s.workspace->isTerminated(second));
        // An app made elsewhere, without identity, is still judged by its own process.
        RunningApp staged;
        staged.pid = c;
        QVERIFY(!s.workspace->isTerminated(staged));
    }

    void entryIcons_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("colour"); // invalid: the generic application icon
        QTest::newRow("SVG in the icon theme") << "org.ondrel.Vector" << QColor(Qt::red);
        QTest::newRow("absolute path") << "<pictures>/absolute.png" << QColor(Qt::green);
        QTest::newRow("pixmaps folder only") << "legacy" << QColor(Qt::blue);
        QTest::newRow("pixmaps file named with its suffix") << "legacy.png" << QColor(Qt::blue);
        QTest::newRow("found nowhere") << "nowhere" << QColor();
        QTest::newRow("relative path stays out") << "../pixmaps/legacy" << QColor();
        QTest::newRow("missing absolute file") << "<pictures>/none.png" << QColor();
    }

    void entryIcons()
    {
        QFETCH(QString, icon);
        QFETCH(QColor, colour);
        Scene s;
        const QString pictures = s.home.filePath(QStringLiteral("pictures"));
        QDir().mkpath(pictures);
        QVERIFY(filled(48, Qt::green).save(pictures + QStringLiteral("/absolute.png")));
        QVERIFY(filled(48, Qt::blue).save(s.pixmaps + QStringLiteral("/legacy.png")));
        icon.replace(QStringLiteral("<pictures>"), pictures);
        const QString path = s.apps + QStringLiteral("/iconic.desktop");
        write(path, entryText("Iconic", "Icon=" + icon.toUtf8() + "\n"));

        const QIcon found = s.workspace->iconForFile(path);
        QVERIFY(drawsSomething(found));
        if (colour.isValid())
            QCOMPARE(middle(found), colour);
        else
            QVERIFY(middle(found) != QColor(Qt::blue) && middle(found) != QColor(Qt::green));
    }

    void clientsWithoutEntryShowTheirOwnPicture()
    {
        Scene s;
        const qint32 a = s.spawn(), b = s.spawn(), c = s.spawn();
        write(s.apps + QStringLiteral("/lost.desktop"), entryText("Lost", "StartupWMClass=Lost\nIcon=nowhere\n"));
        s.windows.list = {window(1, a, QStringLiteral("Published")), window(2, b, QStringLiteral("Bare")),
                          window(3, c, QStringLiteral("Lost"))};
        // Two sizes: the one nearest the size drawn is drawn.
        s.windows.pictures.insert(1, {filled(16, Qt::magenta), filled(64, Qt::cyan)});
        s.windows.pictures.insert(3, {filled(32, Qt::yellow)});

        const RunningApp published = *s.app(QStringLiteral("class:Published"));
        QCOMPARE(middle(published.icon, 16), QColor(Qt::magenta));
        QCOMPARE(middle(published.icon, 64), QColor(Qt::cyan));
        // An entry whose icon is found nowhere falls back on the picture its window publishes.
        QCOMPARE(middle(s.app(QStringLiteral("entry:lost"))->icon), QColor(Qt::yellow));
        // Neither: the generic application icon, never an empty page.
        const QIcon bare = s.app(QStringLiteral("class:Bare"))->icon;
        QVERIFY(drawsSomething(bare));
    }

    void windowPicturesAreBounded_data()
    {
        QTest::addColumn<QList<quint32>>("values");
        QTest::addColumn<QList<int>>("sides"); // the sides of the pictures kept
        const auto picture = [](quint32 side) {
            QList<quint32> values{side, side};
            values.resize(2 + side * side, 0xFF00FF00u);
            return values;
        };
        QTest::newRow("two sizes") << picture(2) + picture(3) << QList<int>{2, 3};
        QTest::newRow("empty") << QList<quint32>{} << QList<int>{};
        QTest::newRow("claims more pixels than it holds") << QList<quint32>{4, 4, 1, 2, 3} << QList<int>{};
        QTest::newRow("good one then a short one") << picture(2) + QList<quint32>{8, 8, 1} << QList<int>{2};
        QTest::newRow("zero side") << QList<quint32>{0, 5} + picture(2) << QList<int>{};
        QTest::newRow("larger than any icon") << QList<quint32>{0xFFFFFFFFu, 0xFFFFFFFFu, 1, 2} << QList<int>{};
        QTest::newRow("side past the bound") << QList<quint32>{x11::largestIconSide + 1, 1, 1} << QList<int>{};
        QTest::newRow("a lone trailing value") << picture(1) + QList<quint32>{7} << QList<int>{1};
    }

    void windowPicturesAreBounded()
    {
        QFETCH(QList<quint32>, values);
        QFETCH(QList<int>, sides);
        const QList<QImage> pictures = x11::decodeIcons(values);
        QList<int> kept;
        for (const QImage &picture : pictures) {
            kept << picture.width();
            QCOMPARE(picture.height(), picture.width());
            QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::green)); // ARGB as published
        }
        QCOMPARE(kept, sides);
    }

    void initTestCase()
    {
        // A test icon theme that holds one icon, as SVG only: drawing it needs Qt's SVG icon engine.
        m_themes = std::make_unique<QTemporaryDir>();
        const QString theme = m_themes->filePath(QStringLiteral("OndrelTest"));
        write(theme + QStringLiteral("/index.theme"),
              "[Icon Theme]\nName=OndrelTest\nInherits=hicolor\nDirectories=scalable/apps\n\n"
              "[scalable/apps]\nSize=48\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        write(theme + QStringLiteral("/scalable/apps/org.ondrel.Vector.svg"),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\">"
              "<rect width=\"48\" height=\"48\" fill=\"#ff0000\"/></svg>\n");
        m_searchPaths = QIcon::themeSearchPaths();
        m_themeName = QIcon::themeName();
        QIcon::setThemeSearchPaths(QStringList{m_themes->path()} + m_searchPaths);
        QIcon::setThemeName(QStringLiteral("OndrelTest"));
    }

    void cleanupTestCase()
    {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setThemeName(m_themeName);
    }

private:
    std::unique_ptr<QTemporaryDir> m_themes;
    QStringList m_searchPaths;
    QString m_themeName;
};

ONDREL_TEST(AppGroupsTest)
#include "tst_appgroups.moc"
