/*
 * Finds out who else reacts to a shortcut by bringing every other owner's setting into the form a
 * Shortcut uses, a key code and a stored modifier mask, and testing both for equality. warning()
 * puts the names from owners() into a sentence, and owners() joins the results of systemOwners()
 * and launcherOwners(). System entries carry event flags and are converted first, while the
 * launchers' masks are compared as parsed. Unreadable data is treated differently on the two
 * sides: a system entry is skipped, a launcher is taken to use Option+Space.
 */
#include "triggers/shortcutconflicts.h"

#include "platform/preferences.h"
#include "platform/registry.h"
#include "platform/symbolichotkeys.h"
#include "ring/applanguage.h"
#include "ring/localization.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <map>

namespace ShortcutConflicts {

namespace {

// The modifiers here are already a stored mask, not event flags, so a row is compared without
// conversion.
struct Symbolic {
    QString name;
    qint64 keyCode;
    qint64 modifiers;
    bool onByDefault;
};

// The system shortcuts looked at, by id, with the factory setting used when the system has no entry.
const std::map<int, Symbolic> &symbolic()
{
    // Masks are sums of the values raycastKeys() lists: 6144 is Control 4096 plus Option 2048, and
    // 2304 is Option 2048 plus Command 256. The map is ordered by id, which also fixes the order
    // of the names in the result.
    static const std::map<int, Symbolic> table{
        {60, {L(QStringLiteral("the previous input source")), 49, 4096, false}},
        {61, {L(QStringLiteral("the next input source")), 49, 6144, false}},
        {64, {QStringLiteral("Spotlight"), 49, 256, true}},
        {65, {L(QStringLiteral("Spotlight's Finder search")), 49, 2304, true}},
    };
    return table;
}

// Event modifier flags (as the system's table stores them) to a stored mask; other bits are ignored.
qint64 storedMaskOfEventFlags(qint64 flags)
{
    return platform::storedMask(platform::relevantModifiers(quint32(flags & 0xffffffff)));
}

// A whole number from a double, when it has one that fits.
std::optional<qint64> integral(double value)
{
    // 2^63 as a double; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // Converting a double outside the range of qint64 is undefined, so it is refused first. -2^63
    // itself fits, hence the strict comparison on the lower side.
    if (!std::isfinite(value) || value >= limit || value < -limit)
        return std::nullopt;
    return qint64(value);
}

// Goes by the type the variant holds and does not parse text: the string "49" gives nothing. Bool
// is accepted so that "enabled" may be stored as true or as 1.
std::optional<qint64> number(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::Double:
        return integral(value.toDouble());
    default:
        return std::nullopt;
    }
}

const Keys kOptionSpace{49, 2048};

// A launcher's combination from a string in its preferences domain, or option + Space when it cannot be read.
Keys launcherKeys(const platform::Preferences &domain, const QString &key,
                  std::optional<Keys> (*parse)(const QString &))
{
    const auto text = domain.string(key);
    const auto keys = text ? parse(*text) : std::nullopt;
    return keys.value_or(kOptionSpace);
}

} // namespace

QStringList owners(const Shortcut &shortcut)
{
    return systemOwners(shortcut, platform::service<platform::SymbolicHotKeys>().read()) + launcherOwners(shortcut);
}

std::optional<QString> warning(const Shortcut &shortcut)
{
    const QStringList names = owners(shortcut);
    if (names.isEmpty())
        return std::nullopt;
    // The list is joined by the rules of the language shown, in English for example "Spotlight and
    // Raycast".
    const QString joined = QLocale(AppLanguage::showing()).createSeparatedList(names);
    return L(QStringLiteral("%@ may also open %@."), shortcut.name(), joined);
}

