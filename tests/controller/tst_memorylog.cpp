// The memory log's line format and file handling, the footprint figures, and the desktop appearance read
// without waiting.
#include "temphome.h"
#include "testrunner.h"

#include "controller/desktopappearance.h"
#include "controller/memorylog.h"
#include "platform/fake/fakedesktopsettings.h"

#include <QFile>
#include <QTest>

class MemoryLogTest final : public QObject {
    Q_OBJECT

private slots:
    void lineFormat_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("label");
        QTest::addColumn<quint64>("current");
        QTest::addColumn<quint64>("peak");
        QTest::addColumn<QString>("line");
        // The time fills seven columns, the label is padded to 28 and the figures take at least
        // four. Bytes come out as whole MB: 150 MB and 5 bytes show as 150, and a peak of 2048
        // bytes as 0.
        QTest::newRow("short label") << 0.004 << QStringLiteral("opened") << quint64(150) * 1048576 + 5 << quint64(2048) << QStringLiteral("   0.00  opened                        150 MB  peak    0 MB\n");
        // The widths are minimums: a label of 32 characters and figures of five digits push the
        // line wider, and nothing is cut off.
        QTest::newRow("long label is whole") << 12.345 << QStringLiteral("a label longer than twenty-eight") << quint64(12345) * 1048576 << quint64(99999) * 1048576
                                             << QStringLiteral("  12.35  a label longer than twenty-eight 12345 MB  peak 99999 MB\n");
        // Padded by characters: three characters, five UTF-16 units.
        QTest::newRow("characters, not bytes") << 1.0 << QStringLiteral("ü🙂🙂") << quint64(0) << quint64(0)
                                               << QStringLiteral("   1.00  ü🙂🙂") + QString(25, u' ') + QStringLiteral("    0 MB  peak    0 MB\n");
    }
    void lineFormat()
    {
        QFETCH(double, seconds);
        QFETCH(QString, label);
        QFETCH(quint64, current);
        QFETCH(quint64, peak);
        QFETCH(QString, line);
        QCOMPARE(MemoryLog::line(seconds, label, current, peak), line);
    }

    // Without a path the log is off, and note must return without calling the closure, so a label
    // that is costly to build costs nothing.
    void offBuildsNoLabel()
    {
        MemoryLog log(std::nullopt, [] { return 0.0; }, {});
        bool built = false;
        log.note([&] {
            built = true;
            return QStringLiteral("x");
        });
        QVERIFY(!built);
        QVERIFY(!log.isOn());
    }

    // The first note creates the file and starts the clock; later notes and other logs append.
    void appendsAndNeverReplaces()
    {
        TempHome home;
        const QString path = home.filePath(QStringLiteral("memory.log"));
        // Starts at 50 to show that times count from the first note: the first line reads 0.00,
        // and the one after adding 2.5 reads 2.50.
        double clock = 50;
        // Footprints are in bytes, so 3 << 20 is the 3 MB checked below.
        MemoryLog log(path, [&] { return clock; }, [] { return platform::memory::Footprint{3 << 20, 5 << 20}; });
        log.note([] { return QStringLiteral("opened"); });
        clock += 2.5;
        log.note([] { return QStringLiteral("closing"); });
        // A second log on the same path, as after a restart: it must keep the two lines there and
        // begin its own time at 0.00. Its footprint closure is empty, and the line is still
        // written.
        MemoryLog again(path, [] { return 0.0; }, {});
        again.note([] { return QStringLiteral("next launch"); });
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Checked before the indexing below, because QCOMPARE leaves the test when it fails.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(QStringLiteral("   0.00  opened ")));
        QVERIFY(lines[0].endsWith(QStringLiteral("   3 MB  peak    5 MB")));
        QVERIFY(lines[1].startsWith(QStringLiteral("   2.50  closing ")));
        QVERIFY(lines[2].startsWith(QStringLiteral("   0.00  next launch ")));
    }

    void statusFigures()
    {
        // VmHWM is the highest resident size so far and VmRSS the present one, in kB of 1024
        // bytes: 102400 kB is 100 MB, or 100 << 20 bytes.
        const QByteArray status = "Name:\tondrel\nVmHWM:\t  204800 kB\nVmRSS:\t  102400 kB\nThreads: 4\n";
        const auto figures = platform::memory::parseStatus(status);
        QCOMPARE(figures.current, quint64(100) << 20);
        QCOMPARE(figures.peak, quint64(200) << 20);
        // A value that is no number reads as 0.
        QCOMPARE(platform::memory::parseStatus("VmRSS: lots\n").current, quint64(0));
        QVERIFY(platform::memory::footprint().current > 0);
    }

    // Only pages that are still the file's go: a relocated or swapped page is the only copy of what it holds.
    void unwrittenMappings()
    {
        // Addresses are hex and the end is exclusive. 1000-3000 and 9000-a000 pass. Of the others,
        // 3000 has an anonymous page, 4000 is writable, 5000 has a page in swap, 6000 is shared,
        // 7000 and a000 have no file behind them, and 8000 cannot be read.
        const QByteArray smaps = "1000-3000 r-xp 00001000 fe:00 11 /usr/lib/libcode.so\n"
                                 "Rss: 8 kB\nAnonymous: 0 kB\nSwap: 0 kB\n"
                                 "3000-4000 r--p 00003000 fe:00 11 /usr/lib/libcode.so\n"
                                 "Anonymous: 4 kB\nSwap: 0 kB\n" // relocated, then made read-only
                                 "4000-5000 rw-p 00004000 fe:00 11 /usr/lib/libcode.so\n"
                                 "Anonymous: 0 kB\n"
                                 "5000-6000 r--p 00000000 fe:00 12 /usr/lib/libswapped.so\n"
                                 "Anonymous: 0 kB\nSwap: 4 kB\n"
                                 "6000-7000 r--s 00000000 fe:00 13 /var/cache/fonts.cache\n"
                                 "Anonymous: 0 kB\n"
                                 "7000-8000 r-xp 00000000 00:00 0 [vdso]\n"
                                 "Anonymous: 0 kB\n"
                                 "8000-9000 ---p 00000000 fe:00 11 /usr/lib/libcode.so\n"
                                 "9000-a000 r--p 00000000 fe:00 14 /usr/share/my data.bin\n"
                                 "Anonymous: 0 kB\nSwap: 0 kB\n"
                                 "a000-b000 r-xp 00000000 00:00 0\n";
        const QList<platform::memory::MappedRange> ranges = platform::memory::unwrittenFileMappings(smaps);
        QCOMPARE(ranges.size(), 2);
        QCOMPARE(ranges[0].start, quintptr(0x1000));
        QCOMPARE(ranges[0].end, quintptr(0x3000));
        // The path of this mapping holds a space, which must not throw the parser off.
        QCOMPARE(ranges[1].start, quintptr(0x9000));
        QCOMPARE(ranges[1].end, quintptr(0xa000));
    }

    // The test's own code and its libraries' let go while it runs: the next calls map them back and behave as
    // before.
    void programCodeReleased()
    {
        QVERIFY(platform::memory::releaseUnwrittenMappings());
        // Runs code after the release, so pages that were let go have to be read in again from
        // their files before the answer can be right.
        QCOMPARE(platform::memory::parseStatus("VmRSS:\t 2048 kB\n").current, quint64(2) << 20);
        QVERIFY(platform::memory::footprint().current > 0);
    }
};

