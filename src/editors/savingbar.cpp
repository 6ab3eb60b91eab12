/*
 * Shows how far a save has come: restart() puts the bar and its text back to the start,
 * setFraction() moves both together, and a press of Cancel is only passed on as cancelClicked().
 */
#include "editors/savingbar.h"

#include "ring/localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

QString savingText()
{
    return L(QStringLiteral("Saving…"));
}

} // namespace

SavingBar::SavingBar(QWidget *parent) : QWidget(parent)
{
    m_label = new QLabel(savingText());
    m_progress = new QProgressBar;
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setMinimumWidth(220);
    auto *cancel = new QPushButton(L(QStringLiteral("Cancel")));
    connect(cancel, &QPushButton::clicked, this, &SavingBar::cancelClicked);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 14);
    row->addWidget(m_label);
    row->addWidget(m_progress);
    row->addStretch(1);
    row->addWidget(cancel);
}

void SavingBar::restart()
{
    m_progress->setValue(0);
    m_label->setText(savingText());
}

void SavingBar::setFraction(double fraction)
{
    // Infinities and NaN become 0, since converting NaN to int is undefined. Both conversions
    // below cut off: 0.4256 sets the bar to 425 of 1000 and shows 42%.
    const double clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    m_progress->setValue(int(clamped * 1000));
    m_label->setText(savingText() + QLatin1Char(' ') + QString::number(int(clamped * 100)) + QLatin1Char('%'));
}
