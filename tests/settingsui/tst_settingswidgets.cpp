// The Settings window and the guide as widgets, off screen: one window that switches pages, the rows each
// page shows for the stored values, the recorder stopping when its page is left, the guide's buttons, and a
// picture of every page for a person to look at.
#include "settingsfixture.h"
#include "testrunner.h"

#include "ring/settingsschema.h"
#include "settingsui/addcontrols.h"
#include "settingsui/actionspage.h"
#include "settingsui/formparts.h"
#include "settingsui/lookpage.h"
#include "settingsui/onboardingflow.h"
#include "settingsui/onboardingwindow.h"
#include "settingsui/previewsizeslider.h"
#include "settingsui/ringitemlist.h"
#include "settingsui/settingsandguide.h"
#include "settingsui/settingsfields.h"
#include "settingsui/settingsstate.h"
#include "settingsui/settingswindow.h"
#include "settingsui/shortcutpage.h"
#include "settingsui/tryitstep.h"
#include "settingsui/windownotices.h"
#include "settingsui/windowspage.h"
#include "triggers/shortcutrecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// Picks the item whose data, not its label, equals the raw value, as a person would. When no item
// matches, the check fails the running test and returns from this helper only, with the box
// unchanged.
void choose(QComboBox *box, const QString &raw)
{
    const int index = box->findData(raw);
    QVERIFY(index >= 0);
    box->setCurrentIndex(index);
    // Qt emits activated only for a person's choice, never for setCurrentIndex, so a page that
    // listens to it would miss the change without this.
    emit box->activated(index);
}

// The folder lies under the directory the tests are started from. mkpath also succeeds when it
// already exists, so a later run writes over the earlier pictures.
QString shotsFolder()
{
    const QString folder = QDir::current().filePath(QStringLiteral("settingsui-shots"));
    QDir().mkpath(folder);
    return folder;
}

} // namespace

// QtTest runs the private slots as separate tests on one object. They share no members: each
// builds its own SettingsFixture before its widgets, so C++ destroys the widgets first and the
// fixture they were built on last.
class SettingsWidgetsTest final : public QObject {
    Q_OBJECT

private slots:
    void oneWindowSwitchesPages()
    {
        SettingsFixture fixture;
        SettingsWindow settings(fixture.services(), {});
        settings.show(SettingsTab::general);
        SettingsView *view = settings.window();
        QVERIFY(view);
        QCOMPARE(view->size(), QSize(520, 600));
        QCOMPARE(view->windowTitle(), QStringLiteral("Ondrel Settings"));
        // The view from the first show is still held here, so the next comparison proves that a
        // second show reuses the window instead of making another.
        settings.show(SettingsTab::look);
        QCOMPARE(settings.window(), view);
        QCOMPARE(view->tabs()->currentWidget(), view->page(SettingsTab::look));
        // This goes the other way: the tab is changed in the widget, as by a click, and the shared
        // navigation has to follow.
        view->tabs()->setCurrentIndex(0);
        QCOMPARE(SettingsNavigation::shared().tab(), SettingsTab::general);
        QVERIFY(view->state().isChecking());

        // A QPointer turns null when its object is deleted. The owner forgets the view at once,
        // but the view itself goes later, so the raw pointer must not be used after close, and the
        // last check has to let the event loop run.
        const QPointer<SettingsView> closing = view;
        settings.close();
        QVERIFY(!settings.window());
        QTRY_VERIFY(!closing); // the view goes once the close has finished
    }

