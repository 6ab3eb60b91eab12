// The video compression window: byte counts, what the controls ask for, the estimate's sentences, the
// labels for several files, and a film made smaller through the window and read back.
#include "backends/media/ffmpegengine.h"
#include "platform/registry.h"
#include "backends/media/probe.h"
#include "../convert/mediafixtures.h"
#include "editorfixtures.h"
#include "editors/bytecount.h"
#include "editors/compresseditor.h"
#include "drop/reportfile.h"
#include "testrunner.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace editorfixtures;
using Compression = VideoEdits::Compression;

// The compression column of the table below goes through Qt's meta-type system, where addColumn
// and QFETCH look the type up. The macro has to stand at global scope, outside any class or
// namespace.
Q_DECLARE_METATYPE(VideoEdits::Compression)

class CompressEditorTest final : public QObject {
    Q_OBJECT
    editorfixtures::RealFilms m_films;
    // The editor compresses through the engine its child installs.
    platform::ScopedService<Media::Engine> m_engine{std::make_unique<FFmpegEngine>()};

    // Shared by all the tests of the class and deleted with its contents at the end, so each test
    // picks file names of its own.
    QTemporaryDir m_dir;

    Child child(const QString &name)
    {
        Child c;
        c.report = m_dir.filePath(name + QStringLiteral(".report"));
        // Leaves an empty report behind, as the temporary QFile closes at the end of the
        // statement. The file must exist beforehand, because the report writer never creates a
        // missing one.
        QFile(c.report).open(QIODevice::WriteOnly);
        return c;
    }

private slots:
    void byteCounts_data()
    {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("text");
        // Units are decimal, and each has its own precision: whole kilobytes, one decimal for
        // megabytes, two for gigabytes. 1500 bytes is 1.5 and rounds to 2 KB, where a unit of 1024
        // would give 1.
        QTest::newRow("nothing") << 0.0 << "Zero KB";
        QTest::newRow("one byte") << 1.0 << "1 byte";
        QTest::newRow("bytes") << 512.0 << "512 bytes";
        QTest::newRow("kilobytes") << 1500.0 << "2 KB";
        QTest::newRow("kilobytes below a megabyte") << 950'000.0 << "950 KB";
        QTest::newRow("the most kilobytes") << 999'499.0 << "999 KB";
        // The unit is chosen after rounding. 999,499 bytes still rounds to 999 KB, but 999,500
        // would read 1000 KB and so becomes 1 MB.
        QTest::newRow("rounds up a unit") << 999'500.0 << "1 MB";
        QTest::newRow("the most megabytes") << 999'000'000.0 << "999 MB";
        // The same step at one decimal: 999.95 MB would round to 1000.0 and is shown as 1 GB.
        QTest::newRow("megabytes that round up a unit") << 999'950'000.0 << "1 GB";
        QTest::newRow("megabytes") << 2'540'000.0 << "2.5 MB";
        QTest::newRow("whole megabytes") << 25'000'000.0 << "25 MB";
        QTest::newRow("gigabytes") << 1'234'567'890.0 << "1.23 GB";
        // NaN fails every comparison, so no size threshold catches it. It must give the text for
        // nothing rather than reach the number formatting.
        QTest::newRow("not a number") << std::nan("") << "Zero KB";
    }
    void byteCounts()
    {
        QFETCH(double, bytes);
        QFETCH(QString, text);
        QCOMPARE(ByteCount::text(bytes), text);
    }

