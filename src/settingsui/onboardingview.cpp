/*
 * Frames the welcome guide: one page at a time above a bar with dots and two buttons. A click goes
 * through goBack() or goOn() to OnboardingFlow, which stores the new step and returns it, and
 * showStep() then replaces the page and updates the bar to match. The last page's main button
 * calls the finish callback instead.
 */
#include "settingsui/onboardingview.h"

#include "settingsui/menubarstep.h"
#include "settingsui/onboardingflow.h"
#include "settingsui/permissionsstep.h"
#include "settingsui/setupstep.h"
#include "settingsui/tryitstep.h"
#include "settingsui/welcomestep.h"
#include "ring/localization.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OnboardingView::OnboardingView(int step, SettingsServices services, QList<QIcon> ringIcons, std::function<void()> finish,
                               QWidget *parent)
    : QWidget(parent), m_services(std::move(services)), m_ringIcons(std::move(ringIcons)), m_finish(std::move(finish))
{
    setFixedSize(width, height);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_pageArea = new QVBoxLayout;
    m_pageArea->setContentsMargins(36, 34, 36, 0);
    // The stretch gives the page area all the height that the divider and the bar leave.
    column->addLayout(m_pageArea, 1);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 14, 20, 14);
    auto *dots = new QHBoxLayout;
    dots->setSpacing(7);
    for (int i = 0; i <= OnboardingFlow::lastStep; ++i) {
        auto *dot = new QLabel(this);
        dot->setFixedSize(7, 7);
        m_dots.append(dot);
        dots->addWidget(dot);
    }
    bar->addLayout(dots);
    bar->addStretch();
    m_back = new QPushButton(L(QStringLiteral("Back")), this);
    m_main = new QPushButton(this);
    m_main->setDefault(true);
    m_main->setAutoDefault(true);
    bar->addWidget(m_back);
    bar->addWidget(m_main);
    column->addLayout(bar);
    connect(m_back, &QPushButton::clicked, this, &OnboardingView::goBack);
    connect(m_main, &QPushButton::clicked, this, &OnboardingView::goOn);
    // A step out of range is clamped, so 7 opens page 4. Opening stores nothing; only moving does.
    showStep(OnboardingFlow::clamped(step));
}

void OnboardingView::goBack()
{
    if (m_step > 0)
        showStep(OnboardingFlow::back(m_step));
}

void OnboardingView::goOn()
{
    if (m_step >= OnboardingFlow::lastStep) {
        // The step stays as it is here, and no member is used after the callback, which may close
        // the guide.
        if (m_finish)
            m_finish();
        return;
    }
    showStep(OnboardingFlow::next(m_step));
}

void OnboardingView::showStep(int step)
{
    m_step = step;
    // The old page goes before the new one is made, so the area never holds two. On the first call
    // the pointer is null and delete does nothing.
    delete m_page.data();
    switch (step) {
    case 0: m_page = new WelcomeStep(m_ringIcons, this); break;
    case 1: m_page = new TryItStep(this); break;
    case 2: m_page = new PermissionsStep(m_services, this); break;
    case 3: m_page = new SetUpStep(m_services, this); break;
    default: m_page = new MenuBarStep(this); break;
    }
    m_pageArea->addWidget(m_page);
    // A child added to a window already on screen starts hidden, so it is shown explicitly.
    m_page->show();
    const QColor accent = palette().color(QPalette::Highlight);
    for (int i = 0; i < m_dots.size(); ++i) {
        // The current dot takes the highlight colour as it is now; the others get grey at 77 of
        // 255, about 30 %.
        const QString colour = i == step ? accent.name() : QStringLiteral("rgba(128, 128, 128, 77)");
        m_dots[i]->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(colour));
    }
    m_back->setVisible(OnboardingFlow::showsBack(step));
    m_main->setText(OnboardingFlow::mainButtonTitle(step));
    // Focus returns to the main button after each move, even one made with Back, so the keyboard
    // can carry on from there.
    m_main->setFocus();
}
