#pragma once

#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class DesktopSettings;
}

// The desktop's dark appearance and reduce-motion preference as the ring reads them at each opening. The
// desktop's settings answer through a child process, which an opening must never wait for: each read
// returns what the last answer said and, once that answer is a moment old, asks again in the background
// for the next opening (so quick openings in a row start no processes).
//
// Dark: GNOME's "color-scheme" when it says "prefer-dark" or "prefer-light"/"default", else the palette's
// lightness. Reduce motion: GNOME's "enable-animations" turned off; unknown counts as off. The first
// answers are asked for when the object is made.
class DesktopAppearance final {
public:
    static constexpr const char *schema = "org.gnome.desktop.interface";
    static constexpr int refreshDelayMs = 300; // after an opening, once the ring has appeared
    static constexpr int freshForMs = 2000;    // answers younger than this are not asked again

    // `settings`: none means only the palette is asked. `paletteIsDark`: the application palette's window
    // colour is dark.
    DesktopAppearance(platform::DesktopSettings *settings, std::function<bool()> paletteIsDark);
    ~DesktopAppearance();
    DesktopAppearance(const DesktopAppearance &) = delete;
    DesktopAppearance &operator=(const DesktopAppearance &) = delete;

    bool isDark();
    bool reduceMotion();

private:
    void refresh(); // asks again a moment from now
    void ask();
    void answered(int &pending); // one of the answers of an ask came

    platform::DesktopSettings *m_settings;
    std::function<bool()> m_paletteIsDark;
    std::optional<bool> m_dark;     // the last answer of "color-scheme", when it decided
    bool m_reduceMotion = false;
    bool m_asking = false;          // a refresh is on its way
    QElapsedTimer m_answered;       // since the last complete answer; invalid before it
    std::shared_ptr<bool> m_alive;  // answers that come after the object is gone are dropped
};
