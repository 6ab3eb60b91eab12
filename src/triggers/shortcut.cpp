/*
 * Builds, checks, stores and names the shortcut that opens the ring. The recorder's input becomes
 * a Shortcut through fromKeyPress() or fromModifiersOnly(), which refuse combinations that do not
 * qualify; save() writes it and current() reads it back, checking the numbers again because the
 * stored values may have come from elsewhere. Labels are kept as symbols, and readable() turns
 * them into words only for display. The key tables at the top serve both sides, so their symbols
 * have to agree.
 */
#include "triggers/shortcut.h"

#include "platform/preferences.h"
#include "ring/brand.h"
#include "triggers/logging.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <bit>
#include <cmath>

using platform::Modifier;
using platform::ModifierFlags;

namespace {

// Names of keys that type nothing to show, or a character too small to read, by virtual key code.
const QHash<int, QString> &keyNames()
{
    // These names win over the text the keyboard map gives for the key, so a key listed here has
    // the same label on every layout.
    static const QHash<int, QString> names{
        {49, QStringLiteral("Space")}, {36, QStringLiteral("↩")},  {48, QStringLiteral("⇥")},
        {51, QStringLiteral("⌫")},     {117, QStringLiteral("⌦")}, {123, QStringLiteral("←")},
        {124, QStringLiteral("→")},    {126, QStringLiteral("↑")}, {125, QStringLiteral("↓")},
        {115, QStringLiteral("↖")},    {119, QStringLiteral("↘")}, {116, QStringLiteral("⇞")},
        {121, QStringLiteral("⇟")},    {50, QStringLiteral("`")},
    };
    return names;
}

// The function keys, which may be a shortcut on their own.
const QHash<int, QString> &functionKeys()
{
    // fromKeyPress() uses this table twice: being in it lets a key pass without a modifier, and
    // the value becomes its label. A new row therefore does both.
    static const QHash<int, QString> names{
        {122, QStringLiteral("F1")},  {120, QStringLiteral("F2")},  {99, QStringLiteral("F3")},
        {118, QStringLiteral("F4")},  {96, QStringLiteral("F5")},   {97, QStringLiteral("F6")},
        {98, QStringLiteral("F7")},   {100, QStringLiteral("F8")},  {101, QStringLiteral("F9")},
        {109, QStringLiteral("F10")}, {103, QStringLiteral("F11")}, {111, QStringLiteral("F12")},
        {105, QStringLiteral("F13")}, {107, QStringLiteral("F14")}, {113, QStringLiteral("F15")},
        {106, QStringLiteral("F16")}, {64, QStringLiteral("F17")},  {79, QStringLiteral("F18")},
        {80, QStringLiteral("F19")},
    };
    return names;
}

// Virtual key codes are seven bits.
constexpr qint64 kMaxKeyCode = 127;

constexpr ModifierFlags kNotShift = ModifierFlags(Modifier::control) | Modifier::option | Modifier::command;

// A stored number as the preferences read numbers (integers, reals, booleans, numeric text); none for
// anything else, which is no number at all.
std::optional<qint64> storedNumber(const platform::Preferences &preferences, const QString &key)
{
    const QVariant value = preferences.object(key);
    // The stored type is checked before the conversion, so a value that is no number gives none
    // instead of passing for some integer.
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return preferences.integer(key);
    case QMetaType::Double:
        // Infinity and NaN have no integer to stand for them.
        if (!std::isfinite(value.toDouble()))
            return std::nullopt;
        return preferences.integer(key);
    case QMetaType::QString: {
        bool ok = false;
        // Surrounding blanks are allowed, so " 49 " counts as a number while "49x" does not.
        const double number = value.toString().trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return std::nullopt;
        return preferences.integer(key);
    }
    default:
        return std::nullopt;
    }
}

bool acceptableModifiersOnly(ModifierFlags flags)
{
    // Bits outside the four are dropped before counting: option with command leaves two and
    // passes, command with Caps Lock leaves one and fails.
    const quint32 four = quint32(flags.toInt()) & platform::relevantModifierBits;
    return std::popcount(four) >= 2 && (flags & kNotShift);
}