    void lookPageShowsTheBackgroundOfVeskAndAura()
    {
        SettingsFixture fixture;
        // Only aura gets a stored background. Vesk stays without one, so the two styles show below
        // whether the picker reads a value per style.
        SettingsFields::write(QStringLiteral("background.aura"), QStringLiteral("none"));
        LookPage page;
        page.resize(520, 900);
        page.show();
        // isHidden tells whether the row itself was hidden, whatever its parents do, while
        // isVisible would also be false under a parent that is not shown.
        QVERIFY(page.backgroundRow()->isHidden());
        choose(page.stylePicker(), QStringLiteral("vesk"));
        QCOMPARE(platform::Preferences::standard().string(QStringLiteral("ringStyle")), QStringLiteral("vesk"));
        QVERIFY(!page.backgroundRow()->isHidden());
        // Nothing is stored for vesk, so this is the value the page falls back to.
        QCOMPARE(page.backgroundPicker()->currentData().toString(), QStringLiteral("disc"));
        choose(page.stylePicker(), QStringLiteral("aura"));
        QCOMPARE(page.backgroundPicker()->currentData().toString(), QStringLiteral("none"));
        choose(page.backgroundPicker(), QStringLiteral("veil"));
        QCOMPARE(platform::Preferences::standard().string(QStringLiteral("background.aura")), QStringLiteral("veil"));
        // Showing the fallback for vesk earlier must not have stored it, and the choice of veil
        // must have gone to the key of the style then selected.
        QVERIFY(!platform::Preferences::standard().hasStoredValue(QStringLiteral("background.vesk")));
        choose(page.stylePicker(), QStringLiteral("orbit"));
        QVERIFY(page.backgroundRow()->isHidden());
    }

    // A permission row shows while the page wants it and the permission is missing; a granted one shows none.
    void windowsPageHidesRowsForAppsOnly()
    {
        SettingsFixture fixture;
        // Both permissions are taken away before the state is built from the fixture's services,
        // so the page sees them as missing from its first look.
        fixture.accessibility = false;
        fixture.screenRecording = false;
        SettingsFields::write(QStringLiteral("windowThumbnails"), true);
        SettingsState state(fixture.services());
        WindowsPage page(state);
        page.show();
        QVERIFY(!page.slider()->isHidden());
        QVERIFY(!page.accessibilityRow()->isHidden());
        QVERIFY(!page.screenRecordingRow()->isHidden());
        // The permissions are still missing here. The rows go because a page with the layout off
        // no longer needs them.
        choose(page.layoutPicker(), QStringLiteral("off"));
        QVERIFY(page.accessibilityRow()->isHidden());
        QVERIFY(page.slider()->isHidden());
        QVERIFY(page.screenRecordingRow()->isHidden());
        // The toggle is disabled but keeps its tick, so the stored choice shows again once a
        // layout is chosen.
        QVERIFY(!page.thumbnailToggle()->isEnabled());
        QVERIFY(page.thumbnailToggle()->isChecked());

        // The same page with the permissions as the fixture sets them by default. The visible
        // slider shows that the layout is on, so the rows can be hidden only because nothing is
        // missing.
        SettingsFixture granted;
        SettingsFields::write(QStringLiteral("windowThumbnails"), true);
        SettingsState grantedState(granted.services());
        WindowsPage grantedPage(grantedState);
        grantedPage.show();
        QVERIFY(!grantedPage.slider()->isHidden());
        QVERIFY(grantedPage.accessibilityRow()->isHidden());
        QVERIFY(grantedPage.screenRecordingRow()->isHidden());
    }

    // "Hide the dock" shows only on a desktop with a dock, "Add Shortcut" only with Shortcuts to add; the
    // other add controls close up in one row.
    void appsPageOffersOnlyWhatThisDesktopHas()
    {
        // One pass without a dock and shortcuts and one with both, each with a fresh fixture,
        // because these are set before the window is built.
        for (const bool has : {false, true}) {
            SettingsFixture fixture;
            fixture.hasDock = has;
            if (has)
                fixture.shortcuts = {QStringLiteral("Resize")};
            SettingsWindow settings(fixture.services(), {});
            settings.show(SettingsTab::apps);
            QWidget *apps = settings.window()->page(SettingsTab::apps);
            QCheckBox *hideDock = nullptr;
            // The controls are found by their label, so a changed label makes the null check below
            // fail rather than the visibility checks.
            for (QCheckBox *box : apps->findChildren<QCheckBox *>())
                if (box->text() == QStringLiteral("Hide the dock"))
                    hideDock = box;
            QPushButton *addShortcut = nullptr;
            QPushButton *website = nullptr;
            QPushButton *addFile = nullptr;
            for (QPushButton *button : apps->findChildren<QPushButton *>()) {
                if (button->text() == QStringLiteral("Add Shortcut"))
                    addShortcut = button;
                if (button->text() == QStringLiteral("Add Website…"))
                    website = button;
                if (button->text() == QStringLiteral("Add File…"))
                    addFile = button;
            }
            // All four must exist in both passes: a control this desktop has no use for is hidden,
            // not left out.
            QVERIFY(hideDock && addShortcut && website && addFile);
            // isVisible also needs the page and the window to be showing, so it is tried again
            // while the event loop settles them.
            QTRY_COMPARE(hideDock->isVisible(), has);
            QTRY_COMPARE(addShortcut->isVisible(), has);
            // right() is the last pixel inside the button: a website button at x 100 and 90 wide
            // ends at 189, so a file button at 196 is 7 away and passes, while a gap left for the
            // hidden button would not. Both positions are relative to the parent, which the two
            // buttons must share.
            if (has)
                QCOMPARE(addShortcut->menu()->actions().first()->text(), QStringLiteral("Resize"));
            else // "Add File…" follows "Add Website…" in the row
                QTRY_VERIFY(std::abs(addFile->x() - website->geometry().right()) < 12 && addFile->y() == website->y());
            settings.close();
        }
    }

