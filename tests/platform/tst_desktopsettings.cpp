/*
 * Exercises desktop settings from the text layer up: GVariant text is parsed and printed, a real
 * gsettings process runs against a private schema, a hanging program meets a time limit, and dock
 * favourites are read through a fake whose schemas and values the test fills in. A setting that
 * can't be read is an empty optional, kept apart from a valid empty list. The background reads
 * answer through the event loop, which the QTRY macros keep running. Each test builds its own
 * home, tool or fake, so none depends on another's order.
 */
#include "platform/fake/fakedesktopsettings.h"
#include "platform/gnomedockfavorites.h"
#include "platform/gsettingstool.h"
#include "platform/gvarianttext.h"
#include "platform/procinfo.h"

#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>



// QTest stores column values by metatype, so the optional types used as columns below are declared
// as such.
Q_DECLARE_METATYPE(std::optional<QStringList>)
Q_DECLARE_METATYPE(std::optional<double>)

class DesktopSettingsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stringArrays_data()
    {
        // An empty optional in the second column means the text must be refused as a whole, not
        // read as far as it goes.
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QStringList>>("list");
        QTest::newRow("favourites") << "['firefox-esr.desktop', 'org.gnome.Nautilus.desktop']"
                                    << std::optional(QStringList{"firefox-esr.desktop", "org.gnome.Nautilus.desktop"});
        // An empty array is a value: the optional is set and holds a list of no strings.
        QTest::newRow("typed empty") << "@as []" << std::optional(QStringList{});
        // Escapes are undone twice, first by C++ and then by the parser: 'c\\\\d' in this source
        // is 'c\\d' as GVariant text and c\d in the list.
        QTest::newRow("double quotes and escapes") << "[\"it's\", 'a\\'b', 'c\\\\d', 'caf\\u00e9']"
                                                   << std::optional(QStringList{"it's", "a'b", "c\\d", "café"});
        QTest::newRow("comma inside quotes") << "['a, b']" << std::optional(QStringList{"a, b"});
        // One good element doesn't save the array: 'a' is complete, yet nothing is returned
        // because the second string never closes.
        QTest::newRow("unterminated") << "['a', 'b]" << std::optional<QStringList>();
        QTest::newRow("not quoted") << "[a, b]" << std::optional<QStringList>();
        QTest::newRow("trailing comma") << "['a',]" << std::optional<QStringList>();
        QTest::newRow("not an array") << "'a'" << std::optional<QStringList>();
    }
    void stringArrays()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QStringList>, list);
        QCOMPARE(platform::gvarianttext::toStringArray(text), list);
    }

    void scalars_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("number");
        QTest::newRow("decimal") << "0.25" << std::optional(0.25);
        QTest::newRow("whole") << "1000.0" << std::optional(1000.0);
        QTest::newRow("typed") << "double 2.5" << std::optional(2.5);
        QTest::newRow("exponent") << "1e3" << std::optional(1000.0);
        // Quotes make it a string, even though its content would read as a number.
        QTest::newRow("text") << "'1'" << std::optional<double>();
        QTest::newRow("infinite") << "inf" << std::optional<double>();
    }
    void scalars()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, number);
        QCOMPARE(platform::gvarianttext::toDouble(text), number);
        // From here on nothing depends on the row, so these checks simply repeat for each one.
        QCOMPARE(platform::gvarianttext::toBool("true"), std::optional(true));
        // Surrounding white space is accepted, since a command's output ends in a newline.
        QCOMPARE(platform::gvarianttext::toBool(" false\n"), std::optional(false));
        QCOMPARE(platform::gvarianttext::toBool("1"), std::optional<bool>());
        // A whole number keeps its ".0", because GVariant text reads a bare 1000 as an integer,
        // not a double.
        QCOMPARE(platform::gvarianttext::fromDouble(1000), QStringLiteral("1000.0"));
        QCOMPARE(platform::gvarianttext::fromDouble(0.2), QStringLiteral("0.2"));
        QCOMPARE(platform::gvarianttext::toDouble(platform::gvarianttext::fromDouble(0.1)), std::optional(0.1));
        QCOMPARE(platform::gvarianttext::quoted("it's \\"), QStringLiteral("'it\\'s \\\\'"));
        QCOMPARE(platform::gvarianttext::toStringArray("[" + platform::gvarianttext::quoted("it's \\") + "]"), std::optional(QStringList{"it's \\"}));
    }

    void theRealToolWithATestSchema()
    {
        if (QStandardPaths::findExecutable("gsettings").isEmpty() || QStandardPaths::findExecutable("glib-compile-schemas").isEmpty())
            QSKIP("gsettings is not installed (scripts/bootstrap installs libglib2.0-bin)");
        TempHome home;
        // A schema of our own, compiled into a private folder, over the key-file back end in the temporary home.
        const QString schemas = home.filePath("schemas");
        QDir().mkpath(schemas);
        QFile xml(schemas + "/app.ondrel.test.gschema.xml");
        QVERIFY(xml.open(QIODevice::WriteOnly));
        xml.write("<schemalist><schema id='app.ondrel.test' path='/app/ondrel/test/'>"
                  "<key name='delay' type='d'><default>0.25</default></key>"
                  "<key name='fixed' type='b'><default>true</default></key>"
                  "<key name='apps' type='as'><default>['a.desktop']</default></key>"
                  "</schema></schemalist>");
        // Closing flushes the XML to disk; the compiler is another process and could otherwise
        // find the file empty.
        xml.close();
        QCOMPARE(QProcess::execute("glib-compile-schemas", {schemas}), 0);
        // Child processes inherit the environment, so both variables must be set before the tool
        // first runs. The key-file back end keeps the writes below out of the user's own settings
        // database.
        qputenv("GSETTINGS_SCHEMA_DIR", schemas.toUtf8());
        qputenv("GSETTINGS_BACKEND", "keyfile");
        // A failed check returns from the test early; the guard still clears the variables, so
        // later tests don't run with them.
        const auto restore = qScopeGuard([] {
            qunsetenv("GSETTINGS_SCHEMA_DIR");
            qunsetenv("GSETTINGS_BACKEND");
        });

        platform::GSettingsTool tool;
        QVERIFY(tool.hasSchema("app.ondrel.test"));
        QVERIFY(!tool.hasSchema("app.ondrel.missing"));
        QCOMPARE(tool.get("app.ondrel.test", "delay"), std::optional<QString>("0.25"));
        QCOMPARE(tool.get("app.ondrel.test", "nokey"), std::optional<QString>());
        QCOMPARE(tool.get("app.ondrel.missing", "delay"), std::optional<QString>());
        QVERIFY(tool.set("app.ondrel.test", "delay", platform::gvarianttext::fromDouble(1000)));
        // Compared as numbers, so the test doesn't depend on how gsettings spells 1000.
        QCOMPARE(platform::gvarianttext::toDouble(*tool.get("app.ondrel.test", "delay")), std::optional(1000.0));
        // Well-formed text of the wrong type: the key is a boolean, and the refusal has to come
        // back as false.
        QVERIFY(!tool.set("app.ondrel.test", "fixed", "'not a boolean'"));
        QVERIFY(tool.reset("app.ondrel.test", "delay"));
        QCOMPARE(tool.get("app.ondrel.test", "delay"), std::optional<QString>("0.25"));
        // A value with quotes and spaces goes through as one argument, never through a shell.
        QVERIFY(tool.set("app.ondrel.test", "apps", "[" + platform::gvarianttext::quoted("x'; rm -rf ~; '.desktop") + "]"));
        QCOMPARE(platform::gvarianttext::toStringArray(*tool.get("app.ondrel.test", "apps")),
                 std::optional(QStringList{"x'; rm -rf ~; '.desktop"}));

        // The outer optional tells whether the callback has run, the inner one what it delivered;
        // a single optional could not tell "no answer yet" from "no value".
        std::optional<std::optional<QString>> fetched;
        tool.fetch("app.ondrel.test", "fixed", [&](std::optional<QString> value) { fetched = value; });
        QVERIFY(!fetched); // never answers in the call
        QTRY_VERIFY(fetched);
        QCOMPARE(*fetched, std::optional<QString>("true"));
    }

    void aToolThatHangsIsStopped()
    {
        TempHome home;
        const QString script = home.filePath("slow-gsettings");
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // With exec the shell becomes the sleep, so stopping the child process ends the sleep
        // itself and leaves no grandchild behind.
        file.write("#!/bin/sh\nexec sleep 30\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        platform::GSettingsTool tool(script, 300);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(tool.get("a.b", "c"), std::optional<QString>());
        // The bound lies well above the limit of 300 given to the tool and well below the script's
        // 30 seconds, so a slow machine passes and a missing limit does not.
        QVERIFY(timer.elapsed() < 5000);
        std::optional<std::optional<QString>> fetched;
        tool.fetch("a.b", "c", [&](std::optional<QString> value) { fetched = value; });
        QTRY_VERIFY_WITH_TIMEOUT(fetched, 5000);
        // The callback must come even on failure, carrying no value; a caller waiting for it would
        // otherwise wait forever.
        QCOMPARE(*fetched, std::optional<QString>());
        QCOMPARE(platform::GSettingsTool(home.filePath("missing-tool")).get("a.b", "c"), std::optional<QString>());
    }

    void favouritesAreReadInTheBackground()
    {
        platform::FakeDesktopSettings settings;
        settings.schemas << "org.gnome.shell";
        settings.values.insert(platform::FakeDesktopSettings::slot("org.gnome.shell", "favorite-apps"),
                               "['mail.desktop', 'web.desktop']");
        platform::GnomeDockFavorites favorites(settings, 0);
        QCOMPARE(favorites.favorites(), std::optional<QStringList>()); // not read yet: nobody waits
        QTRY_COMPARE(favorites.favorites(), std::optional(QStringList{"mail.desktop", "web.desktop"}));
        // The same object has to notice the change, here from two favourites to a set but empty
        // list.
        settings.values.insert(platform::FakeDesktopSettings::slot("org.gnome.shell", "favorite-apps"), "@as []");
        QTRY_COMPARE(favorites.favorites(), std::optional(QStringList{}));
        // Without the schema (no GNOME Shell): none.
        platform::FakeDesktopSettings none;
        platform::GnomeDockFavorites absent(none);
        QTest::qWait(0);
        // An unread object answers with no value too, so the check below means something only once
        // the fake has been asked.
        QTRY_COMPARE(none.log.size(), 1);
        QCOMPARE(absent.favorites(), std::optional<QStringList>());
    }
};

// A Q_OBJECT class defined in a source file needs its moc output included after the class, as the
// next line does.
ONDREL_TEST(DesktopSettingsTest)
#include "tst_desktopsettings.moc"
