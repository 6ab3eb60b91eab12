// The bridge: its message names, defensive payload reading, and on the session bus the sender check.
#include "app/bridge.h"

#include "platform/dbus/dbusprocessbus.h"
#include "testrunner.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

class BridgeTest final : public QObject {
    Q_OBJECT

private slots:
    // Walks the raw-value table in its own order, so an added, removed or reordered message fails
    // here just as a renamed one does.
    void names()
    {
        QStringList names;
        for (const auto &entry : RawValues<Bridge::Message>::table)
            names << QString::fromLatin1(entry.raw);
        QCOMPARE(names, QStringList({"settingsChanged", "recordingShortcut", "shortcutRejected", "ringOpened", "ringPicked",
                                     "showSettings", "showWelcome", "showAbout", "restart"}));
        // The lookup minds case: ShowAbout differs from showAbout in one letter and finds no
        // message.
        QCOMPARE(fromRaw<Bridge::Message>(QStringLiteral("ShowAbout")), std::nullopt);
    }

    void payloadReading()
    {
        // "arguments" holds a QStringList and "list" a QVariantList of texts; both must read as a
        // text list.
        const QVariantMap payload{{"on", true},          {"sticky", "true"},        {"label", "⌘K"},
                                  {"arg", 3},            {"arguments", QStringList{"a"}},
                                  {"mixed", QVariantList{"a", 1}}, {"list", QVariantList{"a", "b"}}};
        QCOMPARE(Bridge::flag(payload, "on"), true);
        QCOMPARE(Bridge::flag(payload, "sticky"), false); // text is no Bool
        QCOMPARE(Bridge::flag(payload, "missing"), false);
        QCOMPARE(Bridge::text(payload, "label"), std::optional<QString>("⌘K"));
        QCOMPARE(Bridge::text(payload, "arg"), std::nullopt); // a number is no text
        QCOMPARE(Bridge::textList(payload, "arguments"), std::optional(QStringList{"a"}));
        QCOMPARE(Bridge::textList(payload, "list"), std::optional(QStringList{"a", "b"}));
        // One element that is no text voids the whole list; the 1 is neither dropped nor turned
        // into "1".
        QCOMPARE(Bridge::textList(payload, "mixed"), std::nullopt);
        QCOMPARE(Bridge::textList(payload, "label"), std::nullopt);
    }

    // Two connections stand for two processes; only a sender that owns one of the program's names counts.
    void onlyOurProcessesAreHeard()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus");
        // Each new connection name opens a connection of its own with its own unique bus name, so
        // the bus sees separate peers inside this one process.
        QDBusConnection ours = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("ours"));
        QDBusConnection stranger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
        QDBusConnection listener = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("listener"));
        {
            platform::DBusProcessBus ourBus(ours), strangerBus(stranger), listenerBus(listener);
            QVERIFY(ourBus.claim(QStringLiteral("app.ondrel.Ondrel.windows")));
            QVERIFY(!strangerBus.claim(QStringLiteral("app.ondrel.Ondrel.windows")));
            QCOMPARE(listenerBus.hasOwner(QStringLiteral("app.ondrel.Ondrel.windows")), true);

            QList<QVariantMap> heard;
            QVERIFY(listenerBus.listen(QStringLiteral("restart"), [&](const QVariantMap &p) { heard << p; }));
            // Posting succeeds for the stranger too: the check sits with the listener, not the
            // sender.
            QVERIFY(strangerBus.post(QStringLiteral("restart"), {{"arguments", QStringList{"--evil"}}}));
            // This call blocks for a reply on the stranger's connection, and the bus handles one
            // connection's messages in order, so the signal has been passed on by then. The answer
            // itself does not matter.
            stranger.interface()->isServiceRegistered(QStringLiteral("x.y")); // the stranger's signal is out first
            QVERIFY(ourBus.post(QStringLiteral("restart"), {{"arguments", QStringList{"--settings", "look"}}}));
            // Spins the event loop until something arrives. Had the stranger been heard, its
            // payload would come first and the next comparison would find --evil.
            QTRY_COMPARE(heard.size(), 1);
            QCOMPARE(Bridge::textList(heard.first(), "arguments"), std::optional(QStringList{"--settings", "look"}));

            QVERIFY(!ourBus.post(QStringLiteral("noSuchMessage"), {}));
            ourBus.release(QStringLiteral("app.ondrel.Ondrel.windows"));
        }
        // The local objects are only handles; Qt keeps a named connection open until it is
        // disconnected by name.
        QDBusConnection::disconnectFromBus(QStringLiteral("ours"));
        QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
        QDBusConnection::disconnectFromBus(QStringLiteral("listener"));
    }
};

ONDREL_TEST(BridgeTest)
#include "tst_bridge.moc"
