/*
 * Checks how desktop entries are read, indexed and expanded into argument lists, and how running
 * processes are tied back to them through their windows, for listing, activating, hiding, quitting
 * and opening. The first class works on entry text and on folders of entry files; the second
 * drives a workspace built from a fake window list, a launcher that only records, and real
 * processes whose start times come from /proc. Tests set up the window list first, call the
 * workspace, then compare the calls that the fake windows or the launcher recorded. Files are
 * written below a temporary home, and some results arrive only once the event loop has run.
 */
#include "platform/desktopentries.h"
#include "platform/fake/fakeclientwindows.h"
#include "platform/iconlookup.h"
#include "platform/linuxworkspace.h"
#include "platform/procinfo.h"
#include "temphome.h"
#include "testrunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using namespace platform;

namespace {

// Makes the parent folders as needed and replaces a file that is already there. QVERIFY returns
// only from this helper, so after a failed open the calling test is marked as failed but still
// runs on.
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The bytes reach the disk when `file` goes out of scope and closes, before the caller reads
    // them back.
    file.write(text);
}

// `extra` lands behind the Exec line, still inside the [Desktop Entry] group, so each key in it
// must bring its own newline, as in "Hidden=true\n".
QByteArray entryText(const QByteArray &name, const QByteArray &exec, const QByteArray &extra = {})
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extra;
}

// An empty `pid` describes a window that does not tell its process. The instance name is the class
// in lower case, so "EditorWin" gives "editorwin".
ClientWindow window(quint32 id, std::optional<qint32> pid, const QString &cls, bool normal = true)
{
    ClientWindow w;
    w.id = id;
    w.pid = pid;
    w.instanceName = cls.toLower();
    w.className = cls;
    w.normal = normal;
    return w;
}

} // namespace

class DesktopEntryTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows are expanded with the two targets and the name, icon and path that exec() sets, so
    // the expected values here must change together with those there.
    void exec_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("expected"); // empty: malformed
        const QStringList two{"/tmp/a b.txt", "/tmp/c"};
        // Without a file code in the line the two targets are dropped, not appended.
        QTest::newRow("plain") << "gedit --new-window" << QStringList{"gedit", "--new-window"};
        QTest::newRow("files list") << "gedit %F" << QStringList{"gedit", "/tmp/a b.txt", "/tmp/c"};
        // %f takes the first of the two targets only, and the space in "/tmp/a b.txt" does not
        // split it into two arguments.
        QTest::newRow("one file") << "gedit %f --x" << QStringList{"gedit", "/tmp/a b.txt", "--x"};
        QTest::newRow("urls") << "web %U" << QStringList{"web", "file:///tmp/a%20b.txt", "file:///tmp/c"};
        QTest::newRow("quoted with escapes") << "\"/opt/My App/run\" \"a \\\"q\\\" \\$HOME \\\\ \\`x\\`\""
                                             << QStringList{"/opt/My App/run", "a \"q\" $HOME \\ `x`"};
        // No shell reads the line: quoted or not, characters such as ; | & are ordinary text, and
        // the unquoted ";|&" stays one argument.
        QTest::newRow("shell text stays text") << "sh -c \"echo; rm -rf ~\" ;|&"
                                               << QStringList{"sh", "-c", "echo; rm -rf ~", ";|&"};
        QTest::newRow("empty quoted argument") << "app \"\" x" << QStringList{"app", "", "x"};
        // %% becomes a single percent sign, while %d and %m vanish together with their arguments
        // and leave no empty strings behind.
        QTest::newRow("percent and deprecated") << "app 100%% %d %m x" << QStringList{"app", "100%", "x"};
        // %i is the one code here that yields two arguments, the --icon option and the icon name.
        QTest::newRow("icon name path") << "app %i %c %k" << QStringList{"app", "--icon", "ed", "Editor", "/e.desktop"};
        QTest::newRow("unterminated quote") << "app \"open" << QStringList{};
        QTest::newRow("unknown code") << "app %z" << QStringList{};
        // %F may become several arguments, so it is accepted only as an argument of its own; glued
        // to "--files=" it makes the whole line malformed.
        QTest::newRow("list inside argument") << "app --files=%F" << QStringList{};
        QTest::newRow("no program") << "   " << QStringList{};
    }

    // A refused line and an empty argument list look the same here, since value_or turns the
    // missing result into the empty list that the malformed rows expect.
    void exec()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, expected);
        DesktopEntry entry;
        entry.exec = exec;
        entry.name = QStringLiteral("Editor");
        entry.iconName = QStringLiteral("ed");
        entry.path = QStringLiteral("/e.desktop");
        const QList<QUrl> targets{QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/c"))};
        const std::optional<QStringList> arguments = desktopentry::expandExec(entry, targets);
        QCOMPARE(arguments.value_or(QStringList{}), expected);
    }

    // With no targets passed, %U and %f must take their whole argument with them. An empty string
    // left in their place would reach the program as a file name.
    void fileCodesWithoutFilesDisappear()
    {
        DesktopEntry entry;
        entry.exec = QStringLiteral("app %U --flag %f");
        QCOMPARE(desktopentry::expandExec(entry).value_or(QStringList{}), (QStringList{"app", "--flag"}));
    }

    void parse()
    {
        // The groups before and after [Desktop Entry] repeat Name and Exec on purpose: a parser
        // that ignored group borders would end up with "Wrong" or "other". In the values, \s
        // stands for a space and \; for a semicolon that does not split the list.
        const QByteArray text = "# comment\n[Other]\nName=Wrong\n[Desktop Entry]\nType=Application\n"
                                "Name=Files\nName[de]=Dateien\nName[de_AT]=Dateien AT\n"
                                "Exec=files\\s%U\nIcon=org.files\nStartupWMClass=Files\nMimeType=inode/directory;a\\;b;\n"
                                "NoDisplay=true\n[Desktop Action new]\nExec=other\n";
        std::optional<DesktopEntry> entry = desktopentry::parse(text, QStringLiteral("de_DE.UTF-8"));
        QVERIFY(entry);
        // There is no Name[de_DE], so the country and the encoding are dropped and Name[de] is
        // used. de_AT has a name of its own, and fr_FR falls back to the plain Name.
        QCOMPARE(entry->name, QStringLiteral("Dateien"));
        QCOMPARE(desktopentry::parse(text, QStringLiteral("de_AT"))->name, QStringLiteral("Dateien AT"));
        QCOMPARE(desktopentry::parse(text, QStringLiteral("fr_FR"))->name, QStringLiteral("Files"));
        QCOMPARE(entry->exec, QStringLiteral("files %U"));
        QCOMPARE(entry->mimeTypes, (QStringList{"inode/directory", "a;b"}));
        QVERIFY(entry->noDisplay && !entry->hidden);
        // Only applications are taken, and keys ahead of any group header do not make an entry.
        QVERIFY(!desktopentry::parse("[Desktop Entry]\nType=Link\nName=x\n"));
        QVERIFY(!desktopentry::parse("Name=x\n"));
    }

    void index()
    {
        TempHome home;
        const QString user = home.filePath(QStringLiteral("user/applications"));
        const QString system = home.filePath(QStringLiteral("system/applications"));
        // editor.desktop and gone.desktop exist in both folders, so the order of the folders
        // decides which file counts.
        write(user + QStringLiteral("/editor.desktop"), entryText("User Editor", "editor"));
        write(user + QStringLiteral("/gone.desktop"), entryText("Gone", "gone", "Hidden=true\n"));
        write(system + QStringLiteral("/editor.desktop"), entryText("System Editor", "editor"));
        write(system + QStringLiteral("/gone.desktop"), entryText("Gone", "gone"));
        // A subfolder becomes part of the identifier with a dash, so kde/term.desktop is known as
        // "kde-term".
        write(system + QStringLiteral("/kde/term.desktop"), entryText("Term", "/usr/bin/konsole", "StartupWMClass=KonsoleWin\n"));
        write(system + QStringLiteral("/org.gnome.Nautilus.desktop"), entryText("Files", "nautilus --new-window", "MimeType=inode/directory;\n"));
        write(system + QStringLiteral("/tool.desktop"), entryText("Tool", "tool", "NoDisplay=true\n"));
        write(system + QStringLiteral("/notes.txt"), "not an entry");

        // Earlier folders win over later ones, hence the user's folder goes first.
        DesktopEntryIndex index({user, system});
        QStringList shown;
        for (const DesktopEntry &entry : index.shown())
            shown << entry.id + QLatin1Char('=') + entry.name;
        // Missing from the list are "gone" (Hidden), "tool" (NoDisplay) and notes.txt, which lacks
        // the .desktop ending. The order expected follows the identifiers, not the names, which
        // would put "Files" first.
        QCOMPARE(shown, (QStringList{"editor=User Editor", "kde-term=Term", "org.gnome.Nautilus=Files"}));
        QVERIFY(!index.byId(QStringLiteral("gone"))); // a Hidden entry deletes the one below it
        QVERIFY(index.byId(QStringLiteral("tool")));  // NoDisplay apps still run
        QCOMPARE(index.byId(QStringLiteral("editor"))->path, user + QStringLiteral("/editor.desktop"));

        // Found through StartupWMClass, since neither the identifier nor the program contains
        // "KonsoleWin". The next line finds an identifier despite the capital O.
        QCOMPARE(index.match(QStringLiteral("KonsoleWin"), {}, {})->id, QStringLiteral("kde-term"));
        QCOMPARE(index.match(QStringLiteral("Org.gnome.Nautilus"), {}, {})->id, QStringLiteral("org.gnome.Nautilus"));
        QCOMPARE(index.match(QStringLiteral("Nautilus"), {}, {})->id, QStringLiteral("org.gnome.Nautilus"));
        // With an unknown class and instance the executable decides, and by file name only:
        // /usr/lib/konsole matches the entry's /usr/bin/konsole.
        QCOMPARE(index.match(QStringLiteral("X"), QStringLiteral("y"), QStringLiteral("/usr/lib/konsole"))->id, QStringLiteral("kde-term"));
        QVERIFY(!index.match(QStringLiteral("X"), QStringLiteral("y"), QStringLiteral("/bin/unknown")));

        // No recorded choice: the first entry declaring the type; then mimeapps.list decides.
        QCOMPARE(index.defaultHandler(QStringLiteral("inode/directory")), QStringLiteral("org.gnome.Nautilus"));
        // An added association does not make tool the default. Of the listed defaults,
        // missing.desktop is not installed and is passed over, so kde-term is chosen although it
        // declares no MimeType itself. The answer given before this file existed must not be kept.
        write(home.filePath(QStringLiteral(".config/mimeapps.list")),
              "[Added Associations]\ninode/directory=tool.desktop\n[Default Applications]\ninode/directory=missing.desktop;kde-term.desktop;\n");
        QCOMPARE(index.defaultHandler(QStringLiteral("inode/directory")), QStringLiteral("kde-term"));

        // A new entry shows without a restart once the folder reports the change.
        const int scans = index.scans();
        write(system + QStringLiteral("/late.desktop"), entryText("Late", "late"));
        // The change notice comes through the event loop, which this macro keeps running while it
        // asks again. The scan count below shows that the repeated questions cost one new scan,
        // not one each.
        QTRY_VERIFY(index.byId(QStringLiteral("late")).has_value());
        QCOMPARE(index.scans(), scans + 1);
        index.shown();
        QCOMPARE(index.scans(), scans + 1); // and is not read again while nothing changes
    }

    void procinfo()
    {
        // The program name in a stat line may itself hold spaces and brackets, here "a) b) (c", so
        // fields can be counted only from the last closing bracket. From there S is field 3, the
        // numbers 1 to 18 are fields 4 to 21, and 4242 is field 22, the start time.
        QCOMPARE(procinfo::startTicks("123 (a) b) (c) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 4242 19 20"),
                 quint64(4242));
        QVERIFY(!procinfo::startTicks("garbage"));
        const qint32 own = qint32(QCoreApplication::applicationPid());
        const std::optional<QDateTime> started = procinfo::startTime(own);
        QVERIFY(started);
        QVERIFY(*started <= QDateTime::currentDateTimeUtc());
        // The bounds catch a wrong conversion from ticks since boot to a date: the start must lie
        // in the past, but less than an hour back.
        QVERIFY(started->secsTo(QDateTime::currentDateTimeUtc()) < 3600);
        // A start time tells a process from a later one with the same identifier, so two readings
        // have to agree exactly.
        QCOMPARE(procinfo::startTime(own), started);
        QCOMPARE(procinfo::executable(own), QCoreApplication::applicationFilePath());
        QVERIFY(!procinfo::startTime(0));
    }
};

