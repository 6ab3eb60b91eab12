// The probes' report formats and the failed write that ends with status 1.
#include "app/probes.h"
#include "app/reportfile.h"

#include "testrunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class ProbesTest final : public QObject {
    Q_OBJECT

private slots:
    void menuDump()
    {
        MenuItem minimized = MenuItem::command(QStringLiteral("Draft"), [] {});
        minimized.state = MenuItem::State::mixed;
        MenuItem current = MenuItem::command(QStringLiteral("Notes"), [] {});
        current.state = MenuItem::State::on;
        MenuItem alternate = MenuItem::command(QStringLiteral("Quit All"), [] {});
        alternate.isAlternate = true;
        const QList<MenuItem> menu{current, minimized, MenuItem::separator(),
                                   MenuItem::submenu(QStringLiteral("Options"), {MenuItem::command(QStringLiteral("Keep"), [] {})}),
                                   alternate};
        QCOMPARE(Probes::dumpMenu(menu), QStringList({"  ✓ Notes", "  ◆ Draft", "  ────", "    Options ▸",
                                                      "          Keep", "  ⌥ Quit All"}));
    }

    void displays()
    {
        const QList<Desktops::Display> displays{{QStringLiteral("screen"), 2, {{1, {}}, {2, {}}, {3, 77}}}};
        const auto name = [](qint32 pid) { return pid == 77 ? QStringLiteral("Player") : QString(); };
        QCOMPARE(Probes::displayListing(displays, name),
                 QStringList({"display screen", "  1. Desktop [id 1]", "  2. Desktop [id 2] ← current",
                              "  3. Player [id 3]"}));
        const QList<Desktops::Display> nameless{{QStringLiteral("s"), 0, {{5, 12}}}};
        QCOMPARE(Probes::displayListing(nameless, name).last(), QStringLiteral("  1. full screen 12 [id 5]"));
    }

    void badges()
    {
        QCOMPARE(Probes::badgeReport(true, {{"/b/mail.desktop", "3"}, {"/a/chat.desktop", "•"}}),
                 QStringList({"Accessibility: true", "Badges: 2", "/a/chat.desktop: •", "/b/mail.desktop: 3"}));
        QCOMPARE(Probes::badgeReport(false, {}), QStringList({"Accessibility: false", "Badges: 0"}));
    }

    void quotedTitles()
    {
        QCOMPARE(Probes::quotedList({}), QStringLiteral("[]"));
        QCOMPARE(Probes::quotedList({"New Window", "New \"Tab\" \\ 2"}),
                 QStringLiteral("[\"New Window\", \"New \\\"Tab\\\" \\\\ 2\"]"));
    }

    void reportFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.txt"));
        QVERIFY(ReportFile::write(path, {"a", "b"}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("a\nb"));
        QVERIFY(ReportFile::write(path, {"a"}, true));
        QVERIFY(!ReportFile::write(dir.filePath(QStringLiteral("missing/r.txt")), {"a"}));
    }
};

ONDREL_TEST(ProbesTest)
#include "tst_probes.moc"
