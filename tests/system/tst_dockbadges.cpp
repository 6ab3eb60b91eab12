/*
 * Checks the path of a dock badge from a D-Bus signal to the text shown for it.
 * DBusLauncherEntries turns the signals into a Badge for each entry id, DockBadges::read() turns
 * the visible ones into count texts keyed by path, badge() picks the one of a ring entry and
 * display() shortens it. Tables and a fake cover the steps one by one; the last two slots send
 * real signals over the session bus, from connections of their own, and poll for the outcome
 * because delivery is asynchronous. They are skipped where there is no session bus.
 */
#include "system/dockbadges.h"

#include "platform/dbus/dbuslauncherentries.h"
#include "platform/fake/fakelauncherentries.h"
#include "platform/registry.h"
#include "ring/ringapp.h"

#include "testrunner.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>

using platform::LauncherEntries;
using Badge = LauncherEntries::Badge;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

RingApp app(const QString &path)
{
    RingApp entry;
    entry.kind = RingApp::App{};
    entry.url = QUrl::fromLocalFile(path);
    return entry;
}

// Sends a launcher-entry update from its own connection to the session bus, as an app would.
class Sender final {
public:
    // Connections are known by name within the process, and connecting again under a name in use
    // hands back the existing one. Two senders alive at once therefore need different names, or
    // the bus would see them as a single app.
    explicit Sender(QString connection = QStringLiteral("badge-sender"))
        : m_connection(std::move(connection)), m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connection))
    {
    }
    // The name is given up first; the link itself closes when m_bus, destroyed right after this
    // body, lets go of it. That is how a test plays an app that quits.
    ~Sender() { QDBusConnection::disconnectFromBus(m_connection); }
    bool isConnected() const { return m_bus.isConnected(); }
    QString name() const { return m_bus.baseService(); }
    // Only the keys present in `properties` are sent, which lets a test change the count and the
    // visibility separately. A signal has no reply, so callers must poll for its effect.
    void send(const QString &uri, const QVariantMap &properties)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/example/app"),
                                                         QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                         QStringLiteral("Update"));
        signal << uri << properties;
        m_bus.send(signal);
    }

private:
    // Declared before m_bus, whose initialiser reads it.
    QString m_connection;
    QDBusConnection m_bus;
};

// The entries a test pretends are installed.
bool installed(const QString &id)
{
    return id.startsWith(QLatin1String("ondrel-test-"));
}

} // namespace

class DockBadgesTest final : public QObject {
    Q_OBJECT

private slots:
    void display_data()
    {
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks only") << " \t " << "";
        QTest::newRow("number") << "7" << "7";
        QTest::newRow("spaces and tabs trimmed") << " \t42\t " << "42";
        QTest::newRow("leading zeros dropped") << "007" << "7";
        QTest::newRow("plus sign dropped") << "+5" << "5";
        QTest::newRow("negative kept") << "-3" << "-3";
        QTest::newRow("negative zero") << "-0" << "0";
        QTest::newRow("99 stays") << "99" << "99";
        QTest::newRow("100 caps") << "100" << "99+";
        QTest::newRow("zeros before 99") << "00099" << "99";
        // Thirty digits do not fit a 64-bit integer, yet the text must still be taken as a number
        // above 99 and not as long text.
        QTest::newRow("beyond any integer") << "123456789012345678901234567890" << "99+";
        // The cap applies upwards only, and a number is not held to the three characters that text
        // is.
        QTest::newRow("large negative is not capped") << "-250" << "-250";
        QTest::newRow("sign alone is text") << "+" << "+";
        QTest::newRow("short text") << "new" << "new";
        QTest::newRow("four characters") << "news" << "•";
        QTest::newRow("no-break and em spaces trimmed") << QStringLiteral("\u00a07\u2003") << "7";
        QTest::newRow("a thin space before text") << QStringLiteral("\u2009new") << "new";
        // Not being a number, it is shown as two characters of text; the next row has four
        // characters with its break and becomes the dot.
        QTest::newRow("line break is not trimmed") << "5\n" << "5\n";
        QTest::newRow("line break makes text") << "12\n3" << "•";
        // The hand and its skin tone are two code points and four UTF-16 units, so counting by
        // QString::size() would give the dot.
        QTest::newRow("one emoji is one character") << "👍🏽" << "👍🏽";
        QTest::newRow("decimal is text") << "1.5" << "1.5";
        QTest::newRow("long decimal is a dot") << "12.5" << "•";
    }
    void display()
    {
        QFETCH(QString, badge);
        QFETCH(QString, shown);
        QCOMPARE(DockBadges::display(badge), shown);
    }

