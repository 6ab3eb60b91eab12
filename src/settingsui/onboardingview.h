#pragma once

#include "settingsui/settingsservices.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The welcome guide's frame, 560 × 580 points: the page of the current step, a divider, and a bar with five
// page dots, "Back" from the second page on, and the main button ("Get Started", "Continue", "Done"), which
// Return presses. A page is made afresh each time its step is shown.
class OnboardingView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 560;
    static constexpr int height = 580;

    // `finish` closes the guide (the main button on the last page); `ringIcons` feed the demonstration.
    OnboardingView(int step, SettingsServices services, QList<QIcon> ringIcons, std::function<void()> finish,
                   QWidget *parent = nullptr);

    int step() const { return m_step; }
    QWidget *page() const { return m_page; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *mainButton() const { return m_main; }
    void goBack();
    void goOn();

private:
    void showStep(int step);

    SettingsServices m_services;
    QList<QIcon> m_ringIcons;
    std::function<void()> m_finish;
    int m_step = 0;
    QVBoxLayout *m_pageArea = nullptr;
    QPointer<QWidget> m_page;
    QList<QLabel *> m_dots;
    QPushButton *m_back = nullptr;
    QPushButton *m_main = nullptr;
};