// Each test builds its own Scene, so window lists, recorded launches and the child process do not
// carry over from one test to the next.
class LinuxWorkspaceTest final : public QObject {
    Q_OBJECT

    struct Scene {
        // The order of the members matters: `apps` is computed from `home`, and `workspace` works
        // on `windows`, so it must be destroyed before it.
        TempHome home;
        FakeClientWindows windows;
        QString apps = home.filePath(QStringLiteral("apps"));
        std::unique_ptr<LinuxWorkspace> workspace;
        // Launches are appended flat, program first and then its arguments, with no mark between
        // two launches. Tests clear the list when they want to see one launch alone.
        QStringList started;
        qint32 own = qint32(QCoreApplication::applicationPid());
        QProcess child;

        Scene()
        {
            write(apps + QStringLiteral("/editor.desktop"),
                  entryText("Editor", "\"/opt/ed/ed it\" --new %F", "StartupWMClass=EditorWin\n"));
            write(apps + QStringLiteral("/tests.desktop"), entryText("Tests", "tests_platform"));
            // Built only after the entries are written, which is why it is a pointer and not a
            // plain member. The launcher starts nothing; it records the command and reports
            // success for every program but "xdg-open-missing".
            workspace = std::make_unique<LinuxWorkspace>(
                windows, QStringList{apps}, [this](const QString &program, const QStringList &arguments, const QString &) {
                    started << QStringList(program) + arguments;
                    return program != QLatin1String("xdg-open-missing");
                });
            // A second real process, so that two apps have start times in /proc.
            child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
            // Until the child has started its identifier is 0, and the windows that the tests give
            // to it would belong to no process.
            child.waitForStarted();
        }
        ~Scene()
        {
            // Ends the sleep early and waits for it, so no process outlives the test. Where a test
            // has already ended the child, both calls do nothing.
            child.kill();
            child.waitForFinished();
        }
        // Gives 0 once the child has finished, so tests that look at it after its end use the
        // identifier saved in a RunningApp.
        qint32 childPid() const { return qint32(child.processId()); }
    };

private Q_SLOTS:
    void runningApps()
    {
        Scene s;
        // Five windows make two apps: 1 and 4 share the child's process, 3 belongs to this test, 2
        // names no process, and 5 names an identifier expected to be unused.
        s.windows.list = {window(1, s.childPid(), QStringLiteral("EditorWin")), window(2, std::nullopt, QStringLiteral("NoPid")),
                          window(3, s.own, QStringLiteral("Tests_platform"), false), window(4, s.childPid(), QStringLiteral("EditorWin")),
                          window(5, 999999, QStringLiteral("Gone"))};
        s.windows.active = 4;
        const std::vector<RunningApp> apps = s.workspace->runningApplications();
        QCOMPARE(apps.size(), size_t(2)); // no pid: no app; a pid with no process: gone
        QCOMPARE(apps[0].pid, s.childPid());
        QCOMPARE(apps[0].bundleIdentifier, QStringLiteral("editor"));
        QCOMPARE(apps[0].bundlePath, s.apps + QStringLiteral("/editor.desktop"));
        QCOMPARE(apps[0].localizedName, QStringLiteral("Editor"));
        QVERIFY(apps[0].isActive && apps[0].launchDate);
        QCOMPARE(apps[0].activationPolicy, ActivationPolicy::Regular);
        QCOMPARE(apps[1].bundleIdentifier, QStringLiteral("tests")); // matched by its program name
        QCOMPARE(apps[1].activationPolicy, ActivationPolicy::Accessory); // no normal window
        QVERIFY(!apps[1].icon.isNull());
        // Follows from the active window 4, which belongs to the child, though window 1 stands
        // first in the list.
        QCOMPARE(s.workspace->frontmostApplication()->pid, s.childPid());
        QCOMPARE(s.workspace->ownPid(), s.own);

        QVERIFY(!s.workspace->isTerminated(apps[0]));
        // Moving the start back by 60 seconds imitates an identifier that was handed out again:
        // the process with that number is alive, but it is not the one recorded, so the recorded
        // app counts as ended.
        RunningApp reused = apps[0];
        reused.launchDate = reused.launchDate->addSecs(-60); // same identifier, another process
        QVERIFY(s.workspace->isTerminated(reused));
        s.child.kill();
        s.child.waitForFinished();
        QCoreApplication::processEvents(); // /proc is read once per turn of the event loop
        QVERIFY(s.workspace->isTerminated(apps[0]));
    }

