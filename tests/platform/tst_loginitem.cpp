// The autostart entry: whatever the program's path holds, the written entry starts exactly that program,
// as a desktop-entry reader reads it, and holds no key of the path's making.
#include "platform/desktopentries.h"
#include "platform/loginitem.h"
#include "temphome.h"
#include "testrunner.h"

#include <QFile>
#include <QTest>

class LoginItemTest final : public QObject {
    Q_OBJECT

private slots:
    void execStartsExactlyTheProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << "/usr/bin/ondrel";
        QTest::newRow("spaces") << "/opt/My Apps/ondrel";
        QTest::newRow("line break") << "/tmp/x\nHidden=true\nExec=/bin/evil/ondrel";
        QTest::newRow("carriage return") << "/tmp/x\r[Desktop Entry]\rondrel";
        QTest::newRow("tab") << "/tmp/a\tb/ondrel";
        QTest::newRow("quotes and escapes") << "/tmp/\"q\" `b` $HOME \\n 'x'/ondrel";
        QTest::newRow("percent codes") << "/tmp/%f %U %%/ondrel";
        QTest::newRow("backslashes") << "/tmp/a\\\\b\\/ondrel";
    }

    void execStartsExactlyTheProgram()
    {
        QFETCH(QString, program);
        TempHome home;
        QCOMPARE(platform::LoginItem::setEnabled(true, program), std::nullopt);
        QFile file(platform::LoginItem::path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // One line per key that we wrote, and none that the path made.
        const QList<QByteArray> lines = text.trimmed().split('\n');
        QCOMPARE(lines.size(), 6);
        QVERIFY(!text.contains('\r'));
        QVERIFY(platform::LoginItem::isEnabled());

        const std::optional<platform::DesktopEntry> entry = platform::desktopentry::parse(text);
        QVERIFY(entry);
        QCOMPARE(platform::desktopentry::expandExec(*entry), std::optional(QStringList{program}));
    }
};

ONDREL_TEST(LoginItemTest)
#include "tst_loginitem.moc"