class DesktopAppearanceTest final : public QObject {
    Q_OBJECT

private slots:
    void readsWithoutWaiting_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("animations");
        QTest::addColumn<bool>("paletteDark");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("reduce");
        // In the first two rows the palette says the opposite of the scheme, so they pass only
        // once the setting has been read. The inner quotes belong to the value. Animations turned
        // on means no reduced motion, so the last column is the reverse of the second.
        QTest::newRow("prefer dark") << "'prefer-dark'" << "true" << false << true << false;
        QTest::newRow("prefer light") << "'prefer-light'" << "false" << true << false << true;
        // Null strings leave both settings without a value, so the palette stays in charge and
        // motion is not reduced.
        QTest::newRow("unreadable: the palette") << QString() << QString() << true << true << false;
    }
    void readsWithoutWaiting()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, animations);
        QFETCH(bool, paletteDark);
        QFETCH(bool, dark);
        QFETCH(bool, reduce);
        platform::FakeDesktopSettings settings;
        settings.schemas.insert(QString::fromLatin1(DesktopAppearance::schema));
        if (!scheme.isNull())
            settings.values.insert(settings.slot(DesktopAppearance::schema, QStringLiteral("color-scheme")), scheme);
        if (!animations.isNull())
            settings.values.insert(settings.slot(DesktopAppearance::schema, QStringLiteral("enable-animations")), animations);
        DesktopAppearance appearance(&settings, [&] { return paletteDark; });
        // Before the answers come: the palette and no reduced motion; nothing is read with a wait.
        QCOMPARE(appearance.isDark(), paletteDark);
        QVERIFY(!appearance.reduceMotion());
        QVERIFY(!settings.log.join(u' ').contains(QStringLiteral("get ")));
        // QTRY_COMPARE runs the event loop until the value fits or time runs out, which lets the
        // answers arrive. In the last row it fits at once.
        QTRY_COMPARE(appearance.isDark(), dark);
        QTRY_COMPARE(appearance.reduceMotion(), reduce);
    }
};

ONDREL_TEST(MemoryLogTest)
ONDREL_TEST(DesktopAppearanceTest)
#include "tst_memorylog.moc"
