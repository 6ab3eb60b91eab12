// The two redaction editors on the X display, driven with the mouse and keys through their windows on files
// made here: a picture whose copy has changed pixels inside its boxes and none outside, a turned photo saved
// upright, a save that cannot burn its boxes in and writes nothing, a picture too large to open whole, and a film whose box is hidden in
// its time range only.
#include "../convert/mediafixtures.h"
#include "backends/media/videoreader.h"
#include "editorfixtures.h"
#include "editors/boxoverlay.h"
#include "editors/colorwell.h"
#include "editors/redactcanvas.h"
#include "editors/redacteditor.h"
#include "editors/redaction.h"
#include "drop/reportfile.h"
#include "editors/transport.h"
#include "editors/videoredacteditor.h"
#include "editors/videostage.h"
#include "backends/pictures/imagemetadata.h"
#include "testrunner.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace editorfixtures;
using geo::Rect;

namespace {

// Noise with a line of large dark words on a white band across the middle.
QImage photo(int w, int h)
{
    QImage image = noise(w, h);
    QPainter painter(&image);
    painter.fillRect(0, h / 2 - 40, w, 80, Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(48);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(20, h / 2 - 40, w - 40, 80), Qt::AlignCenter, QStringLiteral("ACCOUNT 4417"));
    return image;
}

// A drag with the left button between two points of a widget.
void drag(QWidget *widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QTest::mouseMove(widget, (from + to) / 2);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

// With ONDREL_SCREENSHOTS set, the screen as it is now, saved in that folder under `name`.
void screenshot(const QString &name)
{
    const QString folder = qEnvironmentVariable("ONDREL_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Only for a person to look at: the last paint is let through before the picture is taken.
    QTest::qWait(200);
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The mean of each channel over a rectangle.
std::array<double, 3> mean(const QImage &image, const QRect &r)
{
    std::array<double, 3> sum{};
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            sum[0] += qRed(p);
            sum[1] += qGreen(p);
            sum[2] += qBlue(p);
        }
    const double n = double(r.width()) * r.height();
    return {sum[0] / n, sum[1] / n, sum[2] / n};
}

// The mean absolute difference of two pictures over a rectangle, all channels.
double difference(const QImage &a, const QImage &b, const QRect &r)
{
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * r.width() * r.height());
}

} // namespace

class RedactEditorsX11Test final : public QObject {
    Q_OBJECT
    editorfixtures::RealFilms m_films;

    QTemporaryDir m_dir;

    Child child(const QString &name)
    {
        Child c;
        c.report = m_dir.filePath(name + QStringLiteral(".report"));
        QFile(c.report).open(QIODevice::WriteOnly);
        return c;
    }

private slots:
    // A box drawn with the mouse, undone and redone with the keys, the words found by Find Text, all
    // pixelated: the copy differs inside the boxes and nowhere else.
    void redactsAPicture()
    {
        const QString source = m_dir.filePath(QStringLiteral("Photo.png"));
        const QImage original = photo(640, 400);
        QVERIFY(original.save(source));
        Child c = child(QStringLiteral("picture"));
        int beeps = 0;
        EditorWindow::Services s = c.services();
        s.beep = [&beeps] { ++beeps; };
        RedactEditor editor(source, std::nullopt, std::move(s));
        QVERIFY(QTest::qWaitForWindowExposed(editor.window()));
        RedactCanvas *canvas = editor.canvas();
        QTRY_VERIFY(canvas->width() > 100);
        const auto at = [&](double x, double y) {
            const Rect v = canvas->toView(Rect(x, y, 0, 0));
            return canvas->toWidget(v.origin).toPoint();
        };

        editor.saveButton()->click();
        QCOMPARE(beeps, 1);
        drag(canvas, at(40, 300), at(200, 380));
        QCOMPARE(canvas->boxes().size(), 1);
        QCOMPARE(canvas->selection(), std::set<int>{0});
        QVERIFY(editor.removeButton()->isEnabled());
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(canvas->boxes().isEmpty());
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(canvas->boxes().size(), 1);

        editor.findText();
        QVERIFY(canvas->boxes().size() >= 3);
        const int found = int(canvas->boxes().size()) - 1;
        // The words, and nothing of the grain around them: each box grown by 4 pixels, the edge of the band read
        // with the letters.
        for (int i = 1; i <= found; ++i)
            QVERIFY2(Rect(0, 148, 640, 104).contains(canvas->boxes()[i]), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(canvas->boxes()[i].minX()).arg(canvas->boxes()[i].minY()).arg(canvas->boxes()[i].width()).arg(canvas->boxes()[i].height())));
        QCOMPARE(int(canvas->selection().size()), found);
        QVERIFY(!canvas->selection().contains(0));
        QCOMPARE(canvas->tool(), RedactCanvas::Tool::select);
        QVERIFY(editor.toolChoice(0)->isChecked());
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(canvas->boxes().size(), 1);
        QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(int(canvas->boxes().size()), found + 1);

