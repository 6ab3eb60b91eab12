// The Settings window on a real X display under a window manager, used as a person would: it opens on the
// Look page, a style picked with the pointer and keys is stored, a ring item another process stored while
// the window is open survives an edit made in the window, and a picture of each page is saved for a person
// to look at.
#include "settingsfixture.h"
#include "testrunner.h"

#include "../ringview/x11user.h"
#include "platform/plist.h"
#include "ring/ringitems.h"
#include "ring/settingsschema.h"
#include "settingsui/appspage.h"
#include "settingsui/lookpage.h"
#include "settingsui/settingswindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

QString shotsFolder()
{
    const QString folder = QDir::current().filePath(QStringLiteral("settingsui-shots-x11"));
    QDir().mkpath(folder);
    return folder;
}

// Clicks the widget at `at` (its own coordinates), by default its centre.
void clickAt(X11User &user, const QWidget *widget, std::optional<QPoint> at = std::nullopt)
{
    const QPoint centre = widget->mapToGlobal(at.value_or(widget->rect().center()));
    user.moveTo(centre.x(), centre.y());
    user.click(1);
    user.sync();
}

} // namespace

class SettingsUiX11Test final : public QObject {
    Q_OBJECT

private slots:
    void settingsWindowAsAPersonUsesIt()
    {
        SettingsFixture fixture;
        X11User user;
        QVERIFY(user.isConnected());
        SettingsWindow settings(fixture.services(), {});
        settings.show(SettingsTab::look);
        SettingsView *view = settings.window();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QTRY_VERIFY(view->isActiveWindow());
        auto *look = qobject_cast<LookPage *>(view->page(SettingsTab::look));
        QCOMPARE(view->tabs()->currentWidget(), look);

        // Pick the style below the stored one with the pointer and the keyboard.
        const QString before = look->stylePicker()->currentData().toString();
        const QString wanted = look->stylePicker()->itemData(look->stylePicker()->currentIndex() + 1).toString();
        clickAt(user, look->stylePicker());
        QTRY_VERIFY(QApplication::activePopupWidget());
        user.type(user.keycode(XKB_KEY_Down));
        user.type(user.keycode(XKB_KEY_Return));
        user.sync();
        QTRY_COMPARE(platform::Preferences::standard().string(QStringLiteral("ringStyle")).value_or(before), wanted);

        // Another process stores a ring item while the window is open; switching Desktops on here keeps it.
        settings.show(SettingsTab::apps);
        auto *apps = qobject_cast<AppsPage *>(view->page(SettingsTab::apps));
        QTRY_VERIFY(apps->desktopsToggle()->isVisible());
        auto &prefs = platform::Preferences::standard();
        QVariantMap other = prefs.storedDictionary();
        RingItem site{RingItem::Kind::website, QStringLiteral("Ring"), QStringLiteral("https://ring.example.org"), {}, {}, {}};
        other.insert(QString::fromLatin1(Settings::ringItemsKey), RingItemJson::encode({site}));
        QFile file(prefs.filePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(platform::plist::write(other));
        file.close();
        // Scrolled into view first, as a person would.
        apps->findChild<QScrollArea *>()->ensureWidgetVisible(apps->desktopsToggle());
        QCoreApplication::processEvents();
        clickAt(user, apps->desktopsToggle(), QPoint(8, apps->desktopsToggle()->height() / 2)); // its box
        QTRY_VERIFY(apps->desktopsToggle()->isChecked());
        const std::vector<RingItem> stored = RingItems::all();
        QCOMPARE(stored.size(), size_t(2));
        QCOMPARE(stored[0].id(), site.id());
        QCOMPARE(stored[1].kind, RingItem::Kind::desktops);

        for (SettingsTab tab : allCases<SettingsTab>()) {
            settings.show(tab);
            view->repaint(); // painted now, before the screen is read
            QCoreApplication::processEvents();
            const QPixmap shot = view->screen()->grabWindow(0, view->frameGeometry().x(), view->frameGeometry().y(),
                                                            view->frameGeometry().width(), view->frameGeometry().height());
            QVERIFY(shot.save(shotsFolder() + QStringLiteral("/settings-") + toRaw(tab) + QStringLiteral(".png")));
        }
        settings.close();
    }
};

ONDREL_TEST(SettingsUiX11Test)
#include "tst_settingsui_x11.moc"