    void shortcutRecordingStopsWhenThePageIsLeft()
    {
        SettingsFixture fixture;
        SettingsWindow settings(fixture.services(), {});
        settings.show(SettingsTab::shortcut);
        auto *page = qobject_cast<ShortcutPage *>(settings.window()->page(SettingsTab::shortcut));
        QVERIFY(page);
        // Reset has nothing to undo while no other shortcut is stored, so it starts hidden.
        QVERIFY(page->resetButton()->isHidden());
        page->recorderButton()->click();
        QVERIFY(page->recorder().isRecording());
        QCOMPARE(page->recorderButton()->text(), QStringLiteral("Press keys…"));
        // The recorder is left running on purpose: changing the page alone has to stop it, with no
        // key pressed and no second click.
        settings.show(SettingsTab::apps);
        QVERIFY(!page->recorder().isRecording());
        settings.close();
    }

    void actionsFolderToggleFollowsTheResults()
    {
        SettingsFixture fixture;
        ActionsPage page;
        QVERIFY(page.folderToggle()->isEnabled());
        // Unticked first, so that the last check on the toggle can tell a kept choice from one set
        // back while it was disabled.
        page.folderToggle()->setChecked(false);
        // findChild returns the first match, so this relies on the results picker being the first
        // combo box found in the page.
        auto *results = page.findChild<QComboBox *>();
        choose(results, QStringLiteral("beside"));
        QVERIFY(!page.folderToggle()->isEnabled());
        choose(results, QStringLiteral("ondrelFolder"));
        QVERIFY(page.folderToggle()->isEnabled());
        QVERIFY(!page.folderToggle()->isChecked());
        // The count is static and covers all pages made so far. A second page that leaves it
        // unchanged must have reused the icons of the first.
        const int made = ActionsPage::iconsMade();
        ActionsPage again;
        QCOMPARE(ActionsPage::iconsMade(), made);
    }

    void guideButtonsAndDone()
    {
        SettingsFixture fixture;
        // The guide asks this function for its icons. An empty list keeps the test free of the
        // apps installed on the machine.
        OnboardingWindow guide(fixture.services(), [] { return QList<QIcon>{}; });
        guide.show(std::nullopt);
        OnboardingView *view = guide.view();
        QVERIFY(view);
        QCOMPARE(view->size(), QSize(560, 580));
        QCOMPARE(view->windowTitle(), QStringLiteral("Welcome to Ondrel"));
        QVERIFY(view->backButton()->isHidden());
        QCOMPARE(view->mainButton()->text(), QStringLiteral("Get Started"));
        view->mainButton()->click();
        QCOMPARE(view->step(), 1);
        auto *tryIt = qobject_cast<TryItStep *>(view->page());
        QVERIFY(tryIt);
        // The notice stands in for a real opening of the ring. One post with true completes the
        // first and third rows and must leave the second alone.
        WindowNotices::center().postRingOpened(true);
        QVERIFY(tryIt->rowDone(0) && tryIt->rowDone(2) && !tryIt->rowDone(1));
        guide.show(3); // an open guide only comes forward
        QCOMPARE(view->step(), 1);
        // Back to step 0 and forward to step 1 builds the page anew, so tryIt must not be used
        // from here on and the page is fetched again.
        view->backButton()->click();
        view->mainButton()->click();
        QVERIFY(!qobject_cast<TryItStep *>(view->page())->rowDone(0)); // a fresh page
        // Three clicks lead from step 1 to step 4, where the main button turns into Done.
        for (int i = 0; i < 3; ++i)
            view->mainButton()->click();
        QCOMPARE(view->mainButton()->text(), QStringLiteral("Done"));
        // Reaching the last page is not enough: the guide counts as done only after the click on
        // Done, which also closes it.
        QVERIFY(!OnboardingFlow::isDone());
        view->mainButton()->click();
        QVERIFY(OnboardingFlow::isDone());
        QVERIFY(!guide.view());
    }

