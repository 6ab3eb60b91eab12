// The Settings ring preview: which entries it shows and which is selected, the height it asks for, the
// desktop picture it remakes only when size or appearance change, and the frost it lays behind the ring.
#include "temphome.h"
#include "testrunner.h"

#include "platform/desktoppicture.h"
#include "platform/fake/fakedesktoppicture.h"
#include "platform/fake/fakeworkspace.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "ringview/ringpreview.h"
#include "ringview/ringstage.h"
#include "ringview/ringview.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

RingApp entry(const QString &name, std::optional<qint32> pid = std::nullopt)
{
    RingApp app;
    app.name = name;
    app.stagedPID = pid;
    return app;
}

QList<RingApp> entries(int n, const QString &prefix)
{
    QList<RingApp> list;
    for (int i = 0; i < n; ++i)
        list.append(entry(prefix + QString::number(i)));
    return list;
}

} // namespace

class RingPreviewTest final : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        // No running apps, no Dock: the ring's own contents are empty, which is all the picture tests need.
        m_workspace = std::make_unique<platform::ScopedService<platform::Workspace>>(std::make_unique<platform::FakeWorkspace>());
    }
    void cleanup()
    {
        m_workspace.reset();
        m_home.reset();
    }

    void entries_data()
    {
        QTest::addColumn<int>("apps");
        QTest::addColumn<int>("places");
        QTest::addColumn<int>("shownApps");  // apps before the overflow entry
        QTest::addColumn<int>("overflow");   // its count, 0 for none
        QTest::addColumn<int>("shownPlaces");
        QTest::newRow("15 apps, 3 places") << 15 << 3 << 8 << 7 << 3;
        QTest::newRow("12 apps fit exactly") << 12 << 0 << 12 << 0 << 0;
        QTest::newRow("13 apps") << 13 << 0 << 11 << 2 << 0;
        QTest::newRow("8 places, few apps") << 4 << 8 << 4 << 0 << 6;
        QTest::newRow("8 places, many apps") << 20 << 8 << 5 << 15 << 6;
        QTest::newRow("nothing") << 0 << 0 << 0 << 0 << 0;
    }
    void entries()
    {
        QFETCH(int, apps);
        QFETCH(int, places);
        QFETCH(int, shownApps);
        QFETCH(int, overflow);
        QFETCH(int, shownPlaces);
        const QList<RingApp> shown = RingPreviewView::entries(::entries(apps, "a"), ::entries(places, "p"));
        QCOMPARE(shown.size(), shownApps + (overflow ? 1 : 0) + shownPlaces);
        QVERIFY(shown.size() <= 12);
        for (int i = 0; i < shownApps; ++i)
            QCOMPARE(shown[i].name, "a" + QString::number(i));
        if (overflow)
            QCOMPARE(shown[shownApps].moreCount(), std::optional<int>(overflow));
        for (int i = 0; i < shownPlaces; ++i)
            QCOMPARE(shown[shown.size() - shownPlaces + i].name, "p" + QString::number(i));
    }

    void selection()
    {
        QCOMPARE(RingPreviewView::selection({}), std::nullopt);
        QCOMPARE(RingPreviewView::selection(::entries(3, "a")), std::optional<int>(0));
        QList<RingApp> list = ::entries(4, "a");
        list[2].stagedPID = 42;
        list[3].stagedPID = 43;
        QCOMPARE(RingPreviewView::selection(list), std::optional<int>(2));
        // The overflow slot is never the running app, whatever it carries.
        RingApp more = RingApp::more(3);
        more.stagedPID = 7;
        QCOMPARE(RingPreviewView::selection({entry("x"), more}), std::optional<int>(0));

        RingPreviewView view(nullptr, list);
        view.resize(500, 400);
        view.arrange();
        QCOMPARE(view.ringView()->state().selectedApp, std::optional<int>(2));
        QCOMPARE(view.ringView()->state().frontmostPID, std::optional<qint32>(42));

        RingPreviewView idle(nullptr, ::entries(3, "a"));
        idle.resize(500, 400);
        idle.arrange();
        QCOMPARE(idle.ringView()->state().selectedApp, std::optional<int>(0));
        QCOMPARE(idle.ringView()->state().frontmostPID, std::nullopt);
    }

    // Staged entries are cut to 12; the height is the ring's square plus 32 and follows the icon size.
    void intrinsicHeight()
    {
        QCOMPARE(RingPreviewView(nullptr, ::entries(15, "a")).apps().size(), 12);
        RingPreviewView view(nullptr, ::entries(8, "a"));
        view.setScale(scale(RingIconSize::medium));
        QCOMPARE(view.intrinsicHeight(), 300.0);
        view.setScale(scale(RingIconSize::extraLarge));
        QVERIFY(qAbs(view.intrinsicHeight() - 380.0947) < 1e-3);
        QCOMPARE(view.sizeHint().height(), 381);
    }

    // The picture is made once per size and appearance; zero bounds arrange nothing.
    void pictureCache()
    {
        platform::FakeDesktopPicture desktop;
        platform::ScopedService<platform::DesktopPicture> guard(desktop);
        RingPreviewView view;
        view.resize(400, 0);
        view.present(true, 1);
        QCOMPARE(view.picturesMade(), 0);
        view.resize(0, 300);
        view.arrange();
        QCOMPARE(view.picturesMade(), 0);
        view.resize(400, 300);
        view.arrange();
        view.arrange();
        QCOMPARE(view.picturesMade(), 1);
        QVERIFY(desktop.fileReads >= 1);
        view.present(false, 1);
        QCOMPARE(view.picturesMade(), 2);
        view.present(false, 1);
        QCOMPARE(view.picturesMade(), 2);
        view.resize(500, 300);
        view.arrange();
        QCOMPARE(view.picturesMade(), 3);
        // No picture file: the generated one, at the preview's size.
        QVERIFY(!view.picture().isNull());
    }

    // A desktop picture of another shape fills the preview, cut evenly on both sides; staged entries never
    // read the user's picture.
    void desktopPictureFills()
    {
        QTemporaryDir dir;
        QImage wide(400, 100, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        for (int x = 150; x < 250; ++x)
            for (int y = 0; y < 100; ++y)
                wide.setPixel(x, y, qRgb(255, 0, 0));
        const QString file = dir.filePath("wide.png");
        QVERIFY(wide.save(file));
        platform::FakeDesktopPicture desktop;
        desktop.path = file;
        platform::ScopedService<platform::DesktopPicture> guard(desktop);
        RingPreviewView view;
        view.resize(100, 100);
        view.arrange();
        const QImage &picture = view.picture();
        QVERIFY(!picture.isNull());
        // The middle quarter of the photo, red, covers the whole square.
        QCOMPARE(picture.pixelColor(2, 2).red(), 255);
        QCOMPARE(picture.pixelColor(picture.width() - 3, picture.height() - 3).red(), 255);

        desktop.fileReads = 0;
        RingPreviewView staged(nullptr, ::entries(3, "a"));
        staged.resize(100, 100);
        staged.arrange();
        QCOMPARE(desktop.fileReads, 0);
    }

    // The frost follows the look in the settings: hidden for a look without a backdrop, shaped and
    // tinted otherwise; the stage's own blur stays hidden.
    void frostFollowsTheLook()
    {
        auto &prefs = platform::Preferences::standard();
        RingPreviewView view(nullptr, ::entries(8, "a"));
        view.resize(600, 400);

        prefs.set(QStringLiteral("ringStyle"), QStringLiteral("outline"));
        view.present(true, 1);
        QVERIFY(!view.frostVisible());

        prefs.set(QStringLiteral("ringStyle"), QStringLiteral("glass"));
        view.present(true, 1);
        QVERIFY(view.frostVisible());
        QCOMPARE(view.frostShape()->inner, RingLayout(8, 1).holeRadius());
        const QColor darkTint = view.frostTint();
        view.present(false, 1);
        QVERIFY(view.frostTint() != darkTint);
        QVERIFY(!view.stage()->blurVisible());
    }

private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<platform::ScopedService<platform::Workspace>> m_workspace;
};

ONDREL_TEST(RingPreviewTest)
#include "tst_ringpreview.moc"