// An entry in the given table replaces the factory row completely. One that is off or malformed
// drops the row instead of falling back to the factory setting, which counts only when the id is
// absent.
QStringList systemOwners(const Shortcut &shortcut, const QVariantMap &symbolicHotKeys)
{
    QStringList names;
    for (const auto &[id, row] : symbolic()) {
        const QVariant entryValue = symbolicHotKeys.value(QString::number(id));
        qint64 keyCode = row.keyCode;
        qint64 modifiers = row.modifiers;
        if (entryValue.isValid()) {
            const QVariantMap entry = entryValue.toMap();
            const bool enabled = number(entry.value(QStringLiteral("enabled"))).value_or(0) != 0;
            const QVariantList parameters =
                entry.value(QStringLiteral("value")).toMap().value(QStringLiteral("parameters")).toList();
            // toMap() and toList() give empty containers for a value of another type, so a wrongly
            // shaped entry also ends here, with size 0.
            if (parameters.size() != 3)
                continue;
            const auto code = number(parameters[1]);
            const auto flags = number(parameters[2]);
            // The first parameter only has to be a number; its value is not used. The second is
            // the key code and the third the event flags.
            if (!number(parameters[0]) || !code || !flags || !enabled)
                continue;
            keyCode = *code;
            modifiers = storedMaskOfEventFlags(*flags);
        } else if (!row.onByDefault) {
            continue;
        }
        // Both parts must match exactly: Control+Space (4096) does not clash with a row for
        // Control+Option+Space (6144).
        if (keyCode == shortcut.keyCode && modifiers == shortcut.modifiers)
            names << row.name;
    }
    return names;
}

QStringList launcherOwners(const Shortcut &shortcut)
{
    // The launchers' settings stand in for them: an app whose domain is absent is not there.
    QStringList names;
    const Keys wanted{shortcut.keyCode, shortcut.modifiers};
    auto present = [](const char *domain) -> const platform::Preferences * {
        const platform::Preferences &preferences = platform::Preferences::domain(QString::fromLatin1(domain));
        return preferences.exists() ? &preferences : nullptr;
    };
    if (const auto *raycast = present("com.raycast.macos")) {
        if (launcherKeys(*raycast, QStringLiteral("raycastGlobalHotkey"), raycastKeys) == wanted)
            names << QStringLiteral("Raycast");
    }
    if (const auto *chat = present("com.openai.chat")) {
        if (launcherKeys(*chat, QStringLiteral("KeyboardShortcuts_toggleLauncher"), keyboardShortcutsKeys) == wanted)
            names << QStringLiteral("ChatGPT");
    }
    // No setting is read for this one: its domain being there and the shortcut being Option+Space
    // are enough.
    if (present("com.runningwithcrayons.Alfred") && wanted == kOptionSpace)
        names << QStringLiteral("Alfred");
    return names;
}

// The last piece must be the key code and the words before it are combined into the mask:
// "Command-Shift-40" gives key code 40 and 256 | 512 = 768. A bare "49" is valid and has mask 0.
std::optional<Keys> raycastKeys(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 keyCode = pieces.last().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    static const std::map<QString, qint64> words{
        {QStringLiteral("Command"), 256},
        {QStringLiteral("Option"), 2048},
        {QStringLiteral("Control"), 4096},
        {QStringLiteral("Shift"), 512},
    };
    qint64 mask = 0;
    // The bound stops before the last piece, which is the key code. A word not in the table adds
    // nothing to the mask.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        if (const auto it = words.find(pieces[i]); it != words.end())
            mask |= it->second;
    }
    return Keys{keyCode, mask};
}

std::optional<Keys> keyboardShortcutsKeys(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    // Malformed JSON gives a null document, which is not an object, so it is refused here together
    // with arrays.
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue code = object.value(QStringLiteral("carbonKeyCode"));
    const QJsonValue modifiers = object.value(QStringLiteral("carbonModifiers"));
    // A missing member is undefined and a quoted number is a string; isDouble() is false for both,
    // so neither is read as 0.
    const auto keyCode = code.isDouble() ? integral(code.toDouble()) : std::nullopt;
    const auto mask = modifiers.isDouble() ? integral(modifiers.toDouble()) : std::nullopt;
    if (!keyCode || !mask)
        return std::nullopt;
    return Keys{*keyCode, *mask};
}

} // namespace ShortcutConflicts
