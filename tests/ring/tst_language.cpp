/*
 * Tests how the interface language is settled and how texts are then looked up and filled in. A
 * stored choice or, failing that, the locale variables are resolved to an offered language.
 * Setting that as the showing language decides what L(), title() and detail() return, and
 * localization::format() puts the arguments in. The showing language, the environment and the
 * preferences store outlive a single test, so cleanup(), LocaleEnvironment and TempHome give each
 * case a known start. Many tests are table driven: the function ending in _data supplies rows to
 * the one with the same name.
 */
#include "platform/preferences.h"
#include "ring/applanguage.h"
#include "ring/localization.h"
#include "ring/settingsenums.h"

#include "temphome.h"
#include "testrunner.h"

#include <QRandomGenerator>
#include <QSaveFile>
#include <QTest>

#include <limits>

namespace {

// Sets the locale variables for the length of a scope, and restores them after.
class LocaleEnvironment final {
public:
    // A null argument leaves its variable unset, while an empty but non-null one would set it to
    // empty text. All four variables are cleared first, because LC_ALL and LC_MESSAGES take
    // precedence over LANG and a value from the developer's shell would decide the result.
    LocaleEnvironment(const QByteArray &language, const QByteArray &lang)
    {
        for (const char *name : kNames) {
            // An unset variable is saved as nullopt and not as empty text, so that the destructor
            // can tell the two apart and unset it again.
            m_saved.append(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qunsetenv(name);
        }
        if (!language.isNull())
            qputenv("LANGUAGE", language);
        if (!lang.isNull())
            qputenv("LANG", lang);
    }
    ~LocaleEnvironment()
    {
        // Entry i of m_saved belongs to entry i of kNames, since the constructor appends one entry
        // for each name in that order.
        for (qsizetype i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i])
                qputenv(kNames[i], *m_saved[i]);
            else
                qunsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char *kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    QList<std::optional<QByteArray>> m_saved;
};

} // namespace

// One process runs all these tests, so a language shown by one would still be showing in the next.
class LanguageTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row, also when the row
    // failed. Tests that compare English texts can therefore rely on it, though some set the
    // language again to be plain about it.
    void cleanup()
    {
        AppLanguage::setShowing(QStringLiteral("en"));
    }

    // The rows mix POSIX names (de_AT.UTF-8) with language tags (zh-Hans-HK), as resolve() takes
    // both. A region that is not offered falls back on its language, so pt_PT gives pt-BR.
    void resolvesPreferencesToOfferedLanguages_data()
    {
        QTest::addColumn<QStringList>("preferences");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Austrian German") << QStringList{"de_AT.UTF-8"} << "de";
        QTest::newRow("European Portuguese") << QStringList{"pt_PT"} << "pt-BR";
        QTest::newRow("Brazilian tag") << QStringList{"pt-BR"} << "pt-BR";
        QTest::newRow("China") << QStringList{"zh_CN.UTF-8"} << "zh-Hans";
        QTest::newRow("Simplified script") << QStringList{"zh-Hans-HK"} << "zh-Hans";
        // Chinese is offered in the simplified script alone, and zh_TW implies the traditional
        // one. It must not match zh-Hans, so the search moves on and ja_JP gives ja.
        QTest::newRow("Taiwan goes on to the next") << QStringList{"zh_TW", "ja_JP"} << "ja";
        QTest::newRow("Traditional script alone") << QStringList{"zh-Hant"} << "en";
        // Order of preference beats closeness: sv_SE has no match, fr_CA gives fr, and the exact
        // match de further on is not reached.
        QTest::newRow("first that fits wins") << QStringList{"sv_SE", "fr_CA", "de"} << "fr";
        QTest::newRow("nothing close") << QStringList{"sv_SE", "nb"} << "en";
        QTest::newRow("modifier") << QStringList{"it_IT@euro"} << "it";
        QTest::newRow("Korean") << QStringList{"ko_KR.UTF-8"} << "ko";
        QTest::newRow("Latin American Spanish") << QStringList{"es-419"} << "es";
        QTest::newRow("empty list") << QStringList{} << "en";
        // Entries without a usable language code are passed over like unknown languages, and the
        // list ends at the English fallback.
        QTest::newRow("garbage") << QStringList{"", "_", "..."} << "en";
    }

    void resolvesPreferencesToOfferedLanguages()
    {
        QFETCH(QStringList, preferences);
        QFETCH(QString, expected);
        QCOMPARE(AppLanguage::resolve(preferences), expected);
    }

