#pragma once

#include "ring/settingskeys.h"

#include <QString>

#include <optional>

// The welcome guide's steps: five pages, 0 to 4; where the guide opens, its buttons and what they store.
namespace OnboardingFlow {

inline constexpr const char *doneKey = Settings::onboardingDoneKey;
inline constexpr const char *stepKey = Settings::onboardingStepKey;
inline constexpr int lastStep = 4;
inline constexpr int permissionsStep = 2;

// The page a guide opens on: the requested step, else the stored one (0 when absent), clamped into 0…4.
int openingStep(std::optional<int> requested);
int clamped(qint64 step);
// The main button: "Get Started" on the first page, "Done" on the last, "Continue" between.
QString mainButtonTitle(int step);
bool showsBack(int step);
// Back and Continue: the new step, stored at once.
int back(int step);
int next(int step);
// Whether the guide was finished or closed once.
bool isDone();
// Closing the window: marks the guide done and forgets the step, unless the application is quitting.
void closed(bool quitting);

} // namespace OnboardingFlow
