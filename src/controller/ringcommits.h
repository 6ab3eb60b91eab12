#pragma once

#include "controller/commitplan.h"
#include "platform/timer.h"
#include "platform/screens.h"
#include "ring/ringapp.h"
#include "ringview/chips/windowchip.h"

#include <memory>
#include <optional>

class RingCore;

// Carrying out a choice once the ring has closed: the step the commit plan names, opening a slot's entry,
// switching back on a double tap, and following a launched app with the pointer.
class RingCommits final {
public:
    explicit RingCommits(RingCore &core);
    ~RingCommits();

    void carryOut(const CommitPlan &plan, const RingApp &app, const std::optional<WindowChip> &chip,
                  const std::optional<platform::ScreenInfo> &screen);
    // A double tap switches back to the last app: it is opened and followed.
    void goBack(const RingApp &app);

    static constexpr int followPollMs = 150; // a launched app is looked for this often
    static constexpr int followPolls = 20;   // and this many times

private:
    void openEntry(const RingApp &app);
    void follow(const RingApp &app);

    RingCore &m_core;
    std::unique_ptr<platform::Timer> m_follow;
};
