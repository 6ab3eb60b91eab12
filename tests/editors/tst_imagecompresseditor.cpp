// The picture compression window: what the controls ask for, the estimate's sentences, estimates that wait
// for the controls to rest, and pictures compressed through the window and read back; a copy that is not
// smaller and a file that is no picture are not written.
#include "editorfixtures.h"
#include "editors/imagecompresseditor.h"
#include "drop/reportfile.h"
#include "testrunner.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace editorfixtures;
using Mode = ImageCompression::Mode;

Q_DECLARE_METATYPE(ImageCompression::Mode)

class ImageCompressEditorTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Each test passes its own name, so no two of them share a report in the common folder.
    Child child(const QString &name)
    {
        Child c;
        c.report = m_dir.filePath(name + QStringLiteral(".report"));
        // Opening for writing creates the report empty; the temporary QFile closes it again at the
        // end of the statement.
        QFile(c.report).open(QIODevice::WriteOnly);
        return c;
    }
    // A noisy photo stored at the highest quality, so that any preset makes it smaller.
    QString photo(const QString &name)
    {
        QImage image(900, 700, QImage::Format_RGB32);
        // The fixed seed gives the same pixels on every run, so sizes don't vary between runs.
        QRandomGenerator random(7);
        // Blue is pure noise and red a ramp with 0 to 39 added: at x = 100 red is 300 to 339,
        // wrapped to 44 to 83. Noise compresses badly, which keeps the original large.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 3 + int(random.bounded(40))) % 256, (y * 2) % 256, int(random.bounded(256))));
        const QString path = m_dir.filePath(name);
        image.save(path, "JPG", 100);
        return path;
    }

