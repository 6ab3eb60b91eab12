#pragma once

#include "platform/workspace.h"

#include <QObject>

#include <optional>
#include <vector>

// The apps the user activated most recently, newest first, so the ring can switch back to the previous
// one. Apps are told apart as the workspace tells them apart (RunningApp::isSameApp), so a reused process
// identifier is not taken for the app that had it.
class RecentApps final : public QObject {
    Q_OBJECT
public:
    static constexpr int limit = 8;

    static RecentApps &shared();

    // Records the frontmost app and follows the workspace's activations from now on. Call once.
    void start();
    // Records an activation: the app moves to the front; this process, and apps that ended, are dropped.
    void activated(const std::optional<platform::RunningApp> &app);
    // The newest recorded app that still runs and is not frontmost now.
    std::optional<platform::RunningApp> back() const;

    const std::vector<platform::RunningApp> &order() const { return m_order; }
    // Forgets everything (tests).
    void reset() { m_order.clear(); }

private:
    std::vector<platform::RunningApp> m_order;
    bool m_started = false;
};
