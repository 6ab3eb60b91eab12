/*
 * These functions turn a shortcut, a setting or a permission flag into display text and row
 * visibility. They keep no state and touch no widget, so a caller has to ask again whenever an
 * input changes. For the shortcut recorder, one recording flag switches the button and the note
 * and takes away the secondary lines.
 */
#include "settingsui/pagerules.h"

#include "ring/localization.h"
#include "ring/settingsschema.h"

namespace ShortcutRules {

QString buttonTitle(const Shortcut &shortcut, bool recording)
{
    return recording ? L(QStringLiteral("Press keys…")) : shortcut.name();
}

bool showsReset(const Shortcut &shortcut, bool recording)
{
    return !recording && shortcut != Shortcut::standard();
}

QString note(const std::optional<QString> &message, bool recording)
{
    // The message wins even while recording. An optional holding an empty string still counts as
    // one, so the hints come back only with nullopt.
    if (message)
        return *message;
    if (recording)
        return L(QStringLiteral("Press the new shortcut, or hold two modifiers on their own, like Alt+Super, and let go. "
                                "If nothing happens, your desktop or another app already uses it: try another. "
                                "Esc cancels."));
    return L(QStringLiteral("Click, then press the new shortcut. Hold it to flick, tap it to keep the ring open. "
                            "Esc cancels."));
}

bool showsAccessibilityRow(const Shortcut &shortcut, bool recording)
{
    return !recording && shortcut.isModifierOnly();
}

QString accessibilityReason(const Shortcut &shortcut)
{
    return L(QStringLiteral("Needed to open the ring with %@ on its own."), shortcut.name());
}

std::optional<QString> conflict(const std::optional<QString> &warning, bool recording)
{
    if (recording || !warning)
        return std::nullopt;
    return L(QStringLiteral("%@ If the ring doesn't open, choose another shortcut here, or change it in that app."),
             *warning);
}

QString mouseNote(bool accessibility)
{
    return accessibility
        ? L(QStringLiteral("Works like the shortcut. The click is kept from the app under the cursor, so a side "
                           "button won't also go back a page."))
        : L(QStringLiteral("Works like the shortcut. Without Accessibility, the click also reaches the app under "
                           "the cursor."));
}

QString pickNote(CurrentAppPick pick, bool accessibility)
{
    // Minimizing with Accessibility granted falls through to the general note, as the other picks
    // do.
    if (pick == CurrentAppPick::minimize && !accessibility)
        return L(QStringLiteral("Minimizing needs Accessibility. Without it, the app is hidden instead."));
    return L(QStringLiteral("Pick the app you're already using on the ring to put it away, as clicking it in a "
                            "taskbar does, or the window in front to minimize just that one. Pick it again "
                            "to bring it back."));
}

} // namespace ShortcutRules

namespace LookRules {

QString backgroundKey(RingStyle style)
{
    // Every style except aura is folded into vesk, so a style added later would edit Vesk's key
    // until it gets a case here.
    return Settings::backgroundKey(style == RingStyle::aura ? RingStyle::aura : RingStyle::vesk);
}

QString backgroundNote(RingBackground background)
{
    return detail(background);
}

} // namespace LookRules

namespace WindowsRules {

Rows rows(WindowLayout layout, bool thumbnails)
{
    const bool listing = layout != WindowLayout::off;
    // The values are positional and must follow the field order of Rows. Thumbnails count only
    // while windows are listed: off with thumbnails on gives four false, a listing layout with
    // thumbnails off gives true, true, false, false.
    return {listing, listing, listing && thumbnails, listing && thumbnails};
}

} // namespace WindowsRules

namespace GeneralRules {

QString updateNote(const QString &host)
{
    // The host sits between two separately localised halves, whose inner spaces keep it apart from
    // the words.
    return L(QStringLiteral("Once a day, Ondrel asks ")) + host
        + L(QStringLiteral(" whether there's a newer version, sending only its version and your system's."));
}

} // namespace GeneralRules