private slots:
    void compressions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("unit");
        QTest::addColumn<Mode>("compression");
        // Index 1 here must match the preset that compressions() passes.
        QTest::newRow("preset") << 0 << "" << 0 << ImageCompression::presets()[1].mode;
        // The comma is read as a decimal point: 1.5 × 1,000,000 bytes.
        QTest::newRow("comma, megabytes") << 1 << "1,5" << 1 << Mode::size(1'500'000);
        // Zero is a readable number, so it is raised to 1 kB instead of getting the default of
        // 500.
        QTest::newRow("zero kilobytes") << 1 << "0" << 0 << Mode::size(1'000);
        QTest::newRow("empty") << 1 << "" << 0 << Mode::size(500'000);
        // The default is 500 of the chosen unit, so it grows with the unit: 500 × 1,000,000 bytes.
        QTest::newRow("empty, megabytes") << 1 << "" << 1 << Mode::size(500'000'000);
        // A leading space makes the text unreadable: the result is 500 kB, not 5 kB.
        QTest::newRow("spaces") << 1 << " 5" << 0 << Mode::size(500'000);
        // Qt's number parsing accepts "nan" and "inf", so a successful parse alone is not enough
        // to take the value.
        QTest::newRow("nan") << 1 << "nan" << 0 << Mode::size(500'000);
        QTest::newRow("inf") << 1 << "inf" << 0 << Mode::size(500'000);
        QTest::newRow("negative") << 1 << "-2" << 0 << Mode::size(500'000);
        QTest::newRow("percentage") << 2 << "" << 0 << Mode::reduce(0.3);
    }
    void compressions()
    {
        QFETCH(int, mode);
        QFETCH(QString, target);
        QFETCH(int, unit);
        QFETCH(Mode, compression);
        // Preset 1 and 30 percent are passed in every row; the mode decides which argument counts.
        QCOMPARE(ImageCompressEditor::compression(mode, 1, target, unit, 30), compression);
    }

    void estimates()
    {
        // The original size comes first: (4 − 1) / 4 is 75%.
        QCOMPARE(ImageCompressEditor::estimateText(4e6, 1e6), QStringLiteral("It’ll be about 1 MB (75% smaller)."));
        QCOMPARE(ImageCompressEditor::estimateText(4e6, 0), QStringLiteral("That’s about as small as it gets."));
        QCOMPARE(ImageCompressEditor::estimateText(4e6, 5e6), QStringLiteral("That’s about as small as it gets."));
    }

    // A dragged slider starts one estimate once it rests, and only that one is shown.
    void estimatesWaitForRest()
    {
        const QString file = photo(QStringLiteral("rest.jpg"));
        Child c = child(QStringLiteral("rest"));
        ImageCompressEditor editor({file}, std::nullopt, c.services());
        QCOMPARE(editor.rowTitle(1)->text(), QStringLiteral("About"));
        // Opening the window starts an estimate by itself. Waiting for it here fixes the count at
        // 1 before the slider moves.
        QTRY_COMPARE(editor.estimatesShown(), 1);
        editor.setMode(2);
        // Seventeen values are set without returning to the event loop, so the slider never rests
        // between them.
        for (int value = 10; value <= 90; value += 5)
            editor.slider()->setValue(value);
        QCOMPARE(editor.percentLabel()->text(), QStringLiteral("90%"));
        QCOMPARE(editor.estimate(), QStringLiteral("Working out the size…"));
        QTRY_COMPARE(editor.estimatesShown(), 2);
        // Equal counts of started and shown estimates prove that none was begun for a passing
        // value and then dropped.
        QCOMPARE(editor.estimatesStarted(), 2);
        QVERIFY2(editor.estimate().startsWith(QStringLiteral("It’ll be about")), qPrintable(editor.estimate()));
    }

    // Of a photo, a tiny picture and a file that is no picture, only the photo's copy is written, smaller.
    void compressesWhatGetsSmaller()
    {
        const QString big = photo(QStringLiteral("photo.jpg"));
        const QString tiny = m_dir.filePath(QStringLiteral("dot.png"));
        QImage dot(4, 4, QImage::Format_RGB32);
        dot.fill(Qt::red);
        dot.save(tiny);
        // The name ends in .jpg, so only the content can show that this is no picture.
        const QString notes = m_dir.filePath(QStringLiteral("notes.jpg"));
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no picture here");
        file.close();
        Child c = child(QStringLiteral("batch"));
        ImageCompressEditor editor({big, tiny, notes}, std::nullopt, c.services());
        QCOMPARE(editor.window()->windowTitle(), QStringLiteral("Compress 3 images"));
        QCOMPARE(editor.rowTitle(1)->text(), QStringLiteral("Each about"));
        QCOMPARE(editor.format(), ImageFiles::Format::jpeg);
        editor.compressButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 30000);
        // One written copy is enough for success, even though two files were passed over.
        QCOMPARE(*c.exitStatus, 0);
        const QString copy = m_dir.filePath(QStringLiteral("photo (compressed).jpg"));
        QCOMPARE(ChildReport::read(c.reportText()).outcome.saved, QStringList{copy});
        QVERIFY(QFileInfo(copy).size() < QFileInfo(big).size());
        QVERIFY(!QImage(copy).isNull());
        // The copy would take the output format's extension, so the PNG's is looked for as .jpg.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("dot (compressed).jpg"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("notes (compressed).jpg"))));
    }

    void nothingWrittenFails()
    {
        const QString notes = m_dir.filePath(QStringLiteral("only.jpg"));
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no picture here");
        file.close();
        Child c = child(QStringLiteral("only"));
        ImageCompressEditor editor({notes}, std::nullopt, c.services());
        editor.compressButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 10000);
        // With no copy written at all, the status is 1 and the report ends in a failure line.
        QCOMPARE(*c.exitStatus, 1);
        QVERIFY(c.reportText().endsWith(QStringLiteral("failed\n")));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("only (compressed).jpg"))));
    }
};

ONDREL_TEST(ImageCompressEditorTest)
#include "tst_imagecompresseditor.moc"
