// The crop editor: the boxes of the aspect choices and of typed sizes, the sizes shown, and a film cropped
// through the window and read back at the size of its box.
#include "backends/media/probe.h"
#include "../convert/mediafixtures.h"
#include "editorfixtures.h"
#include "editors/boxoverlay.h"
#include "editors/cropeditor.h"
#include "drop/reportfile.h"
#include "editors/videostage.h"
#include "testrunner.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace editorfixtures;
using geo::Rect;

// Lets the box column of the aspect table carry a Rect through Qt's meta-type system.
Q_DECLARE_METATYPE(geo::Rect)

class CropEditorTest final : public QObject {
    Q_OBJECT
    editorfixtures::RealFilms m_films;

    // One folder serves both window tests, which is why their films and reports have different
    // names.
    QTemporaryDir m_dir;

    Child child(const QString &name)
    {
        Child c;
        c.report = m_dir.filePath(name + QStringLiteral(".report"));
        // Creates the report empty, since a line for a report that does not exist would go to
        // standard output and reportText() would miss it.
        QFile(c.report).open(QIODevice::WriteOnly);
        return c;
    }

private slots:
    void aspectBoxes_data()
    {
        QTest::addColumn<QSizeF>("display");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<Rect>("box");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The box is the largest of its ratio that fits, centred in the picture. Here the full
        // height of 1080 gives a width of 1080, and (1920 − 1080) / 2 = 420 is left on each side.
        QTest::newRow("square") << QSizeF(1920, 1080) << 1.0 << Rect(420, 0, 1080, 1080) << 1080 << 1080;
        QTest::newRow("wide on wide") << QSizeF(1920, 1080) << 16.0 / 9 << Rect(0, 0, 1920, 1080) << 1920 << 1080;
        // The box itself keeps fractions: 1080 × 9 / 16 = 607.5 wide, starting at (1920 − 607.5) /
        // 2 = 656.25. Only evenSize rounds, down to the even number 606.
        QTest::newRow("tall on wide") << QSizeF(1920, 1080) << 9.0 / 16 << Rect(656.25, 0, 607.5, 1080) << 606 << 1080;
        QTest::newRow("wide on tall") << QSizeF(1080, 1920) << 16.0 / 9 << Rect(0, 656.25, 1080, 607.5) << 1080 << 606;
    }
    void aspectBoxes()
    {
        QFETCH(QSizeF, display);
        QFETCH(double, ratio);
        QFETCH(Rect, box);
        QFETCH(int, width);
        QFETCH(int, height);
        const Rect got = CropEditor::aspectBox(display, ratio);
        QCOMPARE(got, box);
        QCOMPARE(CropEditor::evenSize(got), std::pair(width, height));
    }

