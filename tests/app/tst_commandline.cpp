#include "app/commandline.h"

#include "testrunner.h"

#include <QTest>

class CommandLineTest final : public QObject {
    Q_OBJECT

private slots:
    void snapshotArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("expanding"); // −100: none
        QTest::addColumn<bool>("desktops");
        QTest::addColumn<int>("layout");    // −1 none, else WindowLayout
        const QString b = QStringLiteral("ondrel");
        QTest::newRow("path only") << QStringList{b, "--snapshot", "o.png"} << true << "o.png" << -100 << false << -1;
        QTest::newRow("last argument") << QStringList{b, "--snapshot"} << false << "" << -100 << false << -1;
        QTest::newRow("index and both words: column wins")
            << QStringList{b, "--snapshot", "o.png", "3", "arc", "column"} << true << "o.png" << 3 << false
            << int(WindowLayout::column);
        QTest::newRow("not a number") << QStringList{b, "--snapshot", "o.png", "x3"} << true << "o.png" << -100 << false << -1;
        QTest::newRow("spaces are no number") << QStringList{b, "--snapshot", "o.png", " 3"} << true << "o.png" << -100
                                              << false << -1;
        QTest::newRow("signed") << QStringList{b, "--snapshot", "o.png", "-2"} << true << "o.png" << -2 << false << -1;
        QTest::newRow("words anywhere") << QStringList{b, "desktops", "arc", "--snapshot", "o.png"} << true << "o.png"
                                        << -100 << true << int(WindowLayout::arc);
        QTest::newRow("no prefix match") << QStringList{b, "--snapshots", "o.png"} << false << "" << -100 << false << -1;
        QTest::newRow("first occurrence") << QStringList{b, "--snapshot", "a.png", "--snapshot", "b.png"} << true
                                          << "a.png" << -100 << false << -1;
    }
    void snapshotArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, chosen);
        QFETCH(QString, path);
        QFETCH(int, expanding);
        QFETCH(bool, desktops);
        QFETCH(int, layout);
        const auto a = CommandLine::snapshot(args);
        QCOMPARE(a.has_value(), chosen);
        if (!a)
            return;
        QCOMPARE(a->path, path);
        QCOMPARE(a->expanding, expanding == -100 ? std::nullopt : std::optional<int>(expanding));
        QCOMPARE(a->desktops, desktops);
        QCOMPARE(a->layout, layout < 0 ? std::nullopt : std::optional(WindowLayout(layout)));
    }

    void roleArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<platform::ProcessRole>("role");
        const QString b = QStringLiteral("ondrel");
        QTest::newRow("none") << QStringList{b} << platform::ProcessRole::ring;
        QTest::newRow("windows") << QStringList{b, "--windows"} << platform::ProcessRole::windows;
        QTest::newRow("editor, not a prefix of windows") << QStringList{b, "--window", "x"} << platform::ProcessRole::editor;
        QTest::newRow("drop action") << QStringList{b, "--drop-action", "toJPEG", "--", "/a"}
                                     << platform::ProcessRole::dropAction;
        QTest::newRow("no prefix match") << QStringList{b, "--windowsx"} << platform::ProcessRole::ring;
    }
    void roleArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(platform::ProcessRole, role);
        QCOMPARE(CommandLine::role(args), role);
    }
};

ONDREL_TEST(CommandLineTest)
#include "tst_commandline.moc"
