#include "app/settingswindows.h"

#include "platform/preferences.h"
#include "ring/brand.h"
#include "ring/localization.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

// Until the Settings subsystem provides its windows: one plain window that names the page or step it was
// asked for, so that every way of asking for Settings and the guide shows something and ends the copy when
// closed.
class PlainSettingsWindows final : public SettingsWindows {
public:
    ~PlainSettingsWindows() override { delete m_window; }

    void showSettings(SettingsPage page) override { show(L(QStringLiteral("Settings")), toRaw(page)); }
    void showWelcome(std::optional<qint64> step) override
    {
        show(L(QStringLiteral("Welcome Guide")), step ? QString::number(std::clamp<qint64>(*step, 0, 4)) : QString());
    }
    void closeSettings() override
    {
        if (m_window)
            m_window->close();
    }

private:
    void show(const QString &title, const QString &detail)
    {
        if (!m_window) {
            m_window = new QWidget;
            m_window->setAttribute(Qt::WA_DeleteOnClose);
            m_window->resize(480, 320);
            auto *layout = new QVBoxLayout(m_window);
            m_label = new QLabel(m_window);
            m_label->setAlignment(Qt::AlignCenter);
            layout->addWidget(m_label);
        }
        m_window->setWindowTitle(Brand::name() + QStringLiteral(" — ") + title);
        m_label->setText(detail.isEmpty() ? title : title + QStringLiteral(": ") + detail);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }

    QPointer<QWidget> m_window;
    QLabel *m_label = nullptr;
};

} // namespace

std::unique_ptr<SettingsWindows> makeSettingsWindows()
{
    return std::make_unique<PlainSettingsWindows>();
}

bool isOnboardingDone()
{
    return platform::Preferences::standard().boolValue(QString::fromLatin1(onboardingDoneKey));
}