        editor.styleChoice(2)->click();
        QVERIFY(!editor.colorWell()->isEnabled());
        QCOMPARE(canvas->style, RedactCanvas::Style::pixelate);
        screenshot(QStringLiteral("redact-editor"));
        editor.saveButton()->click();
        QTRY_VERIFY(c.exitStatus.has_value());
        QCOMPARE(*c.exitStatus, 0);
        const QString copy = m_dir.filePath(QStringLiteral("Photo (redacted).png"));
        QCOMPARE(ChildReport::read(c.reportText()).outcome.saved, QStringList{copy});
        const QImage saved = QImage(copy).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(saved.size(), original.size());

        QImage inside(original.size(), QImage::Format_Mono);
        inside.fill(0);
        int changedInside = 0, insideCount = 0;
        for (const geo::Rect &b : canvas->boxes()) {
            const QRect r = Redaction::pixels(b, original.size());
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    inside.setPixel(x, y, 1);
        }
        for (int y = 0; y < original.height(); ++y)
            for (int x = 0; x < original.width(); ++x) {
                const bool differs = saved.pixel(x, y) != original.pixel(x, y);
                if (inside.pixelIndex(x, y)) {
                    ++insideCount;
                    changedInside += differs;
                } else {
                    QVERIFY2(!differs, qPrintable(QStringLiteral("(%1, %2) changed").arg(x).arg(y)));
                }
            }
        QVERIFY(changedInside > insideCount * 8 / 10);
    }