    void typedBoxes_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        // An empty optional means that the typed text is refused. Numbers that are merely too
        // small or too large still give a box, limited to between 16 and the picture's size.
        QTest::addColumn<std::optional<Rect>>("box");
        // From a 200×100 box centred at (960, 540) in 1920×1080.
        QTest::newRow("smaller than the least") << "10" << "10" << std::optional(Rect(952, 532, 16, 16));
        QTest::newRow("larger than the picture") << "5000" << "5000" << std::optional(Rect(0, 0, 1920, 1080));
        // The new box keeps the old centre: 960 − 950 = 10 from the left and 540 − 100 = 440 from
        // the top.
        QTest::newRow("pushed inside") << "1900" << "200" << std::optional(Rect(10, 440, 1900, 200));
        // Like infinity, this parses as a number in Qt and has to be refused separately from
        // letters.
        QTest::newRow("not a number") << "nan" << "100" << std::optional<Rect>();
        QTest::newRow("infinite") << "inf" << "100" << std::optional<Rect>();
        QTest::newRow("negative") << "-5" << "100" << std::optional<Rect>();
        QTest::newRow("letters") << "wide" << "100" << std::optional<Rect>();
        QTest::newRow("empty") << "" << "100" << std::optional<Rect>();
    }
    void typedBoxes()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(std::optional<Rect>, box);
        QCOMPARE(CropEditor::typedBox(Rect(860, 490, 200, 100), QSizeF(1920, 1080), width, height), box);
    }

    // The box starts over the whole picture; a ratio, a typed size and Reset move it with the fields and the
    // choice following; the copy is the box's size.
    void cropsAFilm()
    {
        const QString film = m_dir.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(editorfixtures::film(film, 10, 1, 10, false, QStringLiteral("320x240")));
        Child c = child(QStringLiteral("crop"));
        EditorWindow::Services s = c.services();
        // Has to be set before the services are moved into the editor on the next line.
        s.sessions = MediaExportSession::make;
        CropEditor editor(film, std::nullopt, std::move(s));
        // The box appears only after the film's size has been read, and calling first() on an
        // empty list is not allowed. Saving further down also needs the film to be ready.
        QTRY_VERIFY_WITH_TIMEOUT(!editor.overlay()->boxes().isEmpty() && editor.isFilmReady(), 20000);
        QCOMPARE(editor.overlay()->boxes().first(), Rect(0, 0, 320, 240));
        QCOMPARE(editor.widthField()->text(), QStringLiteral("320"));
        QCOMPARE(editor.heightField()->text(), QStringLiteral("240"));

        // Choice 1 is the square: the full height of 240 gives a width of 240, centred at (320 −
        // 240) / 2 = 40.
        editor.aspectChoice(1)->click();
        QCOMPARE(editor.overlay()->boxes().first(), Rect(40, 0, 240, 240));
        QCOMPARE(editor.overlay()->aspect, std::optional(1.0));

        editor.widthField()->setText(QStringLiteral("101"));
        editor.heightField()->setText(QStringLiteral("60"));
        // setText() does not emit the signal for finished editing, so the typed size is applied by
        // hand, once both fields hold their new text.
        editor.typed();
        // 101 by 60 does not fit the square ratio, so typing has to release it. Choice 0 is the
        // free one, and the overlay then holds no aspect.
        QVERIFY(editor.aspectChoice(0)->isChecked());
        QVERIFY(!editor.overlay()->aspect);
        // The square's centre (160, 120) is kept: 160 − 50.5 = 109.5 and 120 − 30 = 90.
        QCOMPARE(editor.overlay()->boxes().first(), Rect(109.5, 90, 101, 60));
        // The box stays 101 wide, while the field shows the even width that evenSize gives.
        QCOMPARE(editor.widthField()->text(), QStringLiteral("100"));

        editor.resetButton()->click();
        QCOMPARE(editor.overlay()->boxes().first(), Rect(0, 0, 320, 240));
        // Places the box directly, as a drag would. Both sides are already even, so the copy must
        // match them exactly.
        editor.overlay()->setBoxes({Rect(20, 30, 100, 60)});
        editor.saveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 30000);
        QCOMPARE(*c.exitStatus, 0);
        const QString copy = m_dir.filePath(QStringLiteral("clip (cropped).mp4"));
        QCOMPARE(ChildReport::read(c.reportText()).outcome.saved, QStringList{copy});
        const std::optional<MediaProbe::Info> info = MediaProbe::probe(copy);
        QVERIFY(info && info->hasVideo());
        QCOMPARE(info->videos.first().displaySize(), QSize(100, 60));
    }

    // A sound has no picture to crop: Save stays off, and the editor ends "unavailable" having written nothing.
    void noPictureIsUnavailable()
    {
        const QString sound = m_dir.filePath(QStringLiteral("tone.m4a"));
        QVERIFY(fixtures::ffmpeg({"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "aac", sound}));
        Child c = child(QStringLiteral("sound"));
        CropEditor editor(sound, std::nullopt, c.services());
        // Choosing a ratio without a picture must neither create a box nor switch Save on.
        editor.aspectChoice(1)->click();
        QVERIFY(editor.overlay()->boxes().isEmpty());
        QVERIFY(!editor.saveButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 20000);
        QCOMPARE(*c.exitStatus, 1);
        // The whole report is compared, so a "writing" line before this one would fail the test
        // too.
        QCOMPARE(c.reportText(), QStringLiteral("unavailable\n"));
        // Checked again because reading the file has finished by now, and its end must not have
        // enabled Save.
        QVERIFY(!editor.saveButton()->isEnabled());
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("tone (cropped).m4a"))));
    }
};

ONDREL_TEST(CropEditorTest)
#include "tst_cropeditor.moc"