    // The guide's "Choose Another Shortcut…" opens Settings on the Shortcut page in the same process.
    void openSettingsNoticeShowsThePage()
    {
        SettingsFixture fixture;
        SettingsAndGuide windows(fixture.services());
        // No window has been shown yet, so the notice itself has to make it. The checks follow
        // without an event loop in between, so it has to be handled before the post returns.
        WindowNotices::center().postOpenSettings(QStringLiteral("shortcut"));
        QVERIFY(windows.settings().window());
        QCOMPARE(SettingsNavigation::shared().tab(), SettingsTab::shortcut);
        // A value that names no page falls back to the general page. The Shortcut page is open at
        // this point, so the change can be seen.
        WindowNotices::center().postOpenSettings(42);
        QCOMPARE(SettingsNavigation::shared().tab(), SettingsTab::general);
        windows.closeSettings();
    }

    // A closed window whose owner goes at once still goes, and its re-check stops at the close.
    void closedWindowGoesWithItsOwner()
    {
        SettingsFixture fixture;
        // Held by pointer so that the owner can be destroyed right after close, before the event
        // loop has had a turn to delete the view.
        auto settings = std::make_unique<SettingsWindow>(fixture.services(), RingItems::IconService{});
        settings->show(SettingsTab::general);
        const QPointer<SettingsView> view = settings->window();
        settings->close();
        settings.reset();
        // Both outcomes are allowed: the view went with its owner, or it waits for its deletion
        // with the re-check already stopped.
        QVERIFY(!view || !view->state().isChecking());
        QTRY_VERIFY(!view);
    }

    // The Apps page shows what another page or the guide stored a moment ago.
    void appsPageFollowsChangesMadeElsewhere()
    {
        SettingsFixture fixture;
        SettingsWindow settings(fixture.services(), {});
        settings.show(SettingsTab::apps);
        QWidget *apps = settings.window()->page(SettingsTab::apps);
        QCheckBox *hideDock = nullptr;
        for (QCheckBox *box : apps->findChildren<QCheckBox *>()) {
            if (box->text() == QStringLiteral("Hide the dock"))
                hideDock = box;
        }
        QVERIFY(hideDock);
        QComboBox *show = nullptr;
        for (QComboBox *box : apps->findChildren<QComboBox *>()) {
            // The picker is recognised by a value only its list should hold, since the page offers
            // no accessor used here.
            if (box->findData(toRaw(AppSet::pinnedAndOpen)) >= 0)
                show = box;
        }
        QVERIFY(show);
        // Both directions are written past the page, straight to the stored value. The plain
        // comparison means the page has to follow within the write.
        for (const bool on : {true, false}) {
            SettingsFields::write(QLatin1String(Settings::hideDockKey), on);
            QCOMPARE(hideDock->isChecked(), on);
        }
        SettingsFields::writeEnum(QLatin1String(Settings::appSetKey), AppSet::pinnedAndOpen);
        QCOMPARE(show->currentData().toString(), toRaw(AppSet::pinnedAndOpen));
        SettingsFields::writeEnum(QLatin1String(Settings::appSetKey), AppSet::dockAndOpen);
        QCOMPARE(show->currentData().toString(), toRaw(AppSet::dockAndOpen));
        settings.close();
    }

