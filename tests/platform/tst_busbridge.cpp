// The bridge on a real session bus against senders that do not play by its rules: payloads of any
// signature from a process that owns one of our names, and owners that change while signals flow. Separate
// connections stand for separate processes.
#include "platform/dbus/dbusprocessbus.h"
#include "testrunner.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>

namespace {

// Builds D-Bus arguments of chosen signatures and sends them as raw signals on the bridge's path
// and interface, from a connection that has claimed the shared name. What the bridge on another
// connection then hands to its handler is compared with a plain dictionary. A second test moves
// the name between two connections and checks whose posts get through. Signals arrive while
// QTRY_COMPARE turns the event loop, and the bridge objects sit in an inner block so that they are
// gone before their connections are given up by name.
const QString windowsName = QStringLiteral("app.ondrel.Ondrel.windows");
const QString bridgePath = QString::fromLatin1(platform::DBusProcessBus::bridgePath);
const QString bridgeInterface = QString::fromLatin1(platform::DBusProcessBus::bridgeInterface);

QDBusArgument intArray()
{
    QDBusArgument a;
    a.beginArray(QMetaType::fromType<int>());
    a << 1 << 2 << 3;
    a.endArray();
    return a;
}

// Differs from the accepted a{sv} in the value type alone: "true" goes in as a bare string, with
// no variant around it.
QDBusArgument textToText()
{
    QDBusArgument a;
    a.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
    a.beginMapEntry();
    a << QStringLiteral("on") << QStringLiteral("true");
    a.endMapEntry();
    a.endMap();
    return a;
}

QDBusArgument numberToVariant()
{
    QDBusArgument a;
    a.beginMap(QMetaType::fromType<int>(), QMetaType::fromType<QDBusVariant>());
    a.beginMapEntry();
    a << 7 << QDBusVariant(QStringLiteral("x"));
    a.endMapEntry();
    a.endMap();
    return a;
}

// a{sv} whose entries hold the given values, each wrapped in a variant.
QDBusArgument textToVariant(const QList<std::pair<QString, QVariant>> &entries)
{
    QDBusArgument a;
    // The key and value types are fixed here, before any entry, so an empty list would still give
    // a{sv}.
    a.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QDBusVariant>());
    for (const auto &[key, value] : entries) {
        a.beginMapEntry();
        a << key << QDBusVariant(value);
        a.endMapEntry();
    }
    a.endMap();
    return a;
}

// Unlike an array or a map, a structure declares no types up front: the int and the string
// streamed into it make the signature (is).
QDBusArgument structure()
{
    QDBusArgument a;
    a.beginStructure();
    a << 1 << QStringLiteral("s");
    a.endStructure();
    return a;
}

} // namespace

class BusBridgeTest final : public QObject {
    Q_OBJECT

    static void send(QDBusConnection &from, const QString &member, const QVariantList &arguments)
    {
        // The message is put together by hand because post() takes a dictionary, which could not
        // carry the other signatures or a second argument.
        QDBusMessage signal = QDBusMessage::createSignal(bridgePath, bridgeInterface, member);
        signal.setArguments(arguments);
        QVERIFY(from.send(signal));
    }

private slots:
    void init()
    {
        // Runs before each data row as well as each test, so without a bus every one is skipped
        // rather than failed.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus");
    }

