/*
 * Presents the desktop's input-source shortcuts as a symbolic hot-key table, keyed by the ID as a
 * string. read fetches each setting as GVariant text and has it split into accelerators; entry
 * takes the first of these that parseAccelerator can turn into a key code and modifier flags. The
 * parsing keeps no state, and only read touches the settings, with calls that may block up to
 * their time limit.
 */
#include "platform/desktopsymbolichotkeys.h"

#include "platform/gvarianttext.h"
#include "platform/keycodes.h"

#include <QRegularExpression>

#include <xkbcommon/xkbcommon.h>

namespace platform {

namespace {

const QString kSchema = QStringLiteral("org.gnome.desktop.wm.keybindings");

// The character code the system records for keys that type no character.
constexpr int kNoCharacter = 65535;

// No value means an unknown name, which is different from empty flags: parseAccelerator gives up
// on it. Case is ignored, so "Primary" and "ctrl" both give control.
std::optional<ModifierFlags> modifierNamed(const QString &name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("shift"))
        return ModifierFlags(Modifier::shift);
    if (n == QLatin1String("control") || n == QLatin1String("ctrl") || n == QLatin1String("ctl")
        || n == QLatin1String("primary"))
        return ModifierFlags(Modifier::control);
    if (n == QLatin1String("alt") || n == QLatin1String("mod1"))
        return ModifierFlags(Modifier::option);
    if (n == QLatin1String("super") || n == QLatin1String("mod4"))
        return ModifierFlags(Modifier::command);
    return std::nullopt;
}

} // namespace

QVariantMap DesktopSymbolicHotKeys::read()
{
    QVariantMap table;
    const std::pair<const char *, int> keys[] = {{"switch-input-source-backward", 60}, {"switch-input-source", 61}};
    for (const auto &[key, id] : keys) {
        const auto printed = m_settings.get(kSchema, QLatin1String(key));
        const auto accelerators = printed ? gvarianttext::toStringArray(*printed) : std::nullopt;
        // A setting that cannot be read or is not a string array adds no row, so its factory keys
        // count as on. An empty array does add one, marked disabled.
        if (accelerators)
            table.insert(QString::number(id), entry(*accelerators));
    }
    // The system search and its file-search variant (64, 65) have no counterpart on this desktop; left out,
    // they would count as on with their factory keys and claim Super+Space for a program that is not there.
    for (const int id : {64, 65})
        table.insert(QString::number(id), QVariantMap{{QStringLiteral("enabled"), false}});
    return table;
}

QVariantMap DesktopSymbolicHotKeys::entry(const QStringList &accelerators)
{
    for (const QString &accelerator : accelerators) {
        if (const auto combination = parseAccelerator(accelerator)) {
            // The order is fixed: character code, key code, modifier mask.
            const QVariantList parameters{qint64(kNoCharacter), qint64(combination->virtualKeyCode),
                                          qint64(combination->modifiers.toInt())};
            return {{QStringLiteral("enabled"), true},
                    {QStringLiteral("value"), QVariantMap{{QStringLiteral("parameters"), parameters}}}};
        }
    }
    return {{QStringLiteral("enabled"), false}};
}

std::optional<DesktopSymbolicHotKeys::KeyCombination> DesktopSymbolicHotKeys::parseAccelerator(const QString &accelerator)
{
    static const QRegularExpression modifier(QStringLiteral("^<([A-Za-z0-9]+)>"));
    QString rest = accelerator.trimmed();
    ModifierFlags flags;
    // Each pass strips one leading modifier: "<Shift><Control>Tab" becomes "<Control>Tab", then
    // "Tab", with both flags collected.
    while (true) {
        const auto match = modifier.match(rest);
        if (!match.hasMatch())
            break;
        const auto named = modifierNamed(match.captured(1));
        // Skipping the unknown modifier instead would claim another shortcut: "<Hyper>space" would
        // turn into plain space.
        if (!named)
            return std::nullopt;
        flags |= *named;
        rest = rest.mid(match.capturedLength());
    }
    if (rest.isEmpty())
        return std::nullopt;
    const QByteArray name = rest.toUtf8();
    xkb_keysym_t sym = xkb_keysym_from_name(name.constData(), XKB_KEYSYM_NO_FLAGS);
    // The exact spelling is tried first because case tells keysyms apart, as with "a" and "A"; the
    // looser search only helps names such as "SPACE".
    if (sym == XKB_KEY_NoSymbol)
        sym = xkb_keysym_from_name(name.constData(), XKB_KEYSYM_CASE_INSENSITIVE);
    const auto virtualKeyCode = keycodes::virtualKeyCode(sym);
    if (!virtualKeyCode)
        return std::nullopt;
    return KeyCombination{*virtualKeyCode, flags};
}

} // namespace platform
