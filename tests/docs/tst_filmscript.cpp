// The launch film's script: easing, keyframes, the camera's framing, the openings, the look cycle, the
// scenes and their cross-fade, the still times, and the top bar and cover geometry.
#include "docs/cover.h"
#include "docs/filmdesktop.h"
#include "docs/filmframe.h"
#include "docs/filmscript.h"
#include "docs/opening.h"
#include "docsfixture.h"
#include "ringview/canvas/draw.h"
#include "ringview/ringview.h"
#include "testrunner.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace LaunchVideo;

class FilmScriptTest final : public QObject {
    Q_OBJECT

private slots:
    void easing_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("value");
        QTest::newRow("before") << -1.0 << 0.0;
        QTest::newRow("start") << 0.0 << 0.0;
        QTest::newRow("quarter") << 0.25 << 4 * std::pow(0.25, 3);
        QTest::newRow("half") << 0.5 << 0.5;
        QTest::newRow("three quarters") << 0.75 << 1 - std::pow(0.5, 3) / 2;
        QTest::newRow("end") << 1.0 << 1.0;
        QTest::newRow("after") << 3.0 << 1.0;
    }
    void easing()
    {
        QFETCH(double, t);
        QFETCH(double, value);
        QCOMPARE(ease(t, 0, 1), value);
        QCOMPARE(ease(10 + 2 * t, 10, 12), value);
    }

    void keyframes()
    {
        QCOMPARE(Path{}.at(3), geo::Point());
        QCOMPARE(Shots{}.at(3), geo::Rect());
        const Path path{{{1, {0, 0}}, {2, {100, 50}}, {4, {100, 50}}, {5, {0, 0}}}};
        QCOMPARE(path.at(0), geo::Point(0, 0));
        QCOMPARE(path.at(1.5), geo::Point(50, 25));
        QCOMPARE(path.at(3), geo::Point(100, 50));
        QCOMPARE(path.at(9), geo::Point(0, 0));
        const Shots shots{{{0, {0, 0, 100, 50}}, {1, {100, 100, 300, 150}}}};
        QCOMPARE(shots.at(0.5), geo::Rect(50, 50, 200, 100));
    }

    void framing()
    {
        const double landscape = 16.0 / 9, portrait = 0.8;
        QCOMPARE(fit({0, 0, 1920, 1080}, 1, landscape), geo::Rect(0, 0, 1920, 1080));
        QCOMPARE(fit({0, 0, 1920, 1080}, 1, portrait), geo::Rect(528, 0, 864, 1080));
        // A small area is never zoomed in beyond 2.1 times.
        const geo::Rect close = fit({900, 500, 10, 10}, 1.18, landscape);
        QVERIFY(std::abs(close.height() - 1080 / 2.1) < 1e-9);
        QCOMPARE(close.center(), geo::Point(905, 505));
        // A wide area is framed by its width.
        const geo::Rect wide = fit({0, 0, 1200, 100}, 1, landscape);
        QVERIFY(std::abs(wide.width() - 1200) < 1e-9);
    }

    void lookCycle_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<int>("row");
        QTest::newRow("before the ring") << 3.0 << 0;
        QTest::newRow("6.89") << 6.89 << 0;
        QTest::newRow("6.9") << 6.9 << 1;
        QTest::newRow("7.4") << 7.4 << 2;
        QTest::newRow("7.9") << 7.9 << 3;
        QTest::newRow("8.4") << 8.4 << 4;
        QTest::newRow("8.9") << 8.9 << 5;
        QTest::newRow("long after") << 20.0 << 5;
    }
    void lookCycle()
    {
        QFETCH(double, t);
        QFETCH(int, row);
        // 6.9 − 6.4 is 0.5000…04 in doubles: the boundary belongs to the new look.
        QCOMPARE(lookIndex(t + 1e-9), row);
        QCOMPARE(lookRow(1).style, RingStyle::vesk);
        QCOMPARE(lookRow(2).background, RingBackground::veil);
    }

    void scenesAndFades()
    {
        QCOMPARE(currentScene(4.59), sceneA());
        QCOMPARE(currentScene(4.6), sceneB());
        QCOMPARE(currentScene(13.1), sceneC());
        QCOMPARE(previousScene(7.9), sceneA());
        QCOMPARE(previousScene(8), sceneB());
        QCOMPARE(fadeStart(4.6), 4.6);
        QCOMPARE(fadeStart(12), 13.1);
        QCOMPARE(sceneName(sceneA()), QStringLiteral("ondrel-docs,ondrel,lisbon"));
    }

    void stills_data()
    {
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<QList<int>>("frames");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("two") << QList<double>{2.5, 10} << QList<int>{150, 600};
        QTest::newRow("nearest frame") << QList<double>{1.0 / 120 + 1e-9, -0.005} << QList<int>{0, 1};
        QTest::newRow("outside the film") << QList<double>{16, -1, 1e300} << QList<int>{};
        QTest::newRow("not finite") << QList<double>{inf, -inf, std::nan("")} << QList<int>{};
        QTest::newRow("repeated") << QList<double>{3, 3.0001} << QList<int>{180};
    }
    void stills()
    {
        QFETCH(QList<double>, times);
        QTEST(stillFrames(times), "frames");
    }

    void stillNames()
    {
        QCOMPARE(stillName(150), QStringLiteral("still-02.50.png"));
        QCOMPARE(stillName(600), QStringLiteral("still-10.00.png"));
        QCOMPARE(stillName(0), QStringLiteral("still-00.00.png"));
    }

    // Stills go beside the film the output names, or into the folder it names (made when missing).
    void stillsPlaces()
    {
        QCOMPARE(stillsPlace(QStringLiteral("out/film.mp4"), false), (StillsPlace{QStringLiteral("out"), QStringLiteral("film ")}));
        QCOMPARE(stillsPlace(QStringLiteral("film.MOV"), false), (StillsPlace{QStringLiteral("."), QStringLiteral("film ")}));
        QCOMPARE(stillsPlace(QStringLiteral("stills"), false), (StillsPlace{QStringLiteral("stills"), QString()}));
        // A folder that happens to be named like a film is still a folder.
        QCOMPARE(stillsPlace(QStringLiteral("old.mp4"), true), (StillsPlace{QStringLiteral("old.mp4"), QString()}));
    }

    void openingTimes()
    {
        DocsFixture f;
        const DocsShots::Staged staged = DocsShots::stage(true);
        const Opening o(staged, {520, 500}, 1.5, 4.6);
        QVERIFY(!o.isOpen(1.49));
        QVERIFY(o.isOpen(4.6)); // it goes out over 0.14 s
        QVERIFY(!o.isOpen(4.74 + 1e-9));
        QCOMPARE(o.progress(1.5), 0.0);
        QCOMPARE(o.progress(1.59), 0.5);
        QCOMPARE(o.progress(4.5), 1.0);
        QCOMPARE(o.progress(4.6), 1.0);
        QCOMPARE(o.progress(4.67), 0.5);
    }

    // Near the centre nothing is selected; toward slot 1 the slot is selected, and past the icons' inner
    // edge its windows fan out, after which the pointer picks among the chips.
    void followingThePointer()
    {
        DocsFixture f;
        const DocsShots::Staged staged = DocsShots::stage(true);
        Opening o(staged, {640, 560}, 0, 10);
        const RingLayout &layout = o.view().state().layout;
        o.follow({645, 565}, staged);
        QVERIFY(!o.view().state().selectedApp);
        const double a = layout.angle(1);
        o.follow(Draw::at({640, 560}, a, 30), staged);
        QCOMPARE(o.view().state().selectedApp, std::optional(1));
        QVERIFY(!o.chipsShown());
        o.follow(Draw::at({640, 560}, a, layout.iconBandRadius() + 1), staged);
        QVERIFY(o.chipsShown());
        QCOMPARE(o.view().chips().size(), 4);
        o.follow(o.view().chips()[2].frame.center(), staged);
        QCOMPARE(o.view().state().selectedChip, std::optional(2));
    }

    void scriptKeys()
    {
        DocsFixture f;
        const DocsShots::Staged staged = DocsShots::stage(true);
        const auto s = script(staged, 16.0 / 9);
        QVERIFY(s);
        QCOMPARE(s->rings.size(), 3);
        QCOMPARE(s->path.keys.size(), 15);
        QCOMPARE(s->shots.keys.size(), 8);
        QCOMPARE(s->path.at(0), geo::Point(760, 640));
        QCOMPARE(s->path.at(9), geo::Point(640, 560));
        QCOMPARE(s->shots.at(0), geo::Rect(0, 0, 1920, 1080));
        // The pointer rests on the quick-start window's chip while ring 1 closes.
        const auto t1 = Opening::target(staged, {520, 500}, 1, 1);
        QVERIFY(t1);
        QCOMPARE(s->path.at(4.6), t1->chip);
        // Ring 2's pointer stays within its dead zone, so the looks change with nothing selected.
        for (double t = 5.9; t < 9.0; t += 0.05)
            QVERIFY(s->path.at(t).distance({640, 560}) <= 18 || t < 5.75);

        // A cast whose browser has no windows has nothing to aim at.
        DocsShots::Staged bare = staged;
        bare.windows.remove(9002);
        QVERIFY(!script(bare, 16.0 / 9));
    }

    void camera()
    {
        const QSize landscape(1920, 1080);
        const FilmFrame::Camera wide = FilmFrame::camera({0, 0, 1920, 1080}, landscape);
        QCOMPARE(wide.scale, 1.0);
        // A shot reaching past the canvas is moved back inside it.
        const FilmFrame::Camera moved = FilmFrame::camera({-100, 900, 960, 540}, landscape);
        QCOMPARE(moved.left, 0.0);
        QCOMPARE(moved.bottom, 540.0);
        QCOMPARE(moved.scale, 2.0);
    }

    // The applications menu sits in the top bar's left corner, and the cover's trip ends just below it.
    void topBarAndCoverGeometry()
    {
        const geo::Rect button = appsMenuButton();
        QVERIFY(button.minX() >= 0 && button.maxX() < 400);
        QVERIFY(button.minY() >= height - menuBarHeight && button.maxY() <= height);
        const geo::Point end = coverTripEnd();
        QCOMPARE(end.x, button.midX());
        QVERIFY(end.y < button.minY() && end.y > height - menuBarHeight - 30);
    }
};
ONDREL_TEST(FilmScriptTest)

#include "tst_filmscript.moc"
