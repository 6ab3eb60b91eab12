/*
 * Shows one small window with the version line and ends the windows copy once that window was the
 * last one visible. show() builds the window when g_window is null and otherwise reuses the open
 * one; the window deletes itself on closing, which clears g_window again. Its labels take their
 * text from version() and buildDate(), joined by versionLine(). Closing queues a check of the
 * remaining top-level windows, and that check decides whether the application quits.
 */
#include "app/about.h"

#include "app/buildinfo.h"
#include "app/logging.h"
#include "app/windowscopy.h"
#include "ring/applanguage.h"
#include "ring/brand.h"
#include "ring/localization.h"

#include <QApplication>
#include <QDialog>
#include <QShortcut>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace About {

namespace {

const char *const siteDomain = "ondrel.app";

// The window, closed by Esc and Ctrl+W and when another program becomes active.
class AboutWindow final : public QDialog {
public:
    AboutWindow()
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(L(QStringLiteral("About %@"), Brand::name()));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(32, 24, 32, 24);
        auto *icon = new QLabel(this);
        icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
        icon->setAlignment(Qt::AlignCenter);
        // The text holds markup, so the label renders it as rich text; escaping keeps a "<" or "&"
        // in the name from being read as markup.
        auto *name = new QLabel(QStringLiteral("<b>%1</b>").arg(Brand::name().toHtmlEscaped()), this);
        name->setAlignment(Qt::AlignCenter);
        auto *versionLabel = new QLabel(versionLine(version(), buildDate()), this);
        versionLabel->setObjectName(QStringLiteral("version"));
        versionLabel->setAlignment(Qt::AlignCenter);
        auto *link = new QLabel(QStringLiteral("<a href=\"https://%1\">%1</a>").arg(QLatin1String(siteDomain)), this);
        link->setOpenExternalLinks(true);
        link->setAlignment(Qt::AlignCenter);
        // Without a known build day the year is today's, so the line always has one.
        const int year = buildDate().value_or(QDate::currentDate()).year();
        auto *copyright = new QLabel(QStringLiteral("© %1 %2").arg(year).arg(Brand::name()), this);
        copyright->setAlignment(Qt::AlignCenter);
        for (QWidget *w : {static_cast<QWidget *>(icon), static_cast<QWidget *>(name), static_cast<QWidget *>(versionLabel),
                           static_cast<QWidget *>(link), static_cast<QWidget *>(copyright)})
            layout->addWidget(w);
        setMinimumWidth(340);
        // Shortcuts, so that the link (which takes the keyboard focus) cannot swallow them; Ctrl+Shift+W and
        // Alt+W are other keys and pass on.
        for (const QKeySequence &key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            auto *shortcut = new QShortcut(key, this);
            // Both keys go through close(), so closeEvent() runs and the check for remaining
            // windows follows.
            connect(shortcut, &QShortcut::activated, this, &QWidget::close);
        }
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // An inactive state reported before the first active one is passed over, so the window
            // is not closed while it is still coming up.
            if (state == Qt::ApplicationInactive && m_wasActive)
                close();
            if (state == Qt::ApplicationActive)
                m_wasActive = true;
        });
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        QDialog::closeEvent(event);
        stopWatching();
    }

private:
    static void stopWatching()
    {
        // Later, once the window is gone: the windows copy exists only to show windows.
        QTimer::singleShot(0, qApp, [] {
            if (!WindowsCopy::isRunning())
                return;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                // Hidden top-level widgets do not keep the process alive, and neither does an
                // AboutWindow, which may still be waiting for its deletion.
                if (w->isVisible() && !dynamic_cast<AboutWindow *>(w))
                    return;
            }
            QApplication::quit();
        });
    }

    bool m_wasActive = false;
};

// A QPointer turns null when the window is destroyed, so show() and isOpen() can test it without
// tracking the closing themselves.
QPointer<AboutWindow> g_window;

} // namespace

QString version()
{
    return QString::fromLatin1(ONDREL_VERSION);
}

std::optional<QDate> parseBuildDate(const QString &text)
{
    // Text that does not fit the format, or names no real day such as "2025-02-30", gives an
    // invalid date and so none.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<QDate> buildDate()
{
    return parseBuildDate(QString::fromLatin1(ONDREL_BUILD_DATE));
}

QString versionLine(const QString &versionText, const std::optional<QDate> &built, const std::optional<QLocale> &locale)
{
    if (!built)
        return versionText;
    const QLocale l = locale.value_or(QLocale(AppLanguage::showing()));
    // The locale's long date without the weekday and with the short month: its medium style.
    QString format = l.dateFormat(QLocale::LongFormat);
    // For US English "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy" here and "MMM d, yyyy" in the
    // next step. Where the weekday stands last, a space is left at the end, which trimmed() takes
    // off below.
    format.remove(QRegularExpression(QStringLiteral("dddd[,.]?\\s*")));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return versionText + QStringLiteral(" (") + l.toString(*built, format.trimmed()) + QStringLiteral(")");
}

void show()
{
    if (!g_window)
        g_window = new AboutWindow;
    // show() does nothing for a window that is already visible, so raise() and activateWindow()
    // bring an open one forward.
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
}

bool isOpen()
{
    return g_window && g_window->isVisible();
}

} // namespace About
