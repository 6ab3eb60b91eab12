#include "ringview/clickshield.h"

#include "platform/inputshields.h"
#include "platform/registry.h"

ClickShield::ClickShield()
{
    // The window is owned here and dies with the shield, so the press handler never outlives it.
    m_window = platform::service<platform::InputShields>().make([this] { emit clicked(); });
}

ClickShield::~ClickShield() = default;

bool ClickShield::orderFront(const geo::Rect &frame)
{
    m_frame = frame;
    return m_window && m_window->show(frame);
}

void ClickShield::orderOut()
{
    if (m_window)
        m_window->hide();
}

bool ClickShield::isShown() const
{
    return m_window && m_window->isShown();
}