    void activateHideAndFrontmostChanges()
    {
        Scene s;
        s.windows.list = {window(1, s.childPid(), QStringLiteral("EditorWin")), window(2, s.childPid(), QStringLiteral("EditorWin")),
                          window(3, s.own, QStringLiteral("Tests"))};
        // Listed from bottom to top, so window 1 is the editor's upper one, with this test's
        // window 3 between its two.
        s.windows.stacking = {2, 3, 1};
        QSignalSpy activated(s.workspace.get(), &Workspace::applicationActivated);
        const RunningApp editor = s.workspace->runningApplications().front();

        QVERIFY(s.workspace->activate(editor));
        QCOMPARE(s.windows.calls, QStringList{"activate 1"}); // the app's topmost window
        // Checked without waiting: the fake reports its new active window during the call, and the
        // signal must follow at once.
        QCOMPARE(activated.size(), 1);
        s.windows.setActive(2); // another window of the same process: no new activation
        QCOMPARE(activated.size(), 1);

        s.windows.calls.clear();
        QVERIFY(s.workspace->hide(editor));
        QCOMPARE(s.windows.calls, (QStringList{"iconify 1", "iconify 2"}));
        // Hidden is a state of the app as a whole, reached when its windows are iconified. It
        // shows both in the direct question and in a freshly read list.
        QVERIFY(s.workspace->isHidden(editor));
        QVERIFY(s.workspace->runningApplications().front().isHidden);
        s.windows.calls.clear();
        QVERIFY(s.workspace->unhide(editor));
        QCOMPARE(s.windows.calls, (QStringList{"activate 1", "activate 2"})); // the most recent one ends in front
        QVERIFY(!s.workspace->isHidden(editor));

        // A window of another process is what makes the second activation; the switch between
        // windows 1 and 2 made none.
        s.windows.setActive(3);
        QCOMPARE(activated.size(), 2);
        QCOMPARE(activated.last().first().value<RunningApp>().pid, s.own);
    }

