// The memory probe's checkpoints and its summary of the address space.
#include "app/memoryprobe.h"

#include "testrunner.h"

#include <QTest>

// Checks pure helpers on fixed input: which cycles of a run report memory, how smaps text becomes
// regions in bytes, and how regions sharing a name fold into one summary line. Only one check
// reads live memory regions.
class MemoryProbeTest final : public QObject {
    Q_OBJECT

private slots:
    void checkpoints()
    {
        auto marks = [](qint64 cycles) {
            QList<qint64> at;
            // The clamped count serves as both loop bound and last cycle, so a request for 0 or -5
            // still visits cycle 1.
            for (qint64 i = 1; i <= MemoryProbe::cycleCount(cycles); ++i)
                if (MemoryProbe::isCheckpoint(i, MemoryProbe::cycleCount(cycles)))
                    at << i;
            return at;
        };
        QCOMPARE(marks(40), QList<qint64>({1, 5, 10, 20, 40}));
        QCOMPARE(marks(3), QList<qint64>({1, 3}));
        // 100 is not in the doubling run 5 to 80; it is marked because it is the last cycle.
        QCOMPARE(marks(100), QList<qint64>({1, 5, 10, 20, 40, 80, 100}));
        QCOMPARE(marks(0), QList<qint64>({1})); // at least one cycle
        QCOMPARE(marks(-5), QList<qint64>({1}));
    }

    void smapsRegions()
    {
        // The second path contains a space, so the name must run to the line's end; the third
        // header has no name and becomes [anon].
        const QByteArray smaps = "55d0c0a00000-55d0c0a21000 rw-p 00000000 00:00 0                          [heap]\n"
                                 "Size:                132 kB\n"
                                 "Private_Dirty:        64 kB\n"
                                 "Swap:                  8 kB\n"
                                 "VmFlags: rd wr mr mw me ac sd\n"
                                 "7f0000000000-7f0000004000 r-xp 00000000 08:01 1234   /usr/lib/lib one.so\n"
                                 "Private_Dirty:         0 kB\n"
                                 "7f0000100000-7f0000104000 rw-p 00000000 00:00 0 \n"
                                 "Private_Dirty:        16 kB\n";
        const QList<platform::MemoryRegion> regions = platform::parseSmaps(smaps);
        QCOMPARE(regions.size(), 3);
        QCOMPARE(regions[0], (platform::MemoryRegion{"[heap]", 132 * 1024, 64 * 1024, 8 * 1024}));
        QCOMPARE(regions[1].name, QStringLiteral("/usr/lib/lib one.so"));
        QCOMPARE(regions[2].name, QStringLiteral("[anon]"));
        QCOMPARE(regions[2].privateDirty, 16 * 1024u);
        QVERIFY(!platform::memoryRegions().isEmpty());
    }

    void regionSummary()
    {
        QList<platform::MemoryRegion> regions;
        for (int i = 0; i < 3; ++i)
            regions.append({"[anon]", 1 << 20, 3 << 20, 0});
        // A different size under the same name: dirty stays 3 x 3 = 9 MB, while "most" still gives
        // the commonest size, 1024K x3, not the largest.
        regions.append({"[anon]", 4 << 20, 0, 2 << 20});
        regions.append({"[heap]", 8 << 20, 1 << 20, 0});
        for (int i = 0; i < 8; ++i)
            regions.append({QStringLiteral("/lib%1.so").arg(i), 4096, 0, 0});
        const QStringList lines = MemoryProbe::regionLines(regions);
        // Ten distinct names yield six lines, so not every name gets one. [anon] leads although
        // its 7 MB mapped is less than [heap]'s 8 MB.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], QStringLiteral("  tag [anon]: 4 regions, dirty 9 MB, swapped 2 MB, most 1024K x3"));
        QCOMPARE(lines[1], QStringLiteral("  tag [heap]: 1 regions, dirty 1 MB, swapped 0 MB, most 8192K x1"));
        QVERIFY(MemoryProbe::regionLines({}).isEmpty());
    }
};

ONDREL_TEST(MemoryProbeTest)
#include "tst_memoryprobe.moc"
