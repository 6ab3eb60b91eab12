/*
 * Checks stored settings end to end: values go in through Preferences, land in a property-list
 * file in the user's configuration folder, and are read back from it. Tests that touch the disk
 * make a TempHome first, so their paths resolve inside a scratch home. Preferences::resetAll()
 * then drops the in-memory copy, so that the next standard() shows what the file really holds.
 * Edits by other processes come from a helper program, and some files are written by hand to stand
 * for other tools, torn writes and damage.
 */
#include "platform/paths.h"
#include "platform/plist.h"
#include "platform/preferences.h"
#include "temphome.h"
#include "testrunner.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::Preferences;

// Slots ending in _data supply rows to the slot of the same name. The two helpers sit outside the
// slots section because QtTest runs private slots as tests.
class PreferencesTest : public QObject {
    Q_OBJECT

private:
    // Runs the helper that sets `key` in `domain`; as the unprivileged user `nobody` when the tests run as
    // root, for whom no file is unreadable. Exit status, or -1 when it did not end within ten seconds.
    static int helperSet(const QString &domain, const QString &key, bool unprivileged = false)
    {
        QProcess helper;
        // Root passes permission checks, so the drop is needed there. It happens in the child
        // between fork and exec, and the test process keeps its own rights.
        if (unprivileged && ::geteuid() == 0)
            helper.setChildProcessModifier([] {
                // The group goes first: after setuid the process may no longer change it. A failed
                // drop ends the child with 3, which a caller expecting 1 sees as a failure.
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(3);
            });
        helper.start(QStringLiteral(PREFS_HELPER), {QStringLiteral("set"), domain, key, QStringLiteral("new")});
        // The second wait collects the killed child before the QProcess goes out of scope.
        if (!helper.waitForFinished(10000)) {
            helper.kill();
            helper.waitForFinished();
            return -1;
        }
        // exitCode() means something only after a normal exit, so a crash is reported as -1 too.
        return helper.exitStatus() == QProcess::NormalExit ? helper.exitCode() : -1;
    }

