// The redact canvas's gestures and edits: drawing, selecting, moving a group against the picture's edge,
// resizing through a box, the keys, and one undo step for each edit.
#include "editors/redactcanvas.h"
#include "testrunner.h"

#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(geo::Rect)
Q_DECLARE_METATYPE(geo::Point)
Q_DECLARE_METATYPE(std::set<int>)

using geo::Point;
using geo::Rect;
using Gesture = RedactCanvas::Gesture;

namespace {

// A canvas over a 400 × 200 picture in a view 32 points larger: the picture lies at (16, 16), one point a pixel.
struct CanvasFixture {
    std::unique_ptr<RedactCanvas> canvas;
    int beeps = 0;
    int changes = 0;

    CanvasFixture()
    {
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::gray);
        canvas = std::make_unique<RedactCanvas>(image);
        canvas->resize(432, 232);
        canvas->beep = [this] { ++beeps; };
        QObject::connect(canvas.get(), &RedactCanvas::boxesChanged, [this] { ++changes; });
    }
    // Picture pixels to view points.
    static Point at(double x, double y) { return {16 + x, 16 + y}; }
    void gesture(Point from, Point to, bool shift = false)
    {
        canvas->press(from, shift);
        canvas->drag(to);
        canvas->release();
    }
    void boxes(const QList<Rect> &list)
    {
        canvas->change(list, {});
        canvas->undoStack().clear();
    }
};

} // namespace

class RedactCanvasTest final : public QObject {
    Q_OBJECT

private slots:
    void geometry()
    {
        CanvasFixture f;
        QCOMPARE(f.canvas->fitted().rect, Rect(16, 16, 400, 200));
        QCOMPARE(f.canvas->fitted().scale, 1.0);
        QCOMPARE(f.canvas->toImage({-50, 500}), Point(0, 200));
        f.canvas->resize(832, 232);
        QCOMPARE(f.canvas->fitted().rect, Rect(216, 16, 400, 200));
    }

    // A drawn box is kept when it is larger than 3 pixels both ways, clamped to the picture, selected, and
    // one undo step.
    void drawing_data()
    {
        QTest::addColumn<Point>("from");
        QTest::addColumn<Point>("to");
        QTest::addColumn<QList<Rect>>("boxes");
        QTest::newRow("a click") << Point(100, 100) << Point(100, 100) << QList<Rect>{};
        QTest::newRow("3 pixels") << Point(100, 100) << Point(103, 150) << QList<Rect>{};
        QTest::newRow("a box, drawn backwards") << Point(150, 120) << Point(100, 100) << QList<Rect>{Rect(100, 100, 50, 20)};
        QTest::newRow("out of the picture") << Point(350, 150) << Point(500, 300) << QList<Rect>{Rect(350, 150, 50, 50)};
    }
    void drawing()
    {
        QFETCH(Point, from);
        QFETCH(Point, to);
        QFETCH(QList<Rect>, boxes);
        CanvasFixture f;
        f.canvas->press(CanvasFixture::at(from.x, from.y));
        QCOMPARE(f.canvas->gesture(), Gesture::drawing);
        f.canvas->drag(CanvasFixture::at(to.x, to.y));
        QCOMPARE(f.canvas->burned().size(), 1); // burned in live while drawing
        f.canvas->release();
        QCOMPARE(f.canvas->gesture(), Gesture::none);
        QCOMPARE(f.canvas->boxes(), boxes);
        QCOMPARE(f.canvas->undoStack().count(), int(boxes.size()));
        QCOMPARE(f.canvas->selection(), boxes.isEmpty() ? std::set<int>{} : std::set<int>{0});
    }

    // What a press starts, by tool, place and Shift.
    void presses_data()
    {
        QTest::addColumn<bool>("drawTool");
        QTest::addColumn<Point>("where");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("gesture");
        QTest::addColumn<std::set<int>>("selection");
        // Boxes 0 (10, 10, 50, 50) and 1 (40, 40, 50, 50); box 0 is selected before the press.
        QTest::newRow("empty, draw tool") << true << Point(300, 150) << false << int(Gesture::drawing) << std::set<int>{};
        QTest::newRow("empty, select tool") << false << Point(300, 150) << false << int(Gesture::none) << std::set<int>{};
        QTest::newRow("the top box wins") << false << Point(50, 50) << false << int(Gesture::moving) << std::set<int>{1};
        QTest::newRow("3 points outside still hits") << true << Point(92, 70) << false << int(Gesture::moving) << std::set<int>{1};
        QTest::newRow("Shift adds, no move") << true << Point(80, 80) << true << int(Gesture::none) << std::set<int>{0, 1};
        QTest::newRow("Shift on the selected removes it") << true << Point(20, 20) << true << int(Gesture::none) << std::set<int>{};
        QTest::newRow("a handle beats the box on top") << true << Point(60, 60) << false << int(Gesture::resizing) << std::set<int>{0};
    }
    void presses()
    {
        QFETCH(bool, drawTool);
        QFETCH(Point, where);
        QFETCH(bool, shift);
        QFETCH(int, gesture);
        QFETCH(std::set<int>, selection);
        CanvasFixture f;
        f.canvas->change({Rect(10, 10, 50, 50), Rect(40, 40, 50, 50)}, {0});
        f.canvas->setTool(drawTool ? RedactCanvas::Tool::draw : RedactCanvas::Tool::select);
        f.canvas->press(CanvasFixture::at(where.x, where.y), shift);
        QCOMPARE(int(f.canvas->gesture()), gesture);
        QCOMPARE(f.canvas->selection(), selection);
    }

