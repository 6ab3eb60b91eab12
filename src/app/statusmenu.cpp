#include "app/statusmenu.h"

#include "app/logging.h"
#include "ring/brand.h"
#include "ring/localization.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

// The warning row's picture: a small orange triangle with an exclamation mark.
QIcon warningIcon()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 149, 0));
    painter.drawPolygon(QPolygonF({QPointF(16, 2), QPointF(30, 29), QPointF(2, 29)}));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(14.5, 10, 3, 11), 1.5, 1.5);
    painter.drawEllipse(QPointF(16, 25), 1.8, 1.8);
    return QIcon(picture);
}

} // namespace

StatusMenu::StatusMenu(Actions actions, Shortcuts shortcuts, QObject *parent)
    : QObject(parent), m_actions(std::move(actions)), m_shortcuts(std::move(shortcuts)), m_menu(std::make_unique<QMenu>())
{
    for (int i = 0; i < 2; ++i) {
        QAction *hint = m_menu->addAction(QString());
        hint->setEnabled(false);
        m_hints.append(hint);
    }
    refreshHints();
    m_menu->addSeparator();
    auto add = [this](const QString &title, const std::function<void()> &action, QKeySequence key = {}) {
        QAction *item = m_menu->addAction(L(title));
        item->setShortcut(key);
        connect(item, &QAction::triggered, this, [action] { action(); });
    };
    add(QStringLiteral("Show Ring"), m_actions.showRing);
    add(QStringLiteral("Settings…"), m_actions.showSettings, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    add(QStringLiteral("Welcome Guide…"), m_actions.showWelcome);
    add(QStringLiteral("About Ondrel"), m_actions.showAbout);
    if (m_actions.checkForUpdates)
        add(QStringLiteral("Check for Updates…"), m_actions.checkForUpdates);
    m_menu->addSeparator();
    add(QStringLiteral("Quit Ondrel"), m_actions.quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusMenu::refreshConflictItems);
}

StatusMenu::~StatusMenu()
{
    delete m_tray;
}

Shortcut StatusMenu::shown() const
{
    if (const auto registered = m_shortcuts.registered ? m_shortcuts.registered() : std::nullopt)
        return *registered;
    return Shortcut::current();
}

void StatusMenu::refreshHints()
{
    if (m_hints.size() != 2)
        return;
    const QString label = shown().name();
    m_hints[0]->setText(L(QStringLiteral("Hold %@, flick to an app, release"), label));
    m_hints[1]->setText(L(QStringLiteral("Tap %@ to keep the ring open"), label));
}

void StatusMenu::refreshConflictItems()
{
    for (QAction *item : std::as_const(m_conflictItems)) {
        m_menu->removeAction(item);
        item->deleteLater();
    }
    m_conflictItems.clear();

    std::optional<QString> warning;
    if (const auto missing = m_shortcuts.unavailable ? m_shortcuts.unavailable() : std::nullopt)
        warning = L(QStringLiteral("%@ is taken by another app."), missing->name());
    else if (m_shortcuts.conflict)
        warning = m_shortcuts.conflict(shown());
    if (!warning)
        return;

    auto *text = new QAction(warningIcon(), *warning, m_menu.get());
    text->setEnabled(false);
    auto *choose = new QAction(L(QStringLiteral("Choose Another Shortcut…")), m_menu.get());
    connect(choose, &QAction::triggered, this, [this] { m_actions.chooseShortcut(); });
    auto *separator = new QAction(m_menu.get());
    separator->setSeparator(true);
    m_conflictItems = {text, choose, separator};
    QAction *first = m_menu->actions().value(0);
    m_menu->insertActions(first, m_conflictItems);
}

bool StatusMenu::showInTray()
{
    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    if (!available)
        qCWarning(lcApp) << "no system tray on this desktop yet: the shortcut and ondrel://ring open the ring";
    // Shown either way: Qt watches for the tray host and docks the icon whenever one takes the tray.
    m_tray = new QSystemTrayIcon(Brand::menuBarImage());
    m_tray->setToolTip(Brand::name());
    m_tray->setContextMenu(m_menu.get());
    // A left click opens the menu too, as the status item's click does; a second click soon after the first
    // comes as a double click and opens it as well.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) && !m_menu->isVisible())
            m_menu->popup(QCursor::pos());
    });
    m_tray->show();
    if (!available) {
        // Qt docks the icon when it hears the tray host announce itself; a host that comes up while this process
        // is still starting may announce itself before anyone listens, and a busy host may not take the first
        // request. Until the icon is docked, a host that is there is asked anew, every other look so that a
        // request has time to be answered.
        auto *retry = new QTimer(this);
        retry->setInterval(trayRetryMs);
        connect(retry, &QTimer::timeout, this, [this, retry, looks = 0]() mutable {
            if (!m_tray || !m_tray->geometry().isEmpty()) {
                retry->deleteLater();
                return;
            }
            if (!QSystemTrayIcon::isSystemTrayAvailable() || looks++ % 2 != 0)
                return;
            m_tray->hide();
            m_tray->show();
        });
        retry->start();
    }
    return available;
}