    // Writes raw bytes past Preferences, making the parent folders that a new home lacks. A
    // QVERIFY that fails here returns from this helper alone: the test is marked failed but its
    // next lines still run. The bytes are flushed when the local QFile closes at the end.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private Q_SLOTS:
    // Each row gives a value and the type it must have once read from the file, which is not
    // always the type that went in.
    void typesSurviveARoundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::newRow("bool") << QVariant(true) << int(QMetaType::Bool);
        // Integers come back 64 bits wide: int -42 is read as qlonglong -42.
        QTest::newRow("int normalised") << QVariant(int(-42)) << int(QMetaType::LongLong);
        QTest::newRow("large integer") << QVariant(qlonglong(1) << 40) << int(QMetaType::LongLong);
        QTest::newRow("real") << QVariant(280.5) << int(QMetaType::Double);
        // 640.0 has no fraction, so its text could pass for an integer; it must still be read as a
        // double.
        QTest::newRow("whole real stays real") << QVariant(640.0) << int(QMetaType::Double);
        QTest::newRow("string with markup") << QVariant(QStringLiteral("<a & \"b\"> ⌥Space")) << int(QMetaType::QString);
        QTest::newRow("empty string") << QVariant(QString()) << int(QMetaType::QString);
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end at once.
        QTest::newRow("data") << QVariant(QByteArray("\x00\x01\xff", 3)) << int(QMetaType::QByteArray);
        QTest::newRow("date")
            << QVariant(QDateTime(QDate(2026, 12, 16), QTime(7, 45, 5), Qt::UTC)) << int(QMetaType::QDateTime);
        QTest::newRow("array") << QVariant(QVariantList{1, QStringLiteral("two"), false}) << int(QMetaType::QVariantList);
        // The file has one kind of array, so a QStringList returns as a QVariantList of strings.
        QTest::newRow("string list") << QVariant(QStringList{QStringLiteral("de")}) << int(QMetaType::QVariantList);
        QTest::newRow("nested dictionary")
            << QVariant(QVariantMap{{QStringLiteral("kind"), QStringLiteral("collection")},
                                    {QStringLiteral("members"), QVariantList{QVariantMap{{QStringLiteral("n"), 1}}}}})
            << int(QMetaType::QVariantMap);
    }

    void typesSurviveARoundTrip()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        TempHome home;
        Preferences::standard().set(QStringLiteral("key"), value);
        Preferences::resetAll(); // forget the in-memory copy: read the file back
        const QVariant read = Preferences::standard().object(QStringLiteral("key"));
        // The type is checked on its own because QVariant compares numbers by value: an integer
        // 640 would equal the double 640.0 in the next check.
        QCOMPARE(read.metaType().id(), type);
        // Compared with the normalized form, as the int and string-list rows change type on the
        // way.
        QCOMPARE(read, Preferences::normalized(value));
    }

    // Values that the file format cannot hold as they are: each reads back as its nearest form, and the
    // rest of the domain with it.
    void awkwardValuesReadBack_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("readBack"); // invalid: nothing stored
        const QString replacement(QChar::ReplacementCharacter);
        // XML readers turn a bare \r or \r\n into \n, so unescaped this would come back as
        // "a\nb\nc\n".
        QTest::newRow("carriage returns") << QVariant(QStringLiteral("a\r\nb\rc\r")) << QVariant(QStringLiteral("a\r\nb\rc\r"));
        QTest::newRow("tab and line feed") << QVariant(QStringLiteral("\ta\n")) << QVariant(QStringLiteral("\ta\n"));
        // Half a surrogate pair has no UTF-8 form. It becomes one replacement character and its
        // neighbour x stays.
        QTest::newRow("lone high surrogate") << QVariant(QString(QChar(0xD83D)) + u'x')
                                             << QVariant(replacement + u'x');
        QTest::newRow("lone low surrogate") << QVariant(QStringLiteral("x") + QChar(0xDE00))
                                            << QVariant(QStringLiteral("x") + replacement);
        QTest::newRow("surrogate pair") << QVariant(QStringLiteral("😀")) << QVariant(QStringLiteral("😀"));
        // XML 1.0 forbids these controls even as character references. Each becomes one
        // replacement character, so the five-character string stays five long.
        QTest::newRow("controls") << QVariant(QStringLiteral("a") + QChar(0) + u'b' + QChar(1) + QChar(0x1F))
                                  << QVariant(u'a' + replacement + u'b' + replacement + replacement);
        QTest::newRow("non-characters") << QVariant(QString(QChar(0xFFFE)) + QChar(0xFFFF)) << QVariant(replacement + replacement);
        // Dates outside years 1 to 9999 are clamped to the nearest end: this one to the last
        // second of 9999, the next row to the first second of year 1.
        QTest::newRow("date past year 9999")
            << QVariant(QDateTime(QDate(12000, 1, 1), QTime(0, 0), Qt::UTC))
            << QVariant(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC));
        QTest::newRow("date before year 1")
            << QVariant(QDateTime(QDate(-44, 3, 15), QTime(12, 0), Qt::UTC))
            << QVariant(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
        QTest::newRow("invalid date") << QVariant(QDateTime()) << QVariant();
        // 2^64-1 does not fit a signed 64-bit integer and stays unsigned, while the 7 in the next
        // row fits and comes back signed.
        QTest::newRow("largest unsigned") << QVariant(std::numeric_limits<quint64>::max())
                                          << QVariant(std::numeric_limits<quint64>::max());
        QTest::newRow("small unsigned") << QVariant(quint64(7)) << QVariant(qlonglong(7));
        // -2^63 has no positive counterpart in 64 bits, so reading the digits first and negating
        // afterwards would overflow.
        QTest::newRow("smallest integer") << QVariant(std::numeric_limits<qint64>::min())
                                          << QVariant(std::numeric_limits<qint64>::min());
        QTest::newRow("infinity") << QVariant(-std::numeric_limits<double>::infinity())
                                  << QVariant(-std::numeric_limits<double>::infinity());
        // Wraps an empty list 600 times. The value must be dropped as a whole when set: written
        // out, it would make the file unreadable and take the other keys with it.
        QVariant deep = QVariantList{};
        for (int i = 0; i < 600; ++i)
            deep = QVariantList{deep};
        QTest::newRow("nested past the reader's depth") << deep << QVariant();
    }

    void awkwardValuesReadBack()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, readBack);
        TempHome home;
        // A harmless neighbour, to show that an awkward value does not cost the rest of the file.
        Preferences::standard().set(QStringLiteral("other"), QStringLiteral("kept"));
        Preferences::standard().set(QStringLiteral("key"), value);
        // The value is already in its final form before any reload, so callers see the same thing
        // before and after a restart.
        QCOMPARE(Preferences::standard().storedObject(QStringLiteral("key")), readBack);
        Preferences::resetAll(); // read the file back
        Preferences &prefs = Preferences::standard();
        QVERIFY(prefs.exists());
        QCOMPARE(prefs.string(QStringLiteral("other")), QStringLiteral("kept"));
        const QVariant read = prefs.storedObject(QStringLiteral("key"));
        QCOMPARE(read.metaType().id(), readBack.metaType().id());
        QCOMPARE(read, readBack);
        // A file that cannot be parsed is set aside under this suffix on the next save, so its
        // absence shows that none was found broken.
        QVERIFY(!QFile::exists(prefs.filePath() + QStringLiteral(".bad")));
    }

    void awkwardKeysAndValuesTheWriterCannotTake()
    {
        // Whatever the tree, what the writer writes its reader takes back.
        QVariantMap tree{{QString(QChar(0xDC00)) + u'\r', 1},
                         {QStringLiteral("point"), QVariant(QPoint(1, 2))},
                         {QStringLiteral("list"), QVariantList{QVariant(QPoint(1, 2)), 3}},
                         {QStringLiteral("date"), QDateTime()}};
        // Goes straight to the plist writer, without the normalizing that Preferences does, so the
        // writer has to cope by itself.
        const std::optional<QVariant> read = platform::plist::read(platform::plist::write(tree));
        QVERIFY(read);
        const QVariantMap map = read->toMap();
        // The point and the invalid date have no plist form and lose their keys. In the odd key
        // the lone surrogate is replaced and the \r survives; it sorts last because U+FFFD comes
        // after the letter l.
        QCOMPARE(map.keys(), (QStringList{QStringLiteral("list"), QString(QChar::ReplacementCharacter) + u'\r'}));
        // The point is left out of the list as well, and 3 moves up to become its only element.
        QCOMPARE(map.value(QStringLiteral("list")), QVariant(QVariantList{qlonglong(3)}));
    }

    void integersOtherToolsWrite()
    {
        TempHome home;
        // 18446744073709551615 is 2^64-1, one more bit than a signed integer holds.
        writeFile(Preferences::standard().filePath(),
                  "<plist version=\"1.0\"><dict><key>big</key><integer>18446744073709551615</integer>"
                  "<key>other</key><integer>5</integer></dict></plist>");
        Preferences &prefs = Preferences::standard();
        QVERIFY(prefs.exists());
        QCOMPARE(prefs.integer(QStringLiteral("other")), 5);
        QCOMPARE(prefs.storedObject(QStringLiteral("big")), QVariant(std::numeric_limits<quint64>::max()));
        // The signed getter saturates at 2^63-1; a plain cast would give -1.
        QCOMPARE(prefs.integer(QStringLiteral("big")), std::numeric_limits<qint64>::max());
        QCOMPARE(prefs.real(QStringLiteral("big")), 18446744073709551615.0);
        // An edit keeps it as it was.
        prefs.set(QStringLiteral("other"), 6);
        Preferences::resetAll();
        QCOMPARE(Preferences::standard().storedObject(QStringLiteral("big")), QVariant(std::numeric_limits<quint64>::max()));
    }

    // Pins the path and the XML text itself. The round-trip tests would also pass with a different
    // format, as long as writer and reader agreed on it.
    void fileIsAReadablePropertyList()
    {
        TempHome home;
        Preferences::standard().set(QStringLiteral("windowLayout"), QStringLiteral("column"));
        const QString path = home.filePath(QStringLiteral(".config/ondrel/Preferences/app.ondrel.Ondrel.plist"));
        QCOMPARE(Preferences::standard().filePath(), path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray xml = file.readAll();
        QVERIFY(xml.contains("<plist version=\"1.0\">"));
        QVERIFY(xml.contains("<key>windowLayout</key>"));
        QVERIFY(xml.contains("<string>column</string>"));
    }

    void readsAPropertyListWrittenByHand()
    {
        TempHome home;
        // The domain is first asked for before its file is there, so the reads below have to find
        // a file that arrived afterwards.
        writeFile(Preferences::domain(QStringLiteral("app.vesk.prototype")).filePath(),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>hideDock</key><true/><key>previewSize</key><real>300</real>"
                  "<key>mouseButton</key><integer>3</integer><key>pinnedApps</key><array><string>/a</string></array>"
                  "</dict></plist>");
        Preferences &other = Preferences::domain(QStringLiteral("app.vesk.prototype"));
        QVERIFY(other.exists());
        QCOMPARE(other.boolValue(QStringLiteral("hideDock")), true);
        QCOMPARE(other.real(QStringLiteral("previewSize")), 300.0);
        QCOMPARE(other.integer(QStringLiteral("mouseButton")), 3);
        QCOMPARE(other.stringArray(QStringLiteral("pinnedApps")), QStringList{QStringLiteral("/a")});
    }

    void typedGettersFallBack()
    {
        TempHome home;
        Preferences &prefs = Preferences::standard();
        prefs.set(QStringLiteral("text"), QStringLiteral("hello"));
        prefs.set(QStringLiteral("mixed"), QVariantList{QStringLiteral("a"), 1});
        QCOMPARE(prefs.boolValue(QStringLiteral("missing")), false);
        QCOMPARE(prefs.integer(QStringLiteral("missing")), 0);
        QCOMPARE(prefs.real(QStringLiteral("missing")), 0.0);
        // Text has a way to say "no value", an empty optional, where the scalar getters give false
        // or zero.
        QVERIFY(!prefs.string(QStringLiteral("missing")));
        QCOMPARE(prefs.integer(QStringLiteral("text")), 0);
        // Converting 1e300 or NaN to an integer is undefined in C++, so the getter must check the
        // range first: too large gives the maximum, NaN gives 0.
        prefs.set(QStringLiteral("huge"), 1e300);
        prefs.set(QStringLiteral("nan"), std::nan(""));
        QCOMPARE(prefs.integer(QStringLiteral("huge")), std::numeric_limits<qint64>::max());
        QCOMPARE(prefs.integer(QStringLiteral("nan")), 0);
        QCOMPARE(prefs.integer(QStringLiteral("real")), 0);
        QVERIFY(!prefs.dictionary(QStringLiteral("text")));
        // A string array is all or nothing: the integer 1 among the strings makes the whole
        // request fail, though array() still returns both elements.
        QVERIFY(!prefs.stringArray(QStringLiteral("mixed")));
        QCOMPARE(prefs.array(QStringLiteral("mixed"))->size(), 2);
    }

    void registeredDefaultsAreNotStored()
    {
        TempHome home;
        Preferences &prefs = Preferences::standard();
        prefs.registerDefaults({{QStringLiteral("showPlaces"), true}, {QStringLiteral("previewSize"), 280.0}});
        QCOMPARE(prefs.boolValue(QStringLiteral("showPlaces")), true);
        // A registered default answers the typed getters but not the stored ones, and so does not
        // reach the file.
        QVERIFY(!prefs.storedObject(QStringLiteral("showPlaces")).isValid());
        QVERIFY(!prefs.storedDictionary().contains(QStringLiteral("showPlaces")));
        // A stored false must win over the registered true; an absent value and a false one are
        // different things.
        prefs.set(QStringLiteral("showPlaces"), false);
        QCOMPARE(prefs.boolValue(QStringLiteral("showPlaces")), false);
        prefs.remove(QStringLiteral("showPlaces"));
        QCOMPARE(prefs.boolValue(QStringLiteral("showPlaces")), true); // the registered value shows again
        QVERIFY(!prefs.hasStoredValue(QStringLiteral("showPlaces")));
    }

    void readingInsideAnEditDoesNotBlock()
    {
        TempHome home;
        Preferences &prefs = Preferences::standard();
        prefs.set(QStringLiteral("a"), 1);
        // Starts at a value the getter cannot give here, so a callback that did not run would
        // show.
        qint64 seen = -1;
        // The getter is called on the object being edited. If it waited for a lock the edit holds,
        // this would hang. It sees the value from before the edit, 1, and the 2 put into the map
        // shows once the edit is done.
        QVERIFY(prefs.edit([&](QVariantMap &values) {
            seen = prefs.integer(QStringLiteral("a"));
            values[QStringLiteral("a")] = seen + 1;
        }));
        QCOMPARE(seen, 1);
        QCOMPARE(prefs.integer(QStringLiteral("a")), 2);
    }

    void changeSignalNamesTheKeys()
    {
        TempHome home;
        Preferences &prefs = Preferences::standard();
        QSignalSpy spy(&prefs, &Preferences::changed);
        prefs.set(QStringLiteral("a"), 1);
        prefs.set(QStringLiteral("a"), 1); // no change, no signal
        prefs.remove(QStringLiteral("a"));
        // Three calls make two signals: one for the new key, one for its removal.
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).toStringList(), QStringList{QStringLiteral("a")});
    }

    void corruptFileReadsEmptyAndIsSetAside()
    {
        TempHome home;
        Preferences &prefs = Preferences::standard();
        // Cut off inside a key, so no part of it can be taken as a complete document.
        const QByteArray garbage = "<plist><dict><key>half";
        writeFile(prefs.filePath(), garbage);
        // The file is on disk, yet exists() is false: it answers whether there are readable
        // preferences.
        QVERIFY(!prefs.exists());
        QVERIFY(prefs.storedDictionary().isEmpty());
        // The first save must move the damaged file aside before writing its own, so the user's
        // old bytes can still be recovered.
        prefs.set(QStringLiteral("apps"), QStringLiteral("openOnly"));
        QFile aside(prefs.filePath() + QStringLiteral(".bad"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), garbage);
        Preferences::resetAll();
        QCOMPARE(Preferences::standard().string(QStringLiteral("apps")), QStringLiteral("openOnly"));
    }

    // Another writer rewrites the file in place while this one edits it: an edit that meets part of a file
    // waits for the rest instead of setting the whole aside and keeping only its own key. The rest is written
    // once the edit has read the part, however slowly either side runs.
    void fileWrittenInPlaceMeanwhileLosesNothing()
    {
        TempHome home;
        Preferences &prefs = Preferences::standard();
        // 200 values of 100 characters make the file over 20,000 bytes, so even the cut at 0.999
        // leaves off 20 bytes or more.
        QVERIFY(prefs.edit([](QVariantMap &values) {
            for (int i = 0; i < 200; ++i)
                values.insert(QStringLiteral("key%1").arg(i), QString(100, QLatin1Char('a' + i % 26)));
        }));
        const QString path = prefs.filePath();
        const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
        // Non-blocking, so that the loop that drains old events ends when none are left.
        const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        QVERIFY(watch >= 0);
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        // Watches the folder, because a watch on the file would stay with the old inode if a save
        // put a new file in its place. IN_CLOSE_NOWRITE reports closes of files opened for
        // reading, so this test's write descriptor does not set it off.
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(QFileInfo(path).path()).constData(), IN_CLOSE_NOWRITE) >= 0);
        // Whether someone closed the file after reading it, waiting up to ten seconds.
        const auto readMeanwhile = [&] {
            alignas(inotify_event) char buffer[4096];
            QDeadlineTimer deadline(10000);
            while (!deadline.hasExpired()) {
                pollfd ready{watch, POLLIN, 0};
                // Waits in steps of at most 100 ms; a timeout or an interrupted call goes back to
                // the deadline check.
                if (::poll(&ready, 1, int(std::min<qint64>(deadline.remainingTime(), 100))) <= 0)
                    continue;
                const ssize_t got = ::read(watch, buffer, sizeof buffer);
                // One read can return several events of different lengths. A failed read gives -1
                // and skips the loop.
                for (ssize_t at = 0; at < got;) {
                    const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                    // Events about the folder itself carry no name. Names are padded with zero
                    // bytes, which the C-string comparison stops at.
                    if (event->len && name == event->name)
                        return true;
                    at += ssize_t(sizeof(inotify_event) + event->len);
                }
            }
            return false;
        };

        int edits = 0;
        // The edit meets an empty file, then a tenth, then half, then one that lacks just its
        // tail.
        for (const double part : {0.0, 0.1, 0.5, 0.999}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Read anew each round, since the edit of the round before changed the file.
            const QByteArray whole = file.readAll();
            file.close();
            // Truncates the same inode, as a writer that does not save through a new file would.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            QVERIFY(fd >= 0);
            const auto cut = ssize_t(double(whole.size()) * part);
            QCOMPARE(::write(fd, whole.constData(), size_t(cut)), cut);
            for (char buffer[4096]; ::read(watch, buffer, sizeof buffer) > 0;) // this test's own read counts for nothing
                ;
            bool edited = false;
            // Runs in its own thread because it waits for the rest of the file, which this thread
            // has yet to write. The counter and the flag are read here only after join(), so they
            // need no lock.
            std::thread edit([&] { edited = prefs.edit([&](QVariantMap &values) { values.insert(QStringLiteral("edits"), ++edits); }); });
            const bool seen = readMeanwhile();
            // Results are kept and checked after join(): a QVERIFY returning earlier would destroy
            // a running std::thread, which ends the whole program. The descriptor still stands at
            // the cut, so this write adds exactly the missing end.
            const bool rest = ::write(fd, whole.constData() + cut, size_t(whole.size() - cut)) == whole.size() - cut;
            ::close(fd);
            edit.join();
            QVERIFY2(seen, "the edit never read the file");
            QVERIFY(rest);
            QVERIFY(edited);
        }

        Preferences::resetAll();
        const QVariantMap stored = Preferences::standard().storedDictionary();
        for (int i = 0; i < 200; ++i)
            QVERIFY2(stored.contains(QStringLiteral("key%1").arg(i)), qPrintable(QStringLiteral("key%1 lost").arg(i)));
        // Compared with the counter, which has counted through all four rounds, so an edit lost in
        // any of them shows.
        QCOMPARE(stored.value(QStringLiteral("edits")).toInt(), edits);
        QVERIFY(!QFile::exists(path + QStringLiteral(".bad")));
    }

    void unreadableFileIsNeverWrittenOver()
    {
        TempHome home;
        Preferences &prefs = Preferences::standard();
        prefs.set(QStringLiteral("a"), 1);
        prefs.set(QStringLiteral("b"), QStringLiteral("kept"));
        const QString path = prefs.filePath();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        // Write-only to its owner. Under root the owner becomes `nobody`, who also owns the folder and
        // walks the path to it.
        if (::geteuid() == 0) {
            // Climbs from the preferences folder up to the home, opening each folder to be walked
            // through by others.
            for (QDir dir(QFileInfo(path).absolutePath()); dir.absolutePath().startsWith(home.path()); dir.cdUp())
                QVERIFY(::chmod(QFile::encodeName(dir.absolutePath()).constData(), 0755) == 0);
            // The folder changes owner too, so the helper could replace the file. A refusal then
            // comes from the failed read and not from a folder it may not write to.
            for (const QString &owned : {QFileInfo(path).absolutePath(), path})
                QVERIFY(::chown(QFile::encodeName(owned).constData(), 65534, 65534) == 0);
        }
        // Mode 0200 is the dangerous case: opening for writing works while reading fails, so code
        // that took "unreadable" for "empty" would wipe the file.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0200) == 0);

        // 1 is distinct from -1, a crash or timeout, and from 3, rights that could not be dropped.
        QCOMPARE(helperSet(prefs.name(), QStringLiteral("c"), true), 1);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void fifoIsNeverOpenedForABlockingRead()
    {
        TempHome home;
        Preferences &prefs = Preferences::standard();
        QVERIFY(QDir().mkpath(platform::paths::preferences()));
        // Opening a FIFO for reading normally blocks until a writer appears, and here none comes.
        QVERIFY(::mkfifo(QFile::encodeName(prefs.filePath()).constData(), 0600) == 0);
        // In a second process first, so that a read that blocks fails the test instead of hanging it.
        QCOMPARE(helperSet(prefs.name(), QStringLiteral("c")), 1);
        QVERIFY(!prefs.exists());
        QVERIFY(prefs.storedDictionary().isEmpty());
        QVERIFY(!prefs.edit([](QVariantMap &values) { values.insert(QStringLiteral("c"), 1); }));
        // The failed edit must also leave the FIFO in place, not swap it for a regular file.
        QVERIFY(QFileInfo(prefs.filePath()).exists() && !QFileInfo(prefs.filePath()).isFile());
    }

    void malformedDocumentsAreRejected_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("not xml") << QByteArray("hello");
        QTest::newRow("unknown element") << QByteArray("<plist><dict><key>a</key><float>1</float></dict></plist>");
        QTest::newRow("bad integer") << QByteArray("<plist><dict><key>a</key><integer>x</integer></dict></plist>");
        QTest::newRow("key without value") << QByteArray("<plist><dict><key>a</key></dict></plist>");
        QTest::newRow("trailing value") << QByteArray("<plist><dict/><dict/></plist>");
        QTest::newRow("deep nesting") << QByteArray("<plist>") + QByteArray("<array>").repeated(2000) + "</plist>";
    }

    void malformedDocumentsAreRejected()
    {
        QFETCH(QByteArray, xml);
        // One fault rejects the whole document; no partial tree is returned.
        QVERIFY(!platform::plist::read(xml));
    }

    void syncSeesAnotherProcessWrite()
    {
        TempHome home;
        Preferences &prefs = Preferences::standard();
        // Puts a value in memory first, so there is an old copy that sync() has to replace.
        prefs.set(QStringLiteral("apps"), QStringLiteral("dockAndOpen"));
        QProcess helper;
        helper.start(QStringLiteral(PREFS_HELPER),
                     {QStringLiteral("set"), prefs.name(), QStringLiteral("apps"), QStringLiteral("openOnly")});
        QVERIFY(helper.waitForFinished(30000));
        QCOMPARE(helper.exitCode(), 0);
        prefs.sync();
        QCOMPARE(prefs.string(QStringLiteral("apps")), QStringLiteral("openOnly"));
    }

    void lockedEditsFromTwoProcessesLoseNothing()
    {
        TempHome home;
        const QString domain = QStringLiteral("app.ondrel.Ondrel");
        const QStringList args{QStringLiteral("increment"), domain, QStringLiteral("count"), QStringLiteral("500")};
        QProcess first, second;
        // Both are started before either is waited for, so that their edits can overlap.
        first.start(QStringLiteral(PREFS_HELPER), args);
        second.start(QStringLiteral(PREFS_HELPER), args);
        QVERIFY(first.waitForFinished(120000));
        QVERIFY(second.waitForFinished(120000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);
        Preferences::standard().sync();
        // Twice 500 increments. If both processes read 41 and both wrote 42, one step would be
        // lost and the sum would fall short, so the lock must span the read and the write.
        QCOMPARE(Preferences::standard().integer(QStringLiteral("count")), 1000);
    }

    void domainNamesStayInsideTheFolder()
    {
        TempHome home;
        // Used as it stands, this name would lead two folders up from .config/ondrel/Preferences,
        // into .config.
        const QString path = Preferences::domain(QStringLiteral("../../escape")).filePath();
        QVERIFY(QFileInfo(path).absolutePath() == QDir(platform::paths::preferences()).absolutePath());
    }
};

ONDREL_TEST(PreferencesTest)
#include "tst_preferences.moc"