// The stored label's symbols and the names people read for them, in the order the names are shown.
struct SymbolName {
    QChar symbol;
    const char *name;
};
// A row's position is also its index into the held array of readable(), so the order of the rows
// is the order of the words shown.
constexpr SymbolName kModifierNames[] = {
    {QChar(0x2303), "Ctrl"}, {QChar(0x2325), "Alt"}, {QChar(0x21E7), "Shift"}, {QChar(0x2318), "Super"}};

// Keys whose label is a symbol, by the names the desktop's own shortcut settings use.
const QHash<QString, QString> &readableKeys()
{
    // The lookup is by exact symbol, so each one has to match its spelling in keyNames(). A key
    // missing here, such as Space or F5, is shown by its stored name.
    static const QHash<QString, QString> names{
        {QStringLiteral("↩"), QStringLiteral("Return")},  {QStringLiteral("⇥"), QStringLiteral("Tab")},
        {QStringLiteral("⌫"), QStringLiteral("Backspace")}, {QStringLiteral("⌦"), QStringLiteral("Delete")},
        {QStringLiteral("←"), QStringLiteral("Left")},    {QStringLiteral("→"), QStringLiteral("Right")},
        {QStringLiteral("↑"), QStringLiteral("Up")},      {QStringLiteral("↓"), QStringLiteral("Down")},
        {QStringLiteral("↖"), QStringLiteral("Home")},    {QStringLiteral("↘"), QStringLiteral("End")},
        {QStringLiteral("⇞"), QStringLiteral("Page Up")}, {QStringLiteral("⇟"), QStringLiteral("Page Down")},
    };
    return names;
}

} // namespace

Shortcut Shortcut::standard()
{
    return {Brand::hotKey.keyCode, Brand::hotKey.modifiers, Brand::hotKeyLabel()};
}

Shortcut Shortcut::current()
{
    const platform::Preferences &preferences = platform::Preferences::standard();
    const QString codeKey = QString::fromLatin1(keyCodeKey);
    const QString maskKey = QString::fromLatin1(modifiersKey);
    const auto label = preferences.string(QString::fromLatin1(labelKey));
    // Having no stored shortcut is an ordinary state, so this return comes before the warning
    // below.
    if (!preferences.object(codeKey).isValid() || !label)
        return standard();

    // A value that cannot be a shortcut is not passed on to the triggers: a corrupt or migrated key code would
    // grab a key nobody chose, and modifiers alone that are fewer than two would fire at every release.
    const auto code = storedNumber(preferences, codeKey);
    // An absent mask counts as 0, but one that is present and not a number stays empty and rejects
    // the whole shortcut.
    const auto mask = preferences.object(maskKey).isValid() ? storedNumber(preferences, maskKey) : std::optional<qint64>(0);
    const bool validCode = code && (*code == noKey || (*code >= 0 && *code <= kMaxKeyCode));
    // One stray bit is enough to refuse the mask: 6144 (4096 + 2048, control and option) passes,
    // 6145 does not.
    const bool validMask = mask && *mask >= 0 && (*mask & ~qint64(platform::storedmask::all)) == 0;
    // The order matters: code and mask are dereferenced in the last test only once both are known
    // to hold values. With noKey, a mask of 2304 (option and command) is accepted and 2048 alone
    // is not.
    if (!validCode || !validMask
        || (*code == noKey && !acceptableModifiersOnly(platform::modifierFlags(quint32(*mask))))) {
        qCWarning(lcTriggers) << "the stored shortcut is not one (key code" << preferences.object(codeKey)
                           << "modifiers" << preferences.object(maskKey) << "); the standard one applies";
        return standard();
    }
    return {*code, *mask, *label};
}

void Shortcut::save() const
{
    // The closure reads this copy, so the three values written belong together even if the object
    // changes while the edit runs.
    const Shortcut copy = *this;
    const bool written = platform::Preferences::standard().edit([&](QVariantMap &stored) {
        stored.insert(QString::fromLatin1(keyCodeKey), copy.keyCode);
        stored.insert(QString::fromLatin1(modifiersKey), copy.modifiers);
        stored.insert(QString::fromLatin1(labelKey), copy.label);
    });
    // Failure is only logged; the caller gets no result to act on.
    if (!written)
        qCWarning(lcTriggers) << "the shortcut" << label << "could not be stored";
}