    void compressions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("preset");
        QTest::addColumn<QString>("target");
        QTest::addColumn<Compression>("compression");
        QTest::newRow("medium") << 0 << 1 << "" << Compression::preset(720);
        // An index of -1 means that no preset is chosen, and 1080 is the fallback.
        QTest::newRow("no preset") << 0 << -1 << "" << Compression::preset(1080);
        // The typed target is in megabytes, and a comma works as the decimal sign: "2,5" becomes
        // 2,500,000 bytes.
        QTest::newRow("comma") << 1 << 0 << "2,5" << Compression::size(2'500'000);
        QTest::newRow("letters") << 1 << 0 << "abc" << Compression::size(25'000'000);
        // A readable but tiny positive target is raised to 1 MB. Text that is no usable number,
        // negative values included, falls back to 25 MB instead.
        QTest::newRow("below one") << 1 << 0 << "0.2" << Compression::size(1'000'000);
        // QString's number parsing accepts "nan" and "inf" as valid, so a successful parse is not
        // enough to use the value.
        QTest::newRow("nan") << 1 << 0 << "nan" << Compression::size(25'000'000);
        QTest::newRow("inf") << 1 << 0 << "inf" << Compression::size(25'000'000);
        QTest::newRow("negative") << 1 << 0 << "-3" << Compression::size(25'000'000);
        QTest::newRow("percentage") << 2 << 0 << "" << Compression::reduce(0.3);
    }
    void compressions()
    {
        QFETCH(int, mode);
        QFETCH(int, preset);
        QFETCH(QString, target);
        QFETCH(Compression, compression);
        // The percentage is 30 for each row, yet only the row with mode 2 expects it in the
        // result, as 30 / 100 = 0.3. The other modes must ignore it.
        QCOMPARE(CompressEditor::compression(mode, preset, target, 30), compression);
    }

    void estimates()
    {
        // A length of 0 seconds means the film has not been read yet, so the sizes passed beside
        // it must not show in the sentence.
        QCOMPARE(CompressEditor::estimateText(10e6, 0, 1e6), QStringLiteral("Reading the video…"));
        // 2.5 MB out of 10 MB leaves a quarter, hence 75% smaller.
        QCOMPARE(CompressEditor::estimateText(10e6, 5, 2.5e6), QStringLiteral("It’ll be at most about 2.5 MB (75% smaller)."));
        QCOMPARE(CompressEditor::estimateText(1e6, 5, 1e6),
                 QStringLiteral("That’s about as big as it is now, so it won’t get smaller."));
    }

    void severalFiles()
    {
        QStringList files;
        for (const char *name : {"a.mp4", "b.mp4", "c.mp4"}) {
            files << m_dir.filePath(QString::fromLatin1(name));
            // Empty files are enough, since this test checks only the window and its labels and
            // never waits for a film to be read.
            QFile(files.last()).open(QIODevice::WriteOnly);
        }
        Child c = child(QStringLiteral("several"));
        CompressEditor editor(files, std::nullopt, c.services());
        // It opens at its own content size, below the other editors' minimum.
        QVERIFY(QTest::qWaitForWindowExposed(editor.window()));
        QCOMPARE(editor.window()->size(), QSize(520, 330));
        QCOMPARE(editor.window()->windowTitle(), QStringLiteral("Compress 3 videos"));
        QCOMPARE(editor.rowTitle(1)->text(), QStringLiteral("Each about"));
        editor.slider()->setValue(30);
        QCOMPARE(editor.percentLabel()->text(), QStringLiteral("30%"));
        // Mode 2 shows the percentage row and hides the preset row. isVisible() is true only
        // inside a shown window, so this relies on the wait for exposure above.
        editor.setMode(2);
        QVERIFY(editor.row(2)->isVisible() && !editor.row(0)->isVisible());
    }

    // A film at 480p: the copy is smaller, 480 pixels on its short side, named "(compressed).mp4".
    void compressesAFilm()
    {
        const QString film = m_dir.filePath(QStringLiteral("clip.mov"));
        // A quantizer of 0 makes x264 encode losslessly, which gives a source big enough for the
        // copy to be clearly smaller. The short side of 640 lies above the 480 asked for later.
        QVERIFY(fixtures::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=854x640:rate=10:duration=2", "-c:v", "libx264",
                                  "-preset", "ultrafast", "-qp", "0", "-pix_fmt", "yuv420p", film}));
        Child c = child(QStringLiteral("film"));
        EditorWindow::Services s = c.services();
        CompressEditor editor({film}, std::nullopt, std::move(s));
        QCOMPARE(editor.rowTitle(1)->text(), QStringLiteral("About"));
        // The film is read while the event loop runs. Until the length is known, the estimate only
        // says that the video is being read, so the checks of size and sentence come after this
        // wait.
        QTRY_VERIFY(editor.seconds() > 0);
        QCOMPARE(editor.shortSide(), 640.0);
        QVERIFY2(editor.estimate().startsWith(QStringLiteral("It’ll be at most about")), qPrintable(editor.estimate()));
        // Index 2 is the 480 preset and must be set before the click that starts the compression.
        editor.setPreset(2);
        editor.compressButton()->click();
        // The report and the copy are read only once the editor has ended, since both may be
        // incomplete before that.
        QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 60000);
        QCOMPARE(*c.exitStatus, 0);
        const QString copy = m_dir.filePath(QStringLiteral("clip (compressed).mp4"));
        QCOMPARE(ChildReport::read(c.reportText()).outcome.saved, QStringList{copy});
        QVERIFY(QFileInfo(copy).size() < QFileInfo(film).size());
        const std::optional<MediaProbe::Info> info = MediaProbe::probe(copy);
        QVERIFY(info && info->hasVideo());
        // Only the height is compared: 854 × 480 / 640 gives 640.5, so the width depends on
        // rounding.
        QCOMPARE(info->videos.first().displaySize().height(), 480);
    }
};

ONDREL_TEST(CompressEditorTest)
#include "tst_compresseditor.moc"
