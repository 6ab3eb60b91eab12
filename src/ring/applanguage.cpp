/*
 * Decides which of the offered languages to show. Preference lists, whether from the stored choice
 * or from the environment, go through resolve, which tries match on each entry. showing() freezes
 * the first decision for the life of the process, while chosen() and mac() are evaluated afresh at
 * each call, and needsRestart compares the two. The preferences also carry the menu bar's language
 * from the process that records it to those that read it.
 */
#include "ring/applanguage.h"

#include "platform/preferences.h"
#include "ring/settingskeys.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {

// The language this process shows; L() reads it from any thread, so it sits behind a lock.
struct Showing {
    // Guards code, which stays unset until the first showing() or setShowing().
    QMutex mutex;
    std::optional<QString> code;
};

Showing &showingState()
{
    static Showing state;
    return state;
}

// Matches "C", "POSIX" and forms such as "C.UTF-8". The dot in the prefix keeps other names that
// begin with a capital C out.
bool isCLocale(const QString &locale)
{
    return locale == QLatin1String("C") || locale == QLatin1String("POSIX") || locale.startsWith(QLatin1String("C."));
}

// The offered code that fits one preference, if any.
std::optional<QString> match(QString preference)
{
    // "de_AT.UTF-8@euro": the encoding and the modifier say nothing about the language.
    preference = preference.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    const QStringList parts = preference.split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    const QString language = parts.first().toLower();
    QString script;
    QString region;
    // Subtags are told apart by length alone, and the first of each sort wins: "zh-Hant-TW" gives
    // script "hant" and region "TW". Other lengths are ignored.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].size() == 4 && script.isEmpty())
            script = parts[i].toLower();
        else if ((parts[i].size() == 2 || parts[i].size() == 3) && region.isEmpty())
            region = parts[i].toUpper();
    }
    // An explicit script outranks the region: "zh-Hans-HK" gives "zh-Hans", while "zh_HK" gives
    // nothing and "zh_SG" gives "zh-Hans".
    if (language == QLatin1String("zh")) {
        // Only Simplified Chinese is offered; Traditional Chinese falls through to the next preference.
        if (script == QLatin1String("hans"))
            return QStringLiteral("zh-Hans");
        if (script == QLatin1String("hant"))
            return std::nullopt;
        static const QStringList traditionalRegions{QStringLiteral("TW"), QStringLiteral("HK"), QStringLiteral("MO")};
        if (traditionalRegions.contains(region))
            return std::nullopt;
        return QStringLiteral("zh-Hans");
    }
    // Needs its own case because the loop below compares whole codes, and "pt" never equals
    // "pt-BR".
    if (language == QLatin1String("pt"))
        return QStringLiteral("pt-BR");
    for (const AppLanguage::Language &offered : AppLanguage::all()) {
        if (offered.code == language)
            return offered.code;
    }
    return std::nullopt;
}

} // namespace

namespace AppLanguage {

// A plain language code needs only an entry here to be found by match. Codes with a region or
// script, such as "pt-BR" and "zh-Hans", are also spelled out in match and have to stay the same
// in both places.
const QList<Language> &all()
{
    static const QList<Language> languages{
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("de"), QStringLiteral("Deutsch")},
        {QStringLiteral("fr"), QStringLiteral("Français")},
        {QStringLiteral("pt-BR"), QStringLiteral("Português (Brasil)")},
        {QStringLiteral("es"), QStringLiteral("Español")},
        {QStringLiteral("it"), QStringLiteral("Italiano")},
        {QStringLiteral("ja"), QStringLiteral("日本語")},
        {QStringLiteral("ko"), QStringLiteral("한국어")},
        {QStringLiteral("zh-Hans"), QStringLiteral("简体中文")},
    };
    return languages;
}

std::optional<QString> chosen()
{
    // Only what is stored in our own domain counts, never a registered default.
    const QVariant stored = platform::Preferences::standard().storedObject(QString::fromLatin1(Settings::chosenLanguageKey));
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return std::nullopt;
    const QVariantList list = stored.toList();
    if (list.isEmpty())
        return std::nullopt;
    // A single entry that is not text voids the whole list, even though only the first entry is
    // used.
    for (const QVariant &entry : list) {
        if (entry.typeId() != QMetaType::QString)
            return std::nullopt;
    }
    // A stored language that is not offered, say "nl", resolves to "en". It still counts as a
    // choice, so the system's language does not step in.
    return resolve({list.first().toString()});
}

void setChosen(const std::optional<QString> &code)
{
    platform::Preferences &store = platform::Preferences::standard();
    if (code)
        store.set(QString::fromLatin1(Settings::chosenLanguageKey), QVariantList{*code});
    else
        store.remove(QString::fromLatin1(Settings::chosenLanguageKey));
}

QString mac()
{
    const QStringList preferences = systemPreferences();
    return resolve(preferences.isEmpty() ? QStringList{QStringLiteral("en")} : preferences);
}

QString decideShowing()
{
    return chosen().value_or(mac());
}

// The lock is held while the decision is made, so threads arriving together get the same answer.
// QMutex is not recursive: nothing that decideShowing() calls may call showing(), or it would
// deadlock.
QString showing()
{
    Showing &state = showingState();
    QMutexLocker lock(&state.mutex);
    if (!state.code)
        state.code = decideShowing();
    return *state.code;
}

void setShowing(const QString &code)
{
    Showing &state = showingState();
    QMutexLocker lock(&state.mutex);
    state.code = code;
}

QString menuBar(bool recorded)
{
    if (recorded) {
        platform::Preferences &store = platform::Preferences::standard();
        store.sync();
        // Returned as recorded, without going through resolve.
        if (const std::optional<QString> language = store.string(QString::fromLatin1(Settings::menuBarLanguageKey)))
            return *language;
    }
    return showing();
}

void noteMenuBarLanguage()
{
    platform::Preferences::standard().set(QString::fromLatin1(Settings::menuBarLanguageKey), showing());
}

// After a change from "en" to "de" this is true because showing() is still "en". Once this process
// has restarted, it stays true with `recorded` set until "de" is recorded for the menu bar too.
bool needsRestart(bool recorded)
{
    const QString wanted = chosen().value_or(mac());
    return wanted != showing() || wanted != menuBar(recorded);
}

QString name(const QString &code)
{
    for (const Language &language : all()) {
        if (language.code == code)
            return language.name;
    }
    return code;
}

// The first entry that fits wins, not the best one: "nl_NL", "zh_TW", "fr_CA" gives "fr", as the
// first two match nothing.
QString resolve(const QStringList &preferences)
{
    for (const QString &preference : preferences) {
        if (const std::optional<QString> code = match(preference))
            return *code;
    }
    return QStringLiteral("en");
}

// With LANG=de_AT.UTF-8 and LANGUAGE=fr:en, and the other variables unset, the result is "fr",
// "en", "de_AT.UTF-8". A C locale or none at all gives an empty list, which mac() turns into "en".
QStringList systemPreferences()
{
    QString locale;
    // A variable that is set but empty counts as unset, and the next one is tried.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qEnvironmentVariable(variable);
        if (!locale.isEmpty())
            break;
    }
    QStringList preferences;
    // gettext ignores LANGUAGE while the locale is C; so do we, to show what the desktop's own programs show.
    if (!locale.isEmpty() && !isCLocale(locale)) {
        const QString list = qEnvironmentVariable("LANGUAGE");
        for (const QString &entry : list.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            if (!isCLocale(entry))
                preferences.append(entry);
        }
        preferences.append(locale);
    }
    return preferences;
}

} // namespace AppLanguage