    void deactivationQuitAndForceQuit()
    {
        Scene s;
        s.windows.list = {window(1, s.childPid(), QStringLiteral("EditorWin")), window(2, s.childPid(), QStringLiteral("EditorWin")),
                          window(3, s.own, QStringLiteral("Tests"))};
        QSignalSpy deactivated(s.workspace.get(), &Workspace::applicationDeactivated);
        s.windows.setActive(1);
        // Nothing was in front before, so the first activation has no app to report as
        // deactivated.
        QCOMPARE(deactivated.size(), 0);
        s.windows.setActive(3); // the editor gives way
        QCOMPARE(deactivated.size(), 1);
        QCOMPARE(deactivated.last().first().value<RunningApp>().pid, s.childPid());
        s.windows.setActive(std::nullopt); // nothing in front
        QCOMPARE(deactivated.size(), 2);
        QCOMPARE(deactivated.last().first().value<RunningApp>().pid, s.own);

        const RunningApp editor = s.workspace->runningApplications().front();
        s.windows.calls.clear();
        // Quitting only asks the windows to close. The process itself runs on, as its state below
        // shows, so a second request fails for lack of windows, not because the app is gone.
        QVERIFY(s.workspace->quit(editor));
        QCOMPARE(s.windows.calls, (QStringList{"close 2", "close 1"})); // top window first
        QVERIFY(!s.workspace->quit(editor)); // no window left to ask

        // Force Quit ends that very process, never one that took its identifier, never this one.
        RunningApp other = editor;
        // Same identifier but a start 60 seconds off: the signal must not be sent, and the child
        // is checked to be still running.
        other.launchDate = other.launchDate->addSecs(-60);
        QVERIFY(!s.workspace->forceQuit(other));
        QCOMPARE(s.child.state(), QProcess::Running);
        RunningApp self = editor;
        self.pid = s.own;
        // Without a start time there is nothing to mismatch, so the refusal has to come from the
        // identifier being this process's own.
        self.launchDate.reset();
        QVERIFY(!s.workspace->forceQuit(self));
        QVERIFY(s.workspace->forceQuit(editor));
        QVERIFY(s.child.waitForFinished(5000));
        // CrashExit is how QProcess reports an end by a signal, so the child was really killed and
        // did not finish its sleep.
        QCOMPARE(s.child.exitStatus(), QProcess::CrashExit);
        QVERIFY(!s.workspace->forceQuit(editor)); // gone
    }