    // The guide stays above other programs' windows, but Settings, once active, comes in front of it.
    void guideGivesWayToSettings()
    {
        SettingsFixture fixture;
        SettingsAndGuide windows(fixture.services());
        windows.showWelcome(0);
        // The handle exists because the guide has been shown. It is kept to the end, so the guide
        // has to change its flag on this same native window.
        QWindow *guide = windows.guide().view()->windowHandle();
        QVERIFY(guide->flags().testFlag(Qt::WindowStaysOnTopHint));
        windows.showSettings(SettingsTab::general);
        // Focus arrives through the event loop, so it is waited for. The flag is then checked
        // once, as it must be gone by the time Settings has the focus.
        QTRY_COMPARE(QGuiApplication::focusWindow(), windows.settings().window()->windowHandle());
        QVERIFY(!guide->flags().testFlag(Qt::WindowStaysOnTopHint));
        windows.showWelcome(std::nullopt);
        QTRY_VERIFY(guide->flags().testFlag(Qt::WindowStaysOnTopHint));
        windows.closeSettings();
    }

    // The pinned list's Add… takes apps and folders, several at once; a chosen folder is pinned, not opened.
    void pinPanelTakesAppsAndFolders()
    {
        SettingsFixture fixture;
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Music")));
        QFile entry(dir.filePath(QStringLiteral("player.desktop")));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Player\nExec=true\n");
        entry.close();
        const std::unique_ptr<QFileDialog> panel = AddControls::pinPanel(nullptr, dir.path());
        QCOMPARE(panel->labelText(QFileDialog::Accept), QStringLiteral("Pin"));
        panel->show();
        // This is the object name inside Qt's own file dialog. A native dialog would have no such
        // child, so the panel must not use one.
        auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // Qt's dialog reads several names from one line when each is in quotes.
        name->setText(QStringLiteral("\"Music\" \"player.desktop\""));
        // QFileDialog declares accept as protected. The cast reaches the public one of QDialog,
        // and the virtual call still runs the file dialog's version.
        static_cast<QDialog *>(panel.get())->accept(); // the Pin button's own path
        QCOMPARE(panel->result(), int(QDialog::Accepted));
        QList<QString> chosen;
        for (const QUrl &url : panel->selectedUrls())
            chosen.append(url.toLocalFile());
        // The order of the selected files is not relied on. After sorting, Music comes first
        // because capitals sort before small letters.
        std::sort(chosen.begin(), chosen.end());
        QCOMPARE(chosen, (QList<QString>{dir.filePath(QStringLiteral("Music")), dir.filePath(QStringLiteral("player.desktop"))}));
    }

    // A name is shown as it is, never read as markup (it may come from a file's name).
    void rowNamesArePlainText()
    {
        SettingsFixture fixture;
        RingItemList list;
        list.setItems({RingItem::collection(QStringLiteral("<img src=\"/etc/x.png\"><b>Work</b>"))});
        const QList<QLabel *> labels = list.findChildren<QLabel *>();
        // text() returns the string as it was set, tags included, so the label is found whichever
        // format it has. The format is what decides, as Qt's default would detect the tags and
        // render them.
        const auto name = std::find_if(labels.begin(), labels.end(), [](QLabel *l) { return l->text().contains("<b>"); });
        QVERIFY(name != labels.end());
        QCOMPARE((*name)->textFormat(), Qt::PlainText);
    }

    void picturesOfEveryPage()
    {
        SettingsFixture fixture;
        SettingsWindow settings(fixture.services(), {});
        for (SettingsTab tab : allCases<SettingsTab>()) {
            settings.show(tab);
            // grab renders the widget into a pixmap without needing a screen, and a picture that
            // cannot be saved fails the test.
            QVERIFY(settings.window()->grab().save(shotsFolder() + QStringLiteral("/settings-") + toRaw(tab) + QStringLiteral(".png")));
        }
        settings.close();
        OnboardingWindow guide(fixture.services(), [] { return QList<QIcon>{}; });
        guide.show(0);
        for (int step = 0; step <= OnboardingFlow::lastStep; ++step) {
            QVERIFY(guide.view()->grab().save(shotsFolder() + QStringLiteral("/welcome-%1.png").arg(step)));
            // No click on the last step: there the button is Done, which closes the guide and
            // leaves no view.
            if (step < OnboardingFlow::lastStep)
                guide.view()->mainButton()->click();
        }
    }
};

// The class is registered before main() runs. The moc file has to be included after the class,
// because a Q_OBJECT class defined in a .cpp has no header for moc's output to include.
ONDREL_TEST(SettingsWidgetsTest)
#include "tst_settingswidgets.moc"
