/*
 * Builds the Settings window on demand and takes it down on close. show() first records the page
 * in the shared SettingsNavigation, then makes a SettingsView if there is none; the view picks its
 * first tab from there and stays linked to it both ways. A close is caught by an event filter,
 * which stops the re-check, schedules the view's deletion and clears the pointer, so the next
 * show() starts with a new view and fresh state.
 */
#include "settingsui/settingswindow.h"

#include "platform/memoryusage.h"
#include "ring/localization.h"
#include "ring/websiteicons.h"
#include "settingsui/actionspage.h"
#include "settingsui/appspage.h"
#include "settingsui/generalpage.h"
#include "settingsui/lookpage.h"
#include "settingsui/settingsstate.h"
#include "settingsui/shortcutpage.h"
#include "settingsui/windowspage.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

SettingsNavigation &SettingsNavigation::shared()
{
    static SettingsNavigation navigation;
    return navigation;
}

void SettingsNavigation::setTab(SettingsTab tab)
{
    // Stops the echo: a new tab moves the open view's index, whose currentChanged calls back here
    // with the same tab.
    if (tab == m_tab)
        return;
    m_tab = tab;
    emit tabChanged(tab);
}

SettingsView::SettingsView(const SettingsServices &services, RingItems::IconService icons, QWidget *parent)
    : QWidget(parent), m_state(new SettingsState(services.withDefaults(), this))
{
    setWindowTitle(L(QStringLiteral("Ondrel Settings")));
    setFixedSize(SettingsWindow::width, SettingsWindow::height);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    layout->addWidget(m_tabs);
    // Pages are added in allCases order, so a tab's position in that list is also its index in the
    // tab widget; the lookups below and in page() rely on it.
    for (SettingsTab tab : allCases<SettingsTab>()) {
        QWidget *page = nullptr;
        switch (tab) {
        case SettingsTab::general: page = new GeneralPage(*m_state); break;
        case SettingsTab::shortcut: page = new ShortcutPage(*m_state); break;
        case SettingsTab::apps: page = new AppsPage(*m_state, icons); break;
        case SettingsTab::look: page = new LookPage(services.previewApps); break;
        case SettingsTab::windows: page = new WindowsPage(*m_state); break;
        case SettingsTab::actions: page = new ActionsPage; break;
        }
        page->setObjectName(toRaw(tab));
        m_tabs->addTab(page, title(tab));
    }
    SettingsNavigation &navigation = SettingsNavigation::shared();
    // Set before currentChanged is connected: adding the first page already made it current, and
    // with the connection in place that would have overwritten the remembered tab with General.
    m_tabs->setCurrentIndex(int(allCases<SettingsTab>().indexOf(navigation.tab())));
    connect(m_tabs, &QTabWidget::currentChanged, this,
            [](int index) { SettingsNavigation::shared().setTab(allCases<SettingsTab>().value(index)); });
    connect(&navigation, &SettingsNavigation::tabChanged, this,
            [this](SettingsTab tab) { m_tabs->setCurrentIndex(int(allCases<SettingsTab>().indexOf(tab))); });
    m_state->setChecking(true);
}

SettingsView::~SettingsView() = default;

QWidget *SettingsView::page(SettingsTab tab) const
{
    return m_tabs->widget(int(allCases<SettingsTab>().indexOf(tab)));
}

SettingsWindow::SettingsWindow(SettingsServices services, RingItems::IconService icons, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_icons(std::move(icons))
{
}

SettingsWindow::~SettingsWindow()
{
    // The view reports events while it is destroyed; this filter must not see them.
    if (m_window)
        m_window->removeEventFilter(this);
    // Null once a close has been handled, as deleteLater() then has the view; deleting null does
    // nothing.
    delete m_window.data();
}

void SettingsWindow::show(SettingsTab tab)
{
    SettingsNavigation::shared().setTab(tab);
    if (!m_window) {
        m_window = new SettingsView(m_services, m_icons);
        m_window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        // Closing must only hide the view, since the event filter arranges the deletion.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->installEventFilter(this);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // Puts the middle of the 520 × 600 view on the middle of the free area: for 1920 ×
            // 1080 at the origin, (959, 539) less (260, 300) gives (699, 239).
            m_window->move(area.center() - QPoint(width / 2, height / 2));
        }
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void SettingsWindow::close()
{
    if (m_window)
        m_window->close();
}

bool SettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the view is being destroyed it still reports events, and naming it then as a
    // SettingsView would be a cast to what it no longer is.
    if (event->type() == QEvent::Close && watched == m_window) {
        // The re-check stops now; the view with its recorder goes once the close has finished, also when this
        // window's owner drops it first.
        m_window->state().setChecking(false);
        m_window->deleteLater();
        m_window = nullptr;
        // Bound to this object, so nothing runs if the owner drops it within the 2 s.
        QTimer::singleShot(2000, this, [] { platform::memory::relieve(); });
    }
    // The base class returns false, which lets the close event go on to the view.
    return QObject::eventFilter(watched, event);
}
