/*
 * Works out the guide's step changes and keeps the step and the done flag in the preferences. Each
 * move stores its result, so openingStep() can resume there until closed() removes it.
 */
#include "settingsui/onboardingflow.h"

#include "platform/preferences.h"
#include "ring/localization.h"

#include <algorithm>

namespace OnboardingFlow {

namespace {

platform::Preferences &store()
{
    return platform::Preferences::standard();
}

int stored(int step)
{
    store().set(QLatin1String(stepKey), qint64(step));
    return step;
}

} // namespace

int clamped(qint64 step)
{
    // Clamped as 64 bits before narrowing, so a huge stored number gives 4 instead of wrapping
    // round.
    return int(std::clamp<qint64>(step, 0, lastStep));
}

int openingStep(std::optional<int> requested)
{
    return clamped(requested ? qint64(*requested) : store().integer(QLatin1String(stepKey)));
}

QString mainButtonTitle(int step)
{
    if (step <= 0)
        return L(QStringLiteral("Get Started"));
    if (step >= lastStep)
        return L(QStringLiteral("Done"));
    return L(QStringLiteral("Continue"));
}

bool showsBack(int step)
{
    return step >= 1;
}

int back(int step)
{
    return stored(clamped(step - 1));
}

int next(int step)
{
    return stored(clamped(step + 1));
}

bool isDone()
{
    return store().boolValue(QLatin1String(doneKey));
}

void closed(bool quitting)
{
    // Quitting leaves both keys alone, so an unfinished guide can resume at its step.
    if (quitting)
        return;
    store().set(QLatin1String(doneKey), true);
    store().remove(QLatin1String(stepKey));
}

} // namespace OnboardingFlow