    // A selected group moves by one offset and stops, in shape, when its first member meets an edge; undo
    // puts it back in one step; a move that ends where it began records nothing.
    void movingAGroup()
    {
        CanvasFixture f;
        f.boxes({Rect(10, 10, 50, 50), Rect(300, 100, 50, 50), Rect(200, 20, 10, 10)});
        f.canvas->press(CanvasFixture::at(20, 20));
        f.canvas->release();
        f.canvas->press(CanvasFixture::at(310, 110), true);
        f.canvas->release();
        QCOMPARE(f.canvas->selection(), (std::set<int>{0, 1}));
        f.gesture(CanvasFixture::at(20, 20), CanvasFixture::at(120, 100));
        QCOMPARE(f.canvas->boxes(), (QList<Rect>{Rect(60, 60, 50, 50), Rect(350, 150, 50, 50), Rect(200, 20, 10, 10)}));
        QCOMPARE(f.canvas->undoStack().count(), 1);
        f.gesture(CanvasFixture::at(70, 70), CanvasFixture::at(70, 70));
        QCOMPARE(f.canvas->undoStack().count(), 1);
        f.canvas->undoStack().undo();
        QCOMPARE(f.canvas->boxes().first(), Rect(10, 10, 50, 50));
        QCOMPARE(f.canvas->boxes()[1], Rect(300, 100, 50, 50));
    }

    // The left handle dragged past the right edge turns the box over; the top handle dragged onto the bottom
    // leaves 4 pixels.
    void resizing_data()
    {
        QTest::addColumn<Point>("handle");
        QTest::addColumn<Point>("to");
        QTest::addColumn<Rect>("box");
        // The box (100, 50, 100, 60) is selected.
        QTest::newRow("left past right") << Point(100, 80) << Point(250, 80) << Rect(200, 50, 50, 60);
        QTest::newRow("top onto bottom") << Point(150, 110) << Point(150, 51) << Rect(100, 50, 100, 4);
        QTest::newRow("top right") << Point(200, 110) << Point(220, 130) << Rect(100, 50, 120, 80);
    }
    void resizing()
    {
        QFETCH(Point, handle);
        QFETCH(Point, to);
        QFETCH(Rect, box);
        CanvasFixture f;
        f.canvas->change({Rect(100, 50, 100, 60)}, {0});
        f.canvas->undoStack().clear();
        f.canvas->press(CanvasFixture::at(handle.x + 2, handle.y - 2));
        QCOMPARE(f.canvas->gesture(), Gesture::resizing);
        f.canvas->drag(CanvasFixture::at(to.x, to.y));
        f.canvas->release();
        QCOMPARE(f.canvas->boxes(), QList<Rect>{box});
        QCOMPARE(f.canvas->undoStack().count(), 1);
    }

    // Ctrl+A then Delete removes every box in one step; Ctrl+Z brings them back, Ctrl+Shift+Z removes them
    // again; Delete with nothing selected beeps; Esc clears the selection; the selection never outlives its box.
    void keys()
    {
        CanvasFixture f;
        const QList<Rect> three{Rect(10, 10, 20, 20), Rect(50, 10, 20, 20), Rect(90, 10, 20, 20)};
        f.boxes(three);
        QVERIFY(f.canvas->key(Qt::Key_Delete, {}));
        QCOMPARE(f.beeps, 1);
        QVERIFY(f.canvas->key(Qt::Key_A, Qt::ControlModifier));
        QCOMPARE(f.canvas->selection(), (std::set<int>{0, 1, 2}));
        QVERIFY(f.canvas->key(Qt::Key_Backspace, {}));
        QVERIFY(f.canvas->boxes().isEmpty());
        QVERIFY(f.canvas->selection().empty());
        QCOMPARE(f.canvas->undoStack().count(), 1);
        QVERIFY(f.canvas->key(Qt::Key_Z, Qt::ControlModifier));
        QCOMPARE(f.canvas->boxes(), three);
        QVERIFY(f.canvas->key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
        QVERIFY(f.canvas->boxes().isEmpty());
        QVERIFY(!f.canvas->key(Qt::Key_B, Qt::ControlModifier));

        f.canvas->undoStack().undo();
        QCOMPARE(f.canvas->selection(), (std::set<int>{0, 1, 2}));
        QVERIFY(f.canvas->key(Qt::Key_Escape, {}));
        f.canvas->press(CanvasFixture::at(95, 15));
        f.canvas->release();
        QCOMPARE(f.canvas->selection(), std::set<int>{2});
        f.canvas->change(three.mid(0, 1), {0, 2});
        QCOMPARE(f.canvas->selection(), std::set<int>{0});
        f.canvas->undoStack().undo();
        QCOMPARE(f.canvas->selection(), std::set<int>{2});
        QVERIFY(f.canvas->key(Qt::Key_Escape, {}));
        QVERIFY(f.canvas->selection().empty());
        QCOMPARE(f.beeps, 1);
    }

    // What is drawn: the picture with its boxes burned in, outlines over them.
    void draws()
    {
        CanvasFixture f;
        f.canvas->fill = Qt::red;
        f.canvas->change({Rect(0, 0, 100, 100)}, {});
        const QImage shot = f.canvas->grab().toImage();
        QCOMPARE(QColor(shot.pixel(66, 232 - 66)), QColor(Qt::red));
        QCOMPARE(QColor(shot.pixel(300, 100)), QColor(Qt::gray));
    }
};

ONDREL_TEST(RedactCanvasTest)
#include "tst_redactcanvas.moc"
