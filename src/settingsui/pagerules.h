#pragma once

#include "ring/settingsenums.h"
#include "triggers/shortcut.h"

#include <QString>

#include <optional>

// The rules of the Settings pages that decide which rows show and which footnote a control gets, apart from
// the widgets so that they can be tested without a window. Texts come back localised.

namespace ShortcutRules {

// The recorder button: "Press keys…" while listening, else the shortcut's label.
QString buttonTitle(const Shortcut &shortcut, bool recording);
// "Reset" shows for a shortcut other than the standard one, while not listening.
bool showsReset(const Shortcut &shortcut, bool recording);
// The note under the recorder: the recorder's message, else the listening hint, else the idle hint.
QString note(const std::optional<QString> &message, bool recording);
// The Accessibility row shows for a modifier-only shortcut while not listening; its reason names it.
bool showsAccessibilityRow(const Shortcut &shortcut, bool recording);
QString accessibilityReason(const Shortcut &shortcut);
// The conflict line: the warning wrapped in its advice, while not listening and when there is a warning.
std::optional<QString> conflict(const std::optional<QString> &warning, bool recording);
// The note under the mouse toggle.
QString mouseNote(bool accessibility);
// The note under "Picking the app you're in".
QString pickNote(CurrentAppPick pick, bool accessibility);

} // namespace ShortcutRules

namespace LookRules {

// The key the Background picker edits for a style: Aura's own, else Vesk's.
QString backgroundKey(RingStyle style);
// The note under the Background picker.
QString backgroundNote(RingBackground background);

} // namespace LookRules

namespace WindowsRules {

struct Rows {
    bool accessibilityRow = false;
    bool thumbnailToggleEnabled = false;
    bool previewSlider = false;
    bool screenRecordingRow = false;
};
Rows rows(WindowLayout layout, bool thumbnails);

} // namespace WindowsRules

namespace GeneralRules {

// The line under the update toggle, naming the host that is asked.
QString updateNote(const QString &host);

} // namespace GeneralRules
