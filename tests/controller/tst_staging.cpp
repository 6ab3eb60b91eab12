// The staging hooks: read-only answers about the open ring for scripted demos and start options.
#include "controllerfixture.h"
#include "temphome.h"
#include "testrunner.h"

#include <QTest>

// Drives a RingController through the fixture and reads back what its staging() object answers
// while the ring is hidden, held down and tapped open. The steps share one controller and build on
// one another: names and windows are set before f.make(), and the chips are looked up after the
// load timer has fired and the pointer has moved onto slot 1.
class StagingHooksTest final : public QObject {
    Q_OBJECT

private slots:
    // QTest runs init before and cleanup after a test function, so the home outlives the fixture,
    // which is a local of the test.
    void init() { m_home = std::make_unique<TempHome>(); }
    void cleanup() { m_home.reset(); }

    void hooksReadTheOpenRing()
    {
        ControllerFixture f;
        f.contents.apps[4].name = QStringLiteral("App1");
        // The titles overlap: "Notes" is the whole second title and also begins the text after the
        // colon in the third.
        f.windows.insert(102, {ControllerFixture::window("Report 2024", 11), ControllerFixture::window("Notes", 12),
                               ControllerFixture::window("Viewer: Notes 2", 13)});
        RingController &c = f.make();
        QVERIFY(!c.staging().isOpen());
        QVERIFY(!c.staging().itemPoint(QStringLiteral("App1")));
        QVERIFY(!c.staging().chipPoint(QString()));
        QVERIFY(!c.staging().ring());

        c.triggerDown();
        QVERIFY(c.staging().isOpen());
        QVERIFY(c.staging().isHolding());
        QVERIFY(!c.staging().menuOpen());
        const auto ring = c.staging().ring();
        QVERIFY(ring);
        QCOMPARE(ring->center, geo::Point(960, 540));
        QCOMPARE(ring->radius, f.layout().outerRadius());
        // Two icons named alike: the first one's point.
        const auto point = c.staging().itemPoint(QStringLiteral("App1"));
        QVERIFY(point);
        QVERIFY(point->distance(f.towards(1, f.layout().radius)) < 1e-9);
        // Names are matched with their case, so "app1" finds nothing.
        QVERIFY(!c.staging().itemPoint(QStringLiteral("app1")));

        f.loadTimer().fire();
        f.moveTo(f.towards(1, f.layout().radius));
        // Chip frames are in view coordinates; adding the panel's origin gives the screen point
        // that the hook returns.
        QCOMPARE(c.staging().chipPoint(QStringLiteral("Report")), c.panel()->frame().origin + c.view()->chips()[0].frame.center());
        // An empty title stands for the first chip.
        QCOMPARE(c.staging().chipPoint(QString()), c.staging().chipPoint(QStringLiteral("Report 2024")));
        QVERIFY(!c.staging().chipPoint(QStringLiteral("Nope")));
        // A program's name before the title: the title after it is matched, a whole-title match first.
        QCOMPARE(c.staging().chipPoint(QStringLiteral("Notes 2")), c.panel()->frame().origin + c.view()->chips()[2].frame.center());
        QCOMPARE(c.staging().chipPoint(QStringLiteral("Notes")), c.panel()->frame().origin + c.view()->chips()[1].frame.center());

        // A tap: still open, no longer held.
        c.openSticky();
        c.triggerDown();
        // The clock is moved by hand: 0.1 s between down and up is short enough for a tap.
        f.clock += 0.1;
        c.triggerUp();
        QVERIFY(c.staging().isOpen());
        QVERIFY(!c.staging().isHolding());
    }

private:
    std::unique_ptr<TempHome> m_home;
};

ONDREL_TEST(StagingHooksTest)
#include "tst_staging.moc"
