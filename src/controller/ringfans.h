#pragma once

#include "controller/fanoutloads.h"
#include "platform/timer.h"
#include "ringview/chips/windowchip.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class RingCore;
struct FanSources;

// The fan-outs of the open ring: what each slot fans out, showing and re-showing chips, and the background
// loads of windows, badges, Desktops and folders that feed them, from its own slice of the inputs.
class RingFans final : public QObject {
    Q_OBJECT

public:
    // `runner`: where the background loads run; none: on the main thread right after the ring's first frame.
    RingFans(RingCore &core, const FanSources &sources, const platform::TimerFactory &timers,
             std::optional<FanOutLoads::Runner> runner);
    ~RingFans() override;

    // The chips slot `slot` fans out now; none when it fans out nothing (yet). May start reading a folder.
    std::optional<QList<WindowChip>> chips(int slot);
    // Shows `chips` beside `slot` (nothing when that slot is fanned out already).
    void expand(int slot, const QList<WindowChip> &chips);
    // Selects `slot`, fans it out again and holds it there; the ring turns sticky.
    void refan(int slot);
    // The slot fanned out with the keyboard, fanned out again now that its chips may have changed.
    void fanOutAgain();

    // A new filling: the window load of this opening, the badges, and the Desktops when the ring shows them.
    void loadForOpening();
    // The ring closed: loads not yet run are dropped.
    void stop();

signals:
    // The pictures of these windows are wanted (urgent: the ring shows them now).
    void thumbnailsWanted(const QList<quint32> &windows, bool urgent);
    // Only these windows still exist: the pictures of every other may go.
    void thumbnailsKept(const QSet<quint32> &existing);

private:
    QList<WindowChip> desktopChips();
    void loadWindows();
    void loadBadges();
    void loadDesktopApps();
    void loadFolder(const QUrl &folder);
    FanOutLoads::Runner afterFirstFrame();

    RingCore &m_core;
    const FanSources &m_sources;
    std::unique_ptr<platform::Timer> m_load; // runs the loads queued for after the first frame
    std::vector<std::pair<std::function<void()>, std::function<void()>>> m_pendingLoads;
    std::unique_ptr<FanOutLoads> m_loads;
    // Cleared when the fans go away, so a load queued on the main thread does nothing afterwards.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
