// The captures of the program's own windows: their order and names, and the pictures the real Settings
// window and welcome guide give at two pixels per point in both appearances.
#include "app/docswindows.h"
#include "docs/appearance.h"
#include "docs/windowcaptures.h"
#include "docsfixture.h"
#include "settingsui/settingswindow.h"
#include "testrunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

// Renders the Settings pages and welcome steps to PNG files in a temporary folder and reads them
// back. DocsShots::renderWindows drives the DocsWindows object and asks for pauses through a
// callback, which the test answers by logging the time and handling pending events.
// WindowCaptures::names gives the file names, so the order check and the search for the files rest
// on the same list. The application palette is shared by these tests: rendering has to end in the
// light one, and the check of the boxes applies its own before it creates a widget.
class WindowCapturesTest final : public QObject {
    Q_OBJECT

private slots:
    void namesInOrder()
    {
        const DocsWindows windows;
        QCOMPARE(windows.welcomeSteps(), 5);
        // Settings pages come first, then the welcome steps counted from 1, each with the
        // appearance as its suffix: 6 pages and 5 steps make 11 names.
        const QStringList dark = DocsShots::WindowCaptures::names(true, windows.settingsPages(), windows.welcomeSteps());
        QCOMPARE(dark, (QStringList{"settings-general-dark", "settings-shortcut-dark", "settings-apps-dark",
                                    "settings-look-dark", "settings-windows-dark", "settings-actions-dark",
                                    "welcome-1-dark", "welcome-2-dark", "welcome-3-dark", "welcome-4-dark",
                                    "welcome-5-dark"}));
        QCOMPARE(DocsShots::WindowCaptures::names(false, windows.settingsPages(), 5).last(), QStringLiteral("welcome-5-light"));
    }

    void everyPageAndStepInBothAppearances()
    {
        DocsFixture f;
        QTemporaryDir dir;
        QStringList waits;
        DocsWindows windows;
        // The callback does not sleep, so the 11.6 seconds asked for in the first eleven waits
        // cost no real time. Events are still processed, since layout and painting may be queued.
        QVERIFY(DocsShots::renderWindows(dir.path(), windows, [&](double s) {
            waits << QString::number(s);
            QCoreApplication::processEvents();
        }));
        // Six pages wait 0.9 each, the first welcome step 2.2 and the other four 1 each. The times
        // are logged as text, where 1.0 becomes "1", which makes the comparison exact.
        QCOMPARE(waits.mid(0, 11), (QStringList{"0.9", "0.9", "0.9", "0.9", "0.9", "0.9", "2.2", "1", "1", "1", "1"}));
        // Taken after the run, so it holds whatever palette the rendering left behind.
        const QPalette light = QApplication::palette();
        for (bool dark : {true, false})
            for (const QString &name : DocsShots::WindowCaptures::names(dark, windows.settingsPages(), 5)) {
                QImageReader reader(dir.filePath(name + QStringLiteral(".png")));
                // A missing or unreadable file gives a null image, and the message then names the
                // picture.
                const QImage picture = reader.read();
                QVERIFY2(!picture.isNull(), qPrintable(name));
                // Only the settings pictures have a size to compare with: the window's size in
                // points, doubled in both directions.
                if (name.startsWith(QStringLiteral("settings-")))
                    QCOMPARE(picture.size(), QSize(SettingsWindow::width, SettingsWindow::height) * 2);
                // The window's own background is dark in dark pictures and light in light ones.
                const int grey = qGray(picture.pixel(picture.width() - 4, picture.height() - 4));
                // A grey from 100 to 150 fails in either appearance, so a half-switched palette is
                // caught as well.
                QVERIFY2(dark ? grey < 100 : grey > 150, qPrintable(name));
            }
        // The run leaves the light appearance on, as the last pass set it.
        QCOMPARE(light.color(QPalette::Window), DocsAppearance::palette(false).color(QPalette::Window));
    }

    // An unchecked box shows its edge on a settings card (the palette's base) in both appearances.
    void boxesShow_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("radio");
        QTest::newRow("dark check box") << true << false;
        QTest::newRow("dark radio button") << true << true;
        QTest::newRow("light check box") << false << false;
    }
    void boxesShow()
    {
        QFETCH(bool, dark);
        QFETCH(bool, radio);
        // Applied before the widget is made, so that the box and the card colour below come from
        // the same palette.
        DocsAppearance::apply(dark);
        std::unique_ptr<QAbstractButton> box;
        if (radio)
            box = std::make_unique<QRadioButton>(QStringLiteral("Option"));
        else
            box = std::make_unique<QCheckBox>(QStringLiteral("Option"));
        // No layout sizes this widget, so it takes its preferred size here, before the picture is
        // made to match.
        box->adjustSize();
        const QColor card = QApplication::palette().color(QPalette::Base);
        QImage picture(box->size(), QImage::Format_RGB32);
        picture.fill(card);
        // With DrawChildren alone the widget's own window background is left out, and the card
        // colour filled in before stays visible behind the box.
        box->render(&picture, {}, {}, QWidget::DrawChildren);
        QStyleOptionButton option;
        option.initFrom(box.get());
        // The style says where the indicator sits inside the widget. The picture has one pixel per
        // point, so these coordinates can be used on it directly.
        const QRect indicator = box->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, box.get());
        // The strongest difference from the card counts, not an average: a thin edge is enough,
        // while an indicator that melts into the card stays near 0.
        int contrast = 0;
        for (int y = indicator.top(); y <= indicator.bottom(); ++y)
            for (int x = indicator.left(); x <= indicator.right(); ++x)
                contrast = std::max(contrast, std::abs(qGray(picture.pixel(x, y)) - qGray(card.rgb())));
        QVERIFY2(contrast >= 40, qPrintable(QString::number(contrast)));
        DocsAppearance::apply(false);
    }
};
ONDREL_TEST(WindowCapturesTest)

#include "tst_windowcaptures.moc"
