#pragma once

#include "settingsui/settingsservices.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

#include "settingsui/onboardingview.h"

// The welcome guide's window: one per owner (the windows copy keeps one for its life). show() opens the
// guide on a step, or brings an open guide forward unchanged. Closing it by Done or the close button marks
// the guide done; a close caused by the application quitting records nothing, so the guide comes back at
// the stored step next time. The guide stays above other programs' windows, so it stays in sight while the
// user tries the ring, but not above this program's other windows: while one of them (Settings, About) is
// the active window, the guide is an ordinary window behind it.
class OnboardingWindow final : public QObject {
    Q_OBJECT
public:
    // How a relaunch starts the program: program and arguments, detached; false when it cannot start.
    using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;

    // `ringIcons` gives the ring's app icons for the demonstration (read when the guide opens).
    explicit OnboardingWindow(SettingsServices services = {}, std::function<QList<QIcon>()> ringIcons = {},
                              QObject *parent = nullptr);
    ~OnboardingWindow() override;

    static bool isDone();
    // Opens the guide on `step` (none: the stored step), clamped into 0…4.
    void show(std::optional<int> step);
    OnboardingView *view() const { return m_view; }

    // Relaunches this executable with the arguments (an argument vector, no shell) and asks the application
    // to quit, also when the start failed. `starter` defaults to a detached start.
    static void restart(const QStringList &arguments, const Starter &starter = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepAbove(bool above);

    SettingsServices m_services;
    std::function<QList<QIcon>()> m_ringIcons;
    QPointer<OnboardingView> m_view;
    bool m_quitting = false;
    bool m_finishing = false;
};