    void readsVisibleCountsUnderTheEntryPaths()
    {
        platform::FakeLauncherEntries entries;
        platform::ScopedService<LauncherEntries> guard(entries);
        entries.entries = {{"org.example.Mail", Badge{3, true}},
                           {"org.example.Chat", Badge{250, true}},
                           {"org.example.Hidden", Badge{7, false}},
                           {"org.example.Gone", Badge{1, true}}};
        // The lookup maps an entry id to its file. The Gone entry gets no path and is left out in
        // spite of its visible count, and the `/./` in the other paths must not reach the
        // resulting keys.
        const DockBadges::Map map = DockBadges::read([](const QString &id) -> std::optional<QString> {
            if (id == "org.example.Gone")
                return std::nullopt; // not installed
            return "/usr/share/applications/./" + id + ".desktop";
        });
        // The map keeps the plain 250; the cap to 99+ comes later, from display().
        QCOMPARE(map, (DockBadges::Map{{"/usr/share/applications/org.example.Mail.desktop", "3"},
                                       {"/usr/share/applications/org.example.Chat.desktop", "250"}}));
        QCOMPARE(DockBadges::display(map.value("/usr/share/applications/org.example.Chat.desktop")), "99+");
    }

    void badgeOfAnEntry_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("isApp");
        QTest::addColumn<std::optional<QString>>("badge");
        QTest::newRow("same path") << "/apps/mail.desktop" << true << std::optional<QString>("3");
        QTest::newRow("dot components and doubled slashes") << "/apps/x/../mail.desktop" << true
                                                            << std::optional<QString>("3");
        QTest::newRow("another app") << "/apps/chat.desktop" << true << std::optional<QString>();
        QTest::newRow("a folder has none") << "/apps/mail.desktop" << false << std::optional<QString>();
    }
    void badgeOfAnEntry()
    {
        QFETCH(QString, path);
        QFETCH(bool, isApp);
        QFETCH(std::optional<QString>, badge);
        RingApp entry = app(path);
        if (!isApp)
            entry.kind = RingApp::Folder{};
        // The entry's path is matched in its cleaned form: `/apps/x/../mail.desktop` becomes
        // `/apps/mail.desktop`, the form read() uses for its keys.
        QCOMPARE(DockBadges::badge(entry, {{"/apps/mail.desktop", "3"}}), badge);
        QCOMPARE(DockBadges::badge(RingApp(), {{"/apps/mail.desktop", "3"}}), std::optional<QString>());
    }

    void entryUris_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<std::optional<QString>>("id");
        QTest::newRow("plain") << "application://firefox-esr.desktop" << std::optional<QString>("firefox-esr");
        QTest::newRow("reverse domain") << "application://org.gnome.Evolution.desktop"
                                        << std::optional<QString>("org.gnome.Evolution");
        QTest::newRow("no suffix") << "application://firefox" << std::optional<QString>();
        QTest::newRow("a path") << "application://../../etc/x.desktop" << std::optional<QString>();
        QTest::newRow("other scheme") << "file:///usr/share/applications/a.desktop" << std::optional<QString>();
        QTest::newRow("empty id") << "application://.desktop" << std::optional<QString>();
        // The limit is on the id with its suffix: 247 + 8 bytes for `.desktop` is 255 and passes,
        // 248 + 8 is 256 and fails. It counts UTF-8 bytes, so 124 times é, at two bytes each, is
        // 248 as well.
        QTest::newRow("247 bytes") << "application://" + QString(247, u'a') + ".desktop" << std::optional(QString(247, u'a'));
        QTest::newRow("256 bytes") << "application://" + QString(248, u'a') + ".desktop" << std::optional<QString>();
        QTest::newRow("256 bytes in UTF-8") << "application://" + QString(124, u'é') + ".desktop" << std::optional<QString>();
        QTest::newRow("10 MB") << "application://" + QString(10'000'000, u'a') + ".desktop" << std::optional<QString>();
    }
    void entryUris()
    {
        QFETCH(QString, uri);
        QFETCH(std::optional<QString>, id);
        QCOMPARE(platform::DBusLauncherEntries::desktopId(uri), id);
    }

    void updatesMerge()
    {
        using platform::DBusLauncherEntries;
        Badge b = DBusLauncherEntries::merged({}, {{"count", qint64(4)}, {"count-visible", true}});
        QCOMPARE(b, (Badge{4, true}));
        b = DBusLauncherEntries::merged(b, {{"count-visible", false}}); // the count stays
        QCOMPARE(b, (Badge{4, false}));
        // An unsigned count is taken as well as a signed 64-bit one, and `progress` changes
        // nothing in the Badge.
        b = DBusLauncherEntries::merged(b, {{"count", 9u}, {"progress", 0.5}});
        QCOMPARE(b, (Badge{9, false}));
        // A text is not converted to a count, nor is the number 1 to true: the earlier values
        // stay.
        b = DBusLauncherEntries::merged(b, {{"count", QStringLiteral("12")}, {"count-visible", 1}}); // wrong types
        QCOMPARE(b, (Badge{9, false}));
    }

    void signalFromTheBusGivesTheBadge()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (scripts/test runs the tests inside one)");
        platform::DBusLauncherEntries listener(QDBusConnection::sessionBus(), installed);
        QVERIFY(listener.isListening());
        // DockBadges::read() finds the entries through the registry, so the listener has to be
        // registered for the time of the test.
        platform::ScopedService<LauncherEntries> guard(listener);
        auto sender = std::make_unique<Sender>();
        QVERIFY(sender->isConnected());
        const auto lookup = [](const QString &id) -> std::optional<QString> { return "/apps/" + id + ".desktop"; };

        sender->send(QStringLiteral("application://ondrel-test-app.desktop"), {{"count", qint64(3)}, {"count-visible", true}});
        QTRY_COMPARE(DockBadges::read(lookup).value("/apps/ondrel-test-app.desktop"), QStringLiteral("3"));
        QCOMPARE(DockBadges::badge(app("/apps/ondrel-test-app.desktop"), DockBadges::read(lookup)), std::optional<QString>("3"));
        sender->send(QStringLiteral("application://ondrel-test-app.desktop"), {{"count-visible", false}});
        QTRY_VERIFY(DockBadges::read(lookup).isEmpty());
        sender->send(QStringLiteral("application://ondrel-test-app.desktop"), {{"count", qint64(5)}, {"count-visible", true}});
        QTRY_COMPARE(DockBadges::read(lookup).value("/apps/ondrel-test-app.desktop"), QStringLiteral("5"));
        // The app leaves the bus (quits or crashes): its count goes with it.
        sender.reset();
        QTRY_VERIFY(listener.badges().isEmpty());
    }

    // What a sender announces is kept only for installed entries, and only the app that announced a badge
    // first can change it; another sender's updates, and its leaving, leave it alone.
    void sendersKeepToTheirOwnBadges()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (scripts/test runs the tests inside one)");
        platform::DBusLauncherEntries listener(QDBusConnection::sessionBus(), installed);
        auto app = std::make_unique<Sender>(QStringLiteral("badge-app"));
        auto other = std::make_unique<Sender>(QStringLiteral("badge-other"));
        const QVariantMap shown{{"count", qint64(1)}, {"count-visible", true}};

        // None of these ids has the prefix that installed() accepts, so all 200 must leave no
        // trace.
        for (int i = 0; i < 200; ++i)
            other->send(QStringLiteral("application://org.example.Flood%1.desktop").arg(i), shown);
        // Has the accepted prefix, but 12 + 300 + 8 = 320 bytes is past the length limit for an
        // entry.
        other->send("application://ondrel-test-" + QString(300, u'x') + ".desktop", shown);
        app->send(QStringLiteral("application://ondrel-test-mail.desktop"), {{"count", qint64(3)}, {"count-visible", true}});
        // Order holds only within one connection. Waiting here makes sure that `app` owns the mail
        // badge before `other` tries to change it.
        QTRY_COMPARE(listener.badges().value(QStringLiteral("ondrel-test-mail")), (Badge{3, true}));
        other->send(QStringLiteral("application://ondrel-test-mail.desktop"), {{"count", qint64(99)}, {"count-visible", false}});
        other->send(QStringLiteral("application://ondrel-test-chat.desktop"), {{"count", qint64(5)}, {"count-visible", true}});
        QTRY_COMPARE(listener.badges().value(QStringLiteral("ondrel-test-chat")), (Badge{5, true}));
        // The signals of one sender arrive in order: the mail badge was left alone before chat came.
        QCOMPARE(listener.badges().keys().size(), qsizetype(2));
        QCOMPARE(listener.badges().value(QStringLiteral("ondrel-test-mail")), (Badge{3, true}));

        other.reset();
        QTRY_VERIFY(!listener.badges().contains(QStringLiteral("ondrel-test-chat")));
        QCOMPARE(listener.badges().value(QStringLiteral("ondrel-test-mail")), (Badge{3, true}));
        // Without `count-visible` the badge stays visible, and the new count shows that `app`
        // still owns it after the other's attempt.
        app->send(QStringLiteral("application://ondrel-test-mail.desktop"), {{"count", qint64(4)}});
        QTRY_COMPARE(listener.badges().value(QStringLiteral("ondrel-test-mail")), (Badge{4, true}));
    }
};

ONDREL_TEST(DockBadgesTest)
#include "tst_dockbadges.moc"