    void openingNeverStartsASecondInstance()
    {
        Scene s;
        const QString editor = s.apps + QStringLiteral("/editor.desktop");
        // The outer optional tells whether the callback has run, the inner one whether it was
        // given an app.
        std::optional<std::optional<RunningApp>> completed;
        QVERIFY(s.workspace->openApplication(editor, [&](std::optional<RunningApp> app) { completed = app; }));
        // The quoted program path keeps its space, and %F disappears because no file was passed.
        QCOMPARE(s.started, (QStringList{"/opt/ed/ed it", "--new"}));
        // No window of the editor ever appears in the fake list, so the callback still has to
        // come, with no app in it.
        QTRY_VERIFY(completed.has_value());
        QVERIFY(!completed->has_value());

        s.started.clear();
        completed.reset();
        s.windows.list = {window(7, s.childPid(), QStringLiteral("EditorWin"))};
        // The extra "/./" makes the path differ as text from the one the index knows. It must
        // still be taken for the same entry, or a second instance would be started.
        QVERIFY(s.workspace->openApplication(s.apps + QStringLiteral("/./editor.desktop"),
                                             [&](std::optional<RunningApp> app) { completed = app; }));
        QVERIFY(s.started.isEmpty());
        QCOMPARE(s.windows.calls, QStringList{"activate 7"});
        QTRY_VERIFY(completed.has_value());
        QCOMPARE((*completed)->pid, s.childPid());

        // An entry that does not exist is refused at once. The empty callback given here and below
        // is allowed.
        QVERIFY(!s.workspace->openApplication(s.apps + QStringLiteral("/missing.desktop"), {}));
        write(s.apps + QStringLiteral("/top.desktop"), entryText("Top", "top -d 1", "Terminal=true\n"));
        s.started.clear();
        QVERIFY(s.workspace->openApplication(s.apps + QStringLiteral("/top.desktop"), {}));
        // Terminal=true puts the terminal program and -e in front of the entry's own command,
        // whose arguments stay separate.
        QCOMPARE(s.started, (QStringList{"x-terminal-emulator", "-e", "top", "-d", "1"}));
        QVERIFY(s.workspace->open(QUrl(QStringLiteral("https://example.com/a b"))));
        QCOMPARE(s.started.last(), QStringLiteral("https://example.com/a%20b"));
        QCOMPARE(s.started.size(), 7); // xdg-open and its one argument after the terminal program
    }