    void systemLanguageComesFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QString>("expected");
        QTest::newRow("LANG only") << QByteArray() << QByteArray("fr_FR.UTF-8") << "fr";
        // LANGUAGE is a colon-separated list that goes before LANG: sv is not offered, ja is, so
        // the German of LANG is not used.
        QTest::newRow("LANGUAGE list first") << QByteArray("sv:ja") << QByteArray("de_DE.UTF-8") << "ja";
        // As in gettext, a C locale turns LANGUAGE off. If the list were still read, this row
        // would give ja.
        QTest::newRow("LANGUAGE ignored in C") << QByteArray("ja") << QByteArray("C") << "en";
        QTest::newRow("nothing set") << QByteArray() << QByteArray() << "en";
    }

    void systemLanguageComesFromTheEnvironment()
    {
        QFETCH(QByteArray, language);
        QFETCH(QByteArray, lang);
        QFETCH(QString, expected);
        TempHome home;
        // Must stand before the call to mac(), which answers from the environment of that moment.
        // The old values come back when the row's scope ends, even if QCOMPARE returns early.
        LocaleEnvironment environment(language, lang);
        QCOMPARE(AppLanguage::mac(), expected);
    }

    // Anything but an array made up of texts counts as no choice at all, shown by nullopt and not
    // by English, so the caller can go on to the system's language.
    void chosenLanguageIsOnlyAnArrayOfTextsInOurDomain_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("German") << QVariant(QVariantList{"de"}) << std::optional<QString>("de");
        // The stored array goes through the same matching as system preferences: pt-PT becomes
        // pt-BR, and the later en is not needed.
        QTest::newRow("regional, resolved") << QVariant(QVariantList{"pt-PT", "en"}) << std::optional<QString>("pt-BR");
        QTest::newRow("empty array") << QVariant(QVariantList{}) << std::optional<QString>();
        QTest::newRow("text, not array") << QVariant("de") << std::optional<QString>();
        // One element of another type spoils the whole array, although the text before it could be
        // resolved.
        QTest::newRow("array with a number") << QVariant(QVariantList{"de", 3}) << std::optional<QString>();
        QTest::newRow("absent") << QVariant() << std::optional<QString>();
    }

    void chosenLanguageIsOnlyAnArrayOfTextsInOurDomain()
    {
        QFETCH(QVariant, stored);
        QFETCH(std::optional<QString>, expected);
        TempHome home;
        if (stored.isValid())
            platform::Preferences::standard().set("AppleLanguages", stored);
        // A registered value is not the user's choice.
        platform::Preferences::standard().registerDefaults({{"AppleLanguages", QVariantList{"ja"}}});
        // In the rows that expect nullopt, the registered Japanese is the value that would turn up
        // if chosen() read through to the defaults.
        QCOMPARE(AppLanguage::chosen(), expected);
    }

    void settingTheChoiceStoresAOneElementArray()
    {
        TempHome home;
        AppLanguage::setChosen(QStringLiteral("ko"));
        QCOMPARE(platform::Preferences::standard().stringArray("AppleLanguages"), QStringList{"ko"});
        // Clearing the choice has to remove the key. An empty array left behind would still count
        // as a stored value.
        AppLanguage::setChosen(std::nullopt);
        QVERIFY(!platform::Preferences::standard().hasStoredValue("AppleLanguages"));
    }

    void showingIsDecidedFromTheChoiceElseTheSystem()
    {
        TempHome home;
        LocaleEnvironment environment(QByteArray(), "fr_FR.UTF-8");
        // Asked before a choice is stored, so the French of LANG decides. The second call then
        // shows that a choice outranks the same environment.
        QCOMPARE(AppLanguage::decideShowing(), QStringLiteral("fr"));
        AppLanguage::setChosen(QStringLiteral("it"));
        QCOMPARE(AppLanguage::decideShowing(), QStringLiteral("it"));
    }

    // A restart is needed when the language wanted now differs from the one showing. The windows
    // copy also compares what it shows with the menu bar's recorded language. In "windows copy,
    // menu bar behind", choice and display are both ja but the record says en, so the answer is
    // true.
    void needsRestart_data()
    {
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<std::optional<QString>>("chosen");
        QTest::addColumn<QString>("showing");
        QTest::addColumn<bool>("windowsCopy");
        QTest::addColumn<QString>("menuBarLanguage");
        QTest::addColumn<bool>("expected");
        using Code = std::optional<QString>;
        QTest::newRow("French system, showing French") << QByteArray("fr_FR") << Code() << "fr" << false << "" << false;
        QTest::newRow("chose German, showing English") << QByteArray("en_US") << Code("de") << "en" << false << "" << true;
        QTest::newRow("no choice, English system") << QByteArray("en_US") << Code() << "en" << false << "" << false;
        // The record says en while this process shows ja. With windowsCopy false that difference
        // does not count, so the answer stays false.
        QTest::newRow("ring process ignores the record") << QByteArray("ja_JP") << Code() << "ja" << false << "en" << false;
        QTest::newRow("windows copy, menu bar agrees") << QByteArray("en_US") << Code("ja") << "ja" << true << "ja" << false;
        QTest::newRow("windows copy, menu bar behind") << QByteArray("en_US") << Code("ja") << "ja" << true << "en" << true;
        // A missing record is no evidence of a difference and must not ask for a restart.
        QTest::newRow("windows copy, nothing recorded") << QByteArray("en_US") << Code("ja") << "ja" << true << "" << false;
    }

    void needsRestart()
    {
        QFETCH(QByteArray, system);
        QFETCH(std::optional<QString>, chosen);
        QFETCH(QString, showing);
        QFETCH(bool, windowsCopy);
        QFETCH(QString, menuBarLanguage);
        QFETCH(bool, expected);
        TempHome home;
        LocaleEnvironment environment(QByteArray(), system);
        AppLanguage::setChosen(chosen);
        AppLanguage::setShowing(showing);
        // An empty column stands for no record: the key is then not written at all.
        if (!menuBarLanguage.isEmpty())
            platform::Preferences::standard().set("menuBarLanguage", menuBarLanguage);
        QCOMPARE(AppLanguage::needsRestart(windowsCopy), expected);
    }

    void windowsCopyReadsTheRingProcessRecordFromDisk()
    {
        TempHome home;
        AppLanguage::setShowing(QStringLiteral("de"));
        AppLanguage::noteMenuBarLanguage();
        // The file is read straight from disk next, so the record has to be there by now and not
        // just in memory.
        QCOMPARE(platform::Preferences::standard().string("menuBarLanguage"), QStringLiteral("de"));
        // Another process records its language: the windows copy re-reads the file before it answers.
        QFile file(platform::Preferences::standard().filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray contents = file.readAll();
        file.close();
        contents.replace("<string>de</string>", "<string>ko</string>");
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a reader finds
        // the old contents or the new ones and never half a file.
        QSaveFile replacement(file.fileName());
        QVERIFY(replacement.open(QIODevice::WriteOnly));
        replacement.write(contents);
        QVERIFY(replacement.commit());
        // Retried until it matches or times out, as the replaced file need not be noticed at once.
        QTRY_COMPARE(AppLanguage::menuBar(true), QStringLiteral("ko"));
        // The ring process answers with the language it is showing. Asking after ko has been read
        // proves that the record does not override it.
        QCOMPARE(AppLanguage::menuBar(false), QStringLiteral("de"));
    }

    void namesOfLanguages()
    {
        QCOMPARE(AppLanguage::all().size(), 9);
        QCOMPARE(AppLanguage::all().first().code, QStringLiteral("en"));
        QCOMPARE(AppLanguage::all().last().code, QStringLiteral("zh-Hans"));
        QCOMPARE(AppLanguage::name("pt-BR"), QStringLiteral("Português (Brasil)"));
        // A code outside the offered list has no name and comes back unchanged.
        QCOMPARE(AppLanguage::name("sv"), QStringLiteral("sv"));
    }

    void translatesThroughTheShippedTables()
    {
        AppLanguage::setShowing(QStringLiteral("en"));
        QCOMPARE(L("Trash"), QStringLiteral("Trash"));
        QCOMPARE(title(WindowLayout::arc), QStringLiteral("Outer arc"));
        AppLanguage::setShowing(QStringLiteral("de"));
        QCOMPARE(title(WindowLayout::arc), QStringLiteral("Äußerer Bogen"));
        QCOMPARE(L("Trash"), QStringLiteral("Trash")); // no entry: the English key
        // Every other offered language ships a table that translates the Settings window's texts.
        AppLanguage::setShowing(QStringLiteral("en"));
        // Taken while English is showing. The two texts are joined, so a table passes as soon as
        // one of them differs from the English.
        const QString english = title(AppSet::openOnly) + detail(RingBackground::veil);
        for (const AppLanguage::Language &language : AppLanguage::all()) {
            if (language.code == QLatin1String("en"))
                continue;
            AppLanguage::setShowing(language.code);
            QVERIFY2(title(AppSet::openOnly) + detail(RingBackground::veil) != english, qPrintable(language.code));
            // An empty title would also differ from the English and pass the check above, hence
            // the separate test.
            QVERIFY2(!title(AppSet::openOnly).isEmpty(), qPrintable(language.code));
        }
    }

    // The arguments for all rows are 12, "Mail", 2.5 and -3, in that order. A plain placeholder
    // takes the next one, and one with a position such as %4$ld takes that argument, counted from
    // 1.
    void formatsArgumentsByOurOwnSubstitution_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("object") << "%@ more apps" << "12 more apps";
        QTest::newRow("positional swap") << "%2$@ before %1$@" << "Mail before 12";
        QTest::newRow("integer, long") << "%d and %4$ld" << "12 and -3";
        QTest::newRow("long long") << "%lld" << "12";
        QTest::newRow("percent") << "100%% of %@" << "100% of 12";
        QTest::newRow("float precision") << "%3$.1f s" << "2.5 s";
        QTest::newRow("width and zero pad") << "[%05d]" << "[00012]";
        QTest::newRow("left align") << "[%-4d]" << "[12  ]";
        QTest::newRow("hex") << "%#x" << "0xc";
        // The argument's own type decides how it is written, not the conversion letter. C's printf
        // would read the text as a number here.
        QTest::newRow("text for a number") << "%2$d" << "Mail";
        QTest::newRow("number as text") << "%s" << "12";
        // Malformed or excess placeholders are shown as written and never read past the arguments.
        QTest::newRow("more placeholders than arguments") << "%@ %@ %@ %@ %@" << "12 Mail 2.5 -3 %@";
        QTest::newRow("position past the end") << "%9$@ and %1$@" << "%9$@ and 12";
        QTest::newRow("position zero") << "%0$@" << "%0$@";
        QTest::newRow("huge position") << "%99999999999$@" << "%99999999999$@";
        // A width beyond the limit makes the placeholder malformed, so it is shown as written
        // instead of padding the text to millions of characters.
        QTest::newRow("huge width") << "%99999999d" << "%99999999d";
        QTest::newRow("star width") << "%*d" << "%*d";
        QTest::newRow("pointer") << "%p %n" << "%p %n";
        QTest::newRow("dangling percent") << "50%" << "50%";
        // An unknown conversion uses up no argument: %y stays and the following %@ still receives
        // the first one, 12.
        QTest::newRow("unknown conversion") << "%y%@" << "%y12";
        QTest::newRow("length only at end") << "%ll" << "%ll";
    }

    void formatsArgumentsByOurOwnSubstitution()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(localization::format(format, {12, QStringLiteral("Mail"), 2.5, -3}), expected);
    }

    void randomFormatsNeverReadPastTheArguments()
    {
        // Placeholder soup against zero to three arguments: under the sanitizers any read past the argument
        // list or the format would fail here; the result is only bounded by the 999 width limit.
        const QString alphabet = QStringLiteral("%%%%$0123456789.-+ #'lhqLzj@sdiuxXofeEgGcCpn*ab");
        // The fixed seed gives the same 5000 formats in each run, so a failure can be repeated.
        QRandomGenerator random(20261216);
        const QList<LArg> all{7, QStringLiteral("x"), -2.5};
        for (int round = 0; round < 5000; ++round) {
            QString format;
            // The upper bound is exclusive: lengths run from 1 to 23, and the size check below
            // never meets an empty format.
            const int length = random.bounded(1, 24);
            for (int i = 0; i < length; ++i)
                format.append(alphabet.at(random.bounded(alphabet.size())));
            const QList<LArg> args = all.mid(0, random.bounded(4));
            const QString text = localization::format(format, args);
            QVERIFY2(text.size() <= format.size() * 1000, qPrintable(format));
        }
    }

    void aBadTranslationShowsAWrongTextNotACrash()
    {
        // What L(key, args…) does with a translated entry: the entry is the format.
        QCOMPARE(localization::format("%@ apps de plus", {12}), QStringLiteral("12 apps de plus"));
        // %3$@ is past the two arguments and stays. %2$@ gives 4 without moving the running
        // position, so %s still takes 1 and %d takes 4. Nothing is left for %ld and the last %@,
        // which stay as written.
        QCOMPARE(localization::format("%3$@ sur %2$@ et %s %d %ld %@", {1, 4}), QStringLiteral("%3$@ sur 4 et 1 4 %ld %@"));
        // The largest unsigned 64-bit value would come out as -1 if it were held as a signed
        // number on the way.
        QCOMPARE(localization::format("%@ apps de plus", {std::numeric_limits<quint64>::max()}),
                 QStringLiteral("18446744073709551615 apps de plus"));
        AppLanguage::setShowing(QStringLiteral("en"));
        QCOMPARE(L("%@ more apps", 12), QStringLiteral("12 more apps"));
    }
};

ONDREL_TEST(LanguageTest)
#include "tst_language.moc"