    // A burn-in that fails writes no "(redacted)" file and reports the failure.
    void failedBurnIn()
    {
        const QString source = m_dir.filePath(QStringLiteral("Broken.jpg"));
        QVERIFY(photo(200, 100).save(source, "JPEG"));
        Child c = child(QStringLiteral("broken"));
        RedactEditor::Engines engines = RedactEditor::Engines::standard();
        engines.burn = [](const RedactCanvas &) { return std::optional<QImage>(); };
        RedactEditor editor(source, std::nullopt, c.services(), engines);
        editor.canvas()->change({Rect(10, 10, 50, 50)}, {});
        editor.saveButton()->click();
        QCOMPARE(c.exitStatus, std::optional(1));
        QVERIFY(ChildReport::read(c.reportText()).failed);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("Broken (redacted).jpg"))));
    }

    // A photo turned by its Exif orientation opens upright, and its copy is upright with no orientation left;
    // "Photo.JPG" gives "Photo (redacted).jpg".
    void savesAnUprightCopy()
    {
        const QString source = m_dir.filePath(QStringLiteral("Photo.JPG"));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(noise(64, 48).save(&buffer, "JPEG"));
        backends::imagemetadata::Metadata turned;
        turned.setOrientation(6);
        const std::optional<QByteArray> tagged = turned.embed(bytes);
        QVERIFY(tagged);
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(*tagged) == tagged->size());
        file.close();

        Child c = child(QStringLiteral("upright"));
        RedactEditor editor(source, std::nullopt, c.services());
        QCOMPARE(editor.canvas()->image().size(), QSize(48, 64));
        editor.canvas()->change({Rect(0, 0, 10, 10)}, {});
        editor.saveButton()->click();
        QCOMPARE(c.exitStatus, std::optional(0));
        const QString copy = m_dir.filePath(QStringLiteral("Photo (redacted).jpg"));
        QCOMPARE(ChildReport::read(c.reportText()).outcome.saved, QStringList{copy});
        QImageReader reader(copy);
        reader.setAutoTransform(false);
        QCOMPARE(reader.size(), QSize(48, 64));
        const std::optional<backends::imagemetadata::Metadata> metadata = backends::imagemetadata::Metadata::read(copy);
        QVERIFY(!metadata || metadata->orientation() == 1);
    }

    // A picture longer than the editor opens whole is refused before its window shows.
    void tooLarge()
    {
        const QString source = m_dir.filePath(QStringLiteral("Long.png"));
        QVERIFY(QImage(RedactEditor::largestSide + 1, 1, QImage::Format_RGB32).save(source));
        Child c = child(QStringLiteral("long"));
        RedactEditor editor(source, std::nullopt, c.services());
        QCOMPARE(c.exitStatus, std::optional(1));
        QVERIFY(ChildReport::read(c.reportText()).failed);
        QVERIFY(!editor.window()->isVisible());
    }

    // A solid red box drawn at 1 s and ended at 2 s: the saved film shows red there in that second only.
    void redactsAFilm()
    {
        const QString film = m_dir.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(editorfixtures::film(film, 10, 3, 10, true));
        Child c = child(QStringLiteral("film"));
        EditorWindow::Services s = c.services();
        s.sessions = MediaExportSession::make;
        VideoRedactEditor editor(film, std::nullopt, std::move(s));
        QVERIFY(QTest::qWaitForWindowExposed(editor.window()));
        QTRY_VERIFY_WITH_TIMEOUT(editor.stage()->displaySize().width() > 0 && editor.transport()->duration() > 0, 10000);
        BoxOverlay *overlay = editor.overlay();
        QTRY_VERIFY(overlay->width() > 100);
        editor.colorWell()->setColor(Qt::red);
        editor.transport()->seek(1.0);
        QTRY_COMPARE(editor.now(), 1.0);
        const auto at = [&](double x, double y) {
            const Rect v = overlay->toView(Rect(x, y, 0, 0));
            return overlay->toWidget(v.origin).toPoint();
        };
        drag(overlay, at(40, 40), at(160, 120));
        QCOMPARE(overlay->boxes().size(), 1);
        const Rect box = overlay->boxes().first();
        QVERIFY(qAbs(box.minX() - 40) < 3 && qAbs(box.maxY() - 120) < 3);
        editor.transport()->seek(2.0);
        QTRY_COMPARE(editor.now(), 2.0);
        editor.endHere();
        QCOMPARE(editor.ranges(), (QList<VideoRedactEditor::Range>{{1.0, 2.0}}));
        editor.transport()->seek(1.5);
        QTRY_COMPARE(editor.now(), 1.5);
        drag(overlay, at(200, 30), at(300, 90));
        QCOMPARE(overlay->boxes().size(), 2);
        screenshot(QStringLiteral("video-redact-editor"));
        editor.deleteBox();
        QCOMPARE(editor.ranges(), (QList<VideoRedactEditor::Range>{{1.0, 2.0}}));

        // Saving waits for the film to be open, which can come after its first picture is shown.
        QTRY_VERIFY_WITH_TIMEOUT(editor.saveButton()->isEnabled(), 60000);
        editor.saveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(c.exitStatus.has_value(), 60000);
        QCOMPARE(*c.exitStatus, 0);
        const QString copy = m_dir.filePath(QStringLiteral("clip (redacted).mp4"));
        QCOMPARE(ChildReport::read(c.reportText()).outcome.saved, QStringList{copy});

        // Inside the box, a few pixels in from its edges (y down in the frames), and a patch outside it.
        const QRect inBox = Redaction::pixels(box, QSize(320, 240)).adjusted(4, 4, -4, -4);
        const QRect outside(200, 20, 100, 60);
        VideoReader original(film), redacted(copy);
        QVERIFY(original.isValid() && redacted.isValid());
        for (const double t : {0.5, 1.05, 1.5, 1.95, 2.5}) {
            const std::optional<VideoReader::Frame> a = original.frameAt(t), b = redacted.frameAt(t);
            QVERIFY(a && b);
            const QImage before = a->image.convertToFormat(QImage::Format_RGB32);
            const QImage after = b->image.convertToFormat(QImage::Format_RGB32);
            QCOMPARE(after.size(), QSize(320, 240));
            QVERIFY2(difference(before, after, outside) < 12, qPrintable(QString::number(t)));
            const bool hidden = t >= 1 && t < 2;
            const std::array<double, 3> colour = mean(after, inBox);
            if (hidden)
                QVERIFY2(colour[0] > 200 && colour[1] < 50 && colour[2] < 50, qPrintable(QString::number(t)));
            else
                QVERIFY2(difference(before, after, inBox) < 12, qPrintable(QString::number(t)));
        }
    }
};

ONDREL_TEST(RedactEditorsX11Test)
#include "tst_redacteditors_x11.moc"