    // Every payload reaches the handler as a dictionary of plain values or as an empty one; none is read as
    // a type it is not.
    void payloadsOfAnySignature_data()
    {
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QVariantMap>("expected");
        // An empty dictionary still means one call of the handler: the test waits for exactly one
        // payload before it compares.
        const QVariantMap none;
        QTest::newRow("ai") << QVariantList{QVariant::fromValue(intArray())} << none;
        QTest::newRow("a{ss}") << QVariantList{QVariant::fromValue(textToText())} << none;
        QTest::newRow("a{iv}") << QVariantList{QVariant::fromValue(numberToVariant())} << none;
        QTest::newRow("(is)") << QVariantList{QVariant::fromValue(structure())} << none;
        QTest::newRow("s") << QVariantList{QStringLiteral("on")} << none;
        QTest::newRow("no argument") << QVariantList{} << none;
        // The first argument alone would be a good payload; the extra string makes the whole
        // signal count as empty.
        QTest::newRow("a{sv} and s")
            << QVariantList{QVariant::fromValue(textToVariant({{"on", true}})), QStringLiteral("x")} << none;
        QTest::newRow("a{sv} holding ai")
            << QVariantList{QVariant::fromValue(textToVariant({{"arguments", QVariant::fromValue(intArray())}, {"on", true}}))}
            << QVariantMap{{"arguments", QVariantList{1, 2, 3}}, {"on", true}};
        // The same a{ss} that is refused as the payload itself is accepted as a value inside one,
        // and becomes a nested map.
        QTest::newRow("a{sv} holding a{ss}")
            << QVariantList{QVariant::fromValue(textToVariant({{"arg", QVariant::fromValue(textToText())}}))}
            << QVariantMap{{"arg", QVariantMap{{"on", "true"}}}};
        // Entries that cannot become plain values are dropped one by one: "a" and "b" go, "label"
        // stays.
        QTest::newRow("a{sv} holding a{iv} and (is)")
            << QVariantList{QVariant::fromValue(textToVariant(
                   {{"a", QVariant::fromValue(numberToVariant())}, {"b", QVariant::fromValue(structure())}, {"label", "⌘K"}}))}
            << QVariantMap{{"label", "⌘K"}};
        // textToVariant adds one variant and the QDBusVariant here a second, so the string list
        // has to be unwrapped twice.
        QTest::newRow("a{sv} holding v of v of as")
            << QVariantList{QVariant::fromValue(textToVariant(
                   {{"arguments", QVariant::fromValue(QDBusVariant(QStringList{"--settings", "look"}))}}))}
            << QVariantMap{{"arguments", QStringList{"--settings", "look"}}};
    }

    void payloadsOfAnySignature()
    {
        QFETCH(QVariantList, arguments);
        QFETCH(QVariantMap, expected);
        QDBusConnection ours = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("ours"));
        QDBusConnection listener = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("listener"));
        {
            platform::DBusProcessBus ourBus(ours), listenerBus(listener);
            QVERIFY(ourBus.claim(windowsName));
            // The name is claimed before the signal is sent, since a sender that owns none of the
            // names would not be heard.
            QList<QVariantMap> heard;
            QVERIFY(listenerBus.listen(QStringLiteral("restart"), [&](const QVariantMap &p) { heard << p; }));
            send(ours, QStringLiteral("restart"), arguments);
            QTRY_COMPARE(heard.size(), 1);
            QCOMPARE(heard.first(), expected);
            ourBus.release(windowsName);
        }
        // Giving up the names lets the next row open new connections; connectToBus returns the
        // existing one for a name still in use.
        QDBusConnection::disconnectFromBus(QStringLiteral("ours"));
        QDBusConnection::disconnectFromBus(QStringLiteral("listener"));
    }

    // The owners are followed as they change: whoever owns the name now is heard, whoever owned it before is
    // not; a flood from a stranger in between changes nothing.
    void ownersAreFollowed()
    {
        QDBusConnection first = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("first"));
        QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
        QDBusConnection listener = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("listener"));
        {
            platform::DBusProcessBus firstBus(first), secondBus(second), listenerBus(listener);
            QStringList heard;
            QVERIFY(listenerBus.listen(QStringLiteral("showSettings"),
                                       [&](const QVariantMap &p) { heard << p.value(QStringLiteral("arg")).toString(); }));
            // Listening before anyone owns the name: the first owner is learnt from the bus's signal.
            QVERIFY(firstBus.claim(windowsName));
            QVERIFY(firstBus.post(QStringLiteral("showSettings"), {{"arg", "first"}}));
            QTRY_COMPARE(heard, QStringList{"first"});

            // Nothing is checked right after the flood. The bus keeps one sender's messages in
            // order, so these come ahead of the "second" posted later on the same connection; had
            // one been let through, it would stand before "second" in the list.
            for (int i = 0; i < 1000; ++i)
                QVERIFY(secondBus.post(QStringLiteral("showSettings"), {{"arg", "flood"}}));
            firstBus.release(windowsName);
            // Sent on the connection that has just released the name, so the listener has to have
            // dropped its former owner by the time this arrives.
            QVERIFY(firstBus.post(QStringLiteral("showSettings"), {{"arg", "first, gone"}}));
            QVERIFY(secondBus.claim(windowsName));
            QVERIFY(secondBus.post(QStringLiteral("showSettings"), {{"arg", "second"}}));
            // The list only grows, so a stray entry would keep it from ever matching and the wait
            // would run out.
            QTRY_COMPARE(heard, (QStringList{"first", "second"}));
            secondBus.release(windowsName);
        }
        for (const char *name : {"first", "second", "listener"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
    }
};

ONDREL_TEST(BusBridgeTest)
#include "tst_busbridge.moc"
