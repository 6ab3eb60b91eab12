#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The language the application runs in. The user may give the application a language of its own, stored as
// a one-element array under "AppleLanguages" in the application's preferences; otherwise the system's
// language list applies. A choice takes effect at the next start of each process.
namespace AppLanguage {

struct Language {
    QString code;
    QString name; // in the language itself
};

// The offered languages, in the order the Settings window lists them.
const QList<Language> &all();

// The application's own choice, resolved to an offered code; none when the preferences hold no non-empty
// array of texts under "AppleLanguages". Setting a code stores it as the one-element array; setting none
// removes the key, so the system's language applies again.
std::optional<QString> chosen();
void setChosen(const std::optional<QString> &code);

// The system's language: its preference list (LANGUAGE, then LC_ALL, LC_MESSAGES or LANG) resolved to an
// offered code; "en" when nothing fits.
QString mac();

// The language this process runs in: decided once, on first use, from chosen() or else mac().
QString showing();
// Fixes the language this process runs in (tests, and staged scenes that show a given language).
void setShowing(const QString &code);
// What showing() decides at start: chosen(), else mac().
QString decideShowing();

// The language of the status menu, which belongs to the ring process. `recorded` (what the windows copy
// passes): the one the ring process recorded under "menuBarLanguage", after re-reading the preferences;
// otherwise, and while nothing is recorded, showing().
QString menuBar(bool recorded);
// Records showing() under "menuBarLanguage"; the ring process calls it once at start.
void noteMenuBarLanguage();

// Whether a relaunch is needed for the wanted language (chosen(), else mac()) to show everywhere: true when
// it differs from showing() or from menuBar(recorded).
bool needsRestart(bool recorded);

// The language's own name for an offered code; any other code is returned unchanged.
QString name(const QString &code);

// Resolves a preference list ("de_AT.UTF-8", "pt-PT", "zh_CN"…) to the first offered code that fits one of
// its entries, taken in order; "en" when none fits. A regional code falls back to its language, Portuguese
// to Brazilian Portuguese, Chinese in Simplified script (or China, Singapore, no region) to "zh-Hans".
QString resolve(const QStringList &preferences);

// The system's language preferences from the environment, as gettext reads them: the LANGUAGE list (unless
// the locale is C/POSIX), then the first set of LC_ALL, LC_MESSAGES and LANG.
QStringList systemPreferences();

} // namespace AppLanguage