void Shortcut::removeStored()
{
    const bool written = platform::Preferences::standard().edit([](QVariantMap &stored) {
        stored.remove(QString::fromLatin1(keyCodeKey));
        stored.remove(QString::fromLatin1(modifiersKey));
        stored.remove(QString::fromLatin1(labelKey));
    });
    if (!written)
        qCWarning(lcTriggers) << "the stored shortcut could not be removed";
}

QString Shortcut::symbols(qint64 mask)
{
    // Bits other than the four add nothing, so 6144 gives "⌃⌥". Each symbol used here needs a row
    // in kModifierNames, or readable() would take it for the start of the key's name.
    QString text;
    if (mask & platform::storedmask::control)
        text += QStringLiteral("⌃");
    if (mask & platform::storedmask::option)
        text += QStringLiteral("⌥");
    if (mask & platform::storedmask::shift)
        text += QStringLiteral("⇧");
    if (mask & platform::storedmask::command)
        text += QStringLiteral("⌘");
    return text;
}

QString Shortcut::readable(const QString &label)
{
    qsizetype i = 0;
    bool held[std::size(kModifierNames)] = {};
    // Consumes the leading modifier symbols and stops at the first other character, which begins
    // the key's name. Only presence is recorded, so a repeated symbol counts once and "⌘⌥" reads
    // the same as "⌥⌘".
    for (; i < label.size(); ++i) {
        const auto named = std::find_if(std::begin(kModifierNames), std::end(kModifierNames),
                                        [c = label.at(i)](const SymbolName &m) { return m.symbol == c; });
        if (named == std::end(kModifierNames))
            break;
        held[named - std::begin(kModifierNames)] = true;
    }
    // Without a leading modifier the text comes back untouched, as for "F5"; the symbol names are
    // not consulted either.
    if (i == 0)
        return label;
    QStringList parts;
    for (size_t m = 0; m < std::size(kModifierNames); ++m) {
        if (held[m])
            parts.append(QLatin1String(kModifierNames[m].name));
    }
    // For "⌃⌥Space" the loop stopped at 2, leaving "Space", which has no row and so stands for
    // itself. For "⌥⌘" nothing is left and only the modifiers are joined.
    const QString key = label.mid(i);
    if (!key.isEmpty())
        parts.append(readableKeys().value(key, key));
    return parts.join(QLatin1Char('+'));
}

std::optional<Shortcut> Shortcut::fromKeyPress(const KeyPress &press)
{
    // A key without a virtual key code cannot be stored.
    if (press.keyCode < 0)
        return std::nullopt;
    const bool functionKey = functionKeys().contains(press.keyCode);
    // Shift with F5 gets past this and keeps shift in its mask, while shift with A is refused.
    if (!(press.modifiers & kNotShift) && !functionKey)
        return std::nullopt;
    const qint64 mask = platform::storedMask(press.modifiers);
    // The label is sought in order: a fixed name, a function key's name, then the typed character
    // in upper case, so "k" with command becomes "⌘K".
    QString name = keyNames().value(press.keyCode);
    if (name.isEmpty())
        name = functionKeys().value(press.keyCode);
    if (name.isEmpty())
        name = press.charactersIgnoringModifiers.toUpper();
    // A label of modifier symbols alone would read as a shortcut without a key, so an unnamed key
    // still gets a mark.
    if (name.isEmpty())
        name = QStringLiteral("?");
    return Shortcut{press.keyCode, mask, symbols(mask) + name};
}

std::optional<Shortcut> Shortcut::fromModifiersOnly(ModifierFlags flags)
{
    if (!acceptableModifiersOnly(flags))
        return std::nullopt;
    // The check above masks only its own copy of the flags, so they are masked again here before
    // being stored. Option, command and Caps Lock together give 2304 and the label "⌥⌘".
    const qint64 mask = platform::storedMask(platform::relevantModifiers(quint32(flags.toInt())));
    return Shortcut{noKey, mask, symbols(mask)};
}