    // The Trash opens on a home where nothing was ever trashed: its folders are made, private, first.
    void trashOpensBeforeAnythingWasTrashed()
    {
        Scene s;
        const QString trash = s.home.filePath(QStringLiteral(".local/share/Trash"));
        // Gives the permission bits including set-user-ID, set-group-ID and sticky, or -1 when the
        // path cannot be read, which equals no real mode.
        const auto mode = [](const QString &path) {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        QVERIFY(!QFileInfo::exists(trash));
        // trashPath() names the "files" folder inside the Trash, yet opening it has to make the
        // Trash folder itself and "info" beside it as well.
        QVERIFY(s.workspace->open(QUrl::fromLocalFile(s.workspace->trashPath())));
        QCOMPARE(s.started, (QStringList{"xdg-open", QUrl::fromLocalFile(trash + "/files").toString(QUrl::FullyEncoded)}));
        for (const QString &folder : {trash, trash + "/files", trash + "/info"})
            QCOMPARE(mode(folder), 0700);

        // Folders that are there keep their mode; one missing beside them is made.
        QVERIFY(QFile::setPermissions(trash, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        // rmdir removes only an empty folder, which "info" is, since nothing was trashed.
        QVERIFY(QDir(trash).rmdir(QStringLiteral("info")));
        // The trailing slash must not keep the path from being recognised as the Trash, or "info"
        // would not be made again.
        QVERIFY(s.workspace->open(QUrl::fromLocalFile(trash + "/files/")));
        // The 0755 set above is not tightened back to 0700; only the folder made anew gets the
        // private mode.
        QCOMPARE(mode(trash), 0755);
        QCOMPARE(mode(trash + "/info"), 0700);

        // A file where a folder goes: nothing opens.
        QVERIFY(QDir(trash).rmdir(QStringLiteral("info")));
        // A plain file now holds the name "info", so the folder cannot be made, and the launcher
        // must not even be called.
        write(trash + "/info", "not a folder");
        s.started.clear();
        QVERIFY(!s.workspace->open(QUrl::fromLocalFile(s.workspace->trashPath())));
        QVERIFY(s.started.isEmpty());
        // Any other folder opens as it is, made by nobody.
        QVERIFY(s.workspace->open(QUrl::fromLocalFile(s.home.filePath(QStringLiteral("missing")))));
        QVERIFY(!QFileInfo::exists(s.home.filePath(QStringLiteral("missing"))));
    }

    // The desktop entry that the run script installs names an icon that the icon theme finds and can draw.
    void ownEntryIconIsFound()
    {
        TempHome home;
        QProcess install;
        // Runs the real script, with /bin/true as its argument. Its output is looked for below the
        // temporary home, which has to exist before the script starts.
        install.start(QStringLiteral("bash"), {QStringLiteral(ONDREL_SOURCE_DIR "/scripts/install-desktop-entry"),
                                               QStringLiteral("/bin/true")});
        QVERIFY(install.waitForFinished(60000));
        QCOMPARE(install.exitCode(), 0);
        const QString apps = home.filePath(QStringLiteral(".local/share/applications"));
        // The icon folders as a process that starts in this home finds them (earlier tests' homes set them).
        const QStringList searchPaths = QIcon::themeSearchPaths();
        // The search paths belong to the whole process, and a failing QVERIFY returns early, so a
        // scope guard puts them back on every way out.
        const auto restore = qScopeGuard([&] { QIcon::setThemeSearchPaths(searchPaths); });
        QIcon::setThemeSearchPaths({});
        FakeClientWindows windows;
        LinuxWorkspace workspace(windows, {apps}, [](const QString &, const QStringList &, const QString &) { return true; });
        const std::optional<DesktopEntry> entry = workspace.entryAt(apps + QStringLiteral("/app.ondrel.Ondrel.desktop"));
        QVERIFY(entry);
        const QIcon icon = iconlookup::named(entry->iconName, {});
        QVERIFY(!icon.isNull());
        const QImage picture = icon.pixmap(64).toImage();
        // An icon can be non-null and still draw nothing, so the middle pixel, (32, 32) in a 64 by
        // 64 picture, must not be fully transparent.
        QVERIFY(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)) > 0);
    }

    void namesIconsAndPlaces()
    {
        Scene s;
        QCOMPARE(s.workspace->displayName(s.apps + QStringLiteral("/editor.desktop")), QStringLiteral("Editor"));
        // The folder does not exist and its path ends in a slash; the name still is the last part,
        // "Docs", not an empty string. The root has no last part and is shown as "/".
        QCOMPARE(s.workspace->displayName(s.home.filePath(QStringLiteral("Docs/"))), QStringLiteral("Docs"));
        QCOMPARE(s.workspace->displayName(QStringLiteral("/")), QStringLiteral("/"));
        // A path with nothing behind it still gets an icon, so callers need not handle a null one
        // here.
        QVERIFY(!s.workspace->iconForFile(s.home.filePath(QStringLiteral("missing"))).isNull());
        QVERIFY(!s.workspace->iconForFile(s.apps).isNull());
        // The generic icons come from the installed icon theme, as on a desktop, even where none is chosen.
        QVERIFY(s.workspace->iconForFile(s.apps).cacheKey() != iconlookup::genericFile(true).cacheKey());
        QVERIFY(!iconlookup::theme({QStringLiteral("user-trash")}).isNull());
        QVERIFY(!iconlookup::theme({QStringLiteral("application-x-executable")}).isNull());
        QVERIFY(!s.workspace->iconForFile(s.apps + QStringLiteral("/editor.desktop")).isNull());
        QCOMPARE(s.workspace->trashPath(), s.home.filePath(QStringLiteral(".local/share/Trash/files")));
        QCOMPARE(s.workspace->pathForApplication(QStringLiteral("editor")), s.apps + QStringLiteral("/editor.desktop"));
        // Just the two entries that Scene writes, editor and tests; nothing installed on the
        // machine itself is counted.
        QCOMPARE(s.workspace->installedApplications().size(), size_t(2));
    }
};

// Both classes use Q_OBJECT inside a .cpp file, so the generated .moc has to be included here,
// after their definitions.
ONDREL_TEST(DesktopEntryTest)
ONDREL_TEST(LinuxWorkspaceTest)
#include "tst_workspace.moc"
