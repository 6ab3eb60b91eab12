/*
 * Keeps the last answers on dark appearance and reduced motion, so that a read returns without
 * waiting for the settings. The constructor asks at once; later asks start from isDark, through
 * refresh and its delay. The two callbacks of an ask share one countdown, and answered ends the
 * ask when it reaches zero.
 */
#include "controller/desktopappearance.h"

#include "platform/desktopsettings.h"
#include "platform/gvarianttext.h"

#include <QTimer>

#include <memory>

DesktopAppearance::DesktopAppearance(platform::DesktopSettings *settings, std::function<bool()> paletteIsDark)
    : m_settings(settings), m_paletteIsDark(std::move(paletteIsDark)), m_alive(std::make_shared<bool>(true))
{
    ask();
}

DesktopAppearance::~DesktopAppearance()
{
    *m_alive = false;
}

bool DesktopAppearance::isDark()
{
    refresh();
    if (m_dark)
        return *m_dark;
    return m_paletteIsDark && m_paletteIsDark();
}

bool DesktopAppearance::reduceMotion()
{
    // Does not ask again by itself; a call to isDark is what renews this answer.
    return m_reduceMotion;
}

void DesktopAppearance::refresh()
{
    if (!m_settings || m_asking || (m_answered.isValid() && m_answered.elapsed() < freshForMs))
        return;
    // Set before the delay, so that further reads in those 300 ms don't queue a second ask.
    m_asking = true;
    // Asking starts child processes; not while the ring is busy appearing.
    std::weak_ptr<bool> alive = m_alive;
    QTimer::singleShot(refreshDelayMs, [this, alive] {
        if (!alive.expired())
            ask();
    });
}

void DesktopAppearance::answered(int &pending)
{
    // The first answer leaves 1 and the ask stays open; the second leaves 0, and only then does
    // the 2000 ms of freshness begin.
    m_asking = --pending > 0;
    if (!m_asking)
        m_answered.start();
}

void DesktopAppearance::ask()
{
    if (!m_settings)
        return;
    m_asking = true;
    std::weak_ptr<bool> alive = m_alive;
    // Two answers; the refresh is over when the second one has come.
    auto pending = std::make_shared<int>(2);
    m_settings->fetch(QString::fromLatin1(schema), QStringLiteral("color-scheme"),
                      [this, alive, pending](std::optional<QString> value) {
                          if (alive.expired())
                              return;
                          // The value is GVariant text, so the single quotes are part of what is
                          // compared.
                          if (value == QStringLiteral("'prefer-dark'"))
                              m_dark = true;
                          else if (value == QStringLiteral("'prefer-light'") || value == QStringLiteral("'default'"))
                              m_dark = false;
                          else
                              m_dark.reset();
                          answered(*pending);
                      });
    m_settings->fetch(QString::fromLatin1(schema), QStringLiteral("enable-animations"),
                      [this, alive, pending](std::optional<QString> value) {
                          if (alive.expired())
                              return;
                          const std::optional<bool> animations = value ? platform::gvarianttext::toBool(*value) : std::nullopt;
                          // An empty optional is not equal to false, so a missing or unreadable
                          // value leaves motion on.
                          m_reduceMotion = animations == false;
                          answered(*pending);
                      });
}
