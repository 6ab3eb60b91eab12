// Which row of the role table a start's arguments choose, and the values each row reads.
#include "app/invocation.h"

#include "testrunner.h"

#include <QTest>

// Tests classify at two depths: a table of argument lists checks the chosen mode and its main
// value, then single calls check the remaining fields of Invocation. No program is started and the
// files named in the arguments are not created.
class InvocationTest final : public QObject {
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Mode>("mode");
        // Holds the mode's first value, but for missingValues and badOption the option at fault.
        QTest::addColumn<QString>("path");
        const QString b = QStringLiteral("ondrel");
        QTest::newRow("nothing: ring process") << QStringList{b} << Mode::ringProcess << "";
        // The drop action stands last in the arguments and still wins, so rank decides, not
        // position.
        QTest::newRow("drop action wins over everything") << QStringList{b, "--windows", "--window", "--drop-action", "x"}
                                                          << Mode::dropAction << "x";
        // The editor is chosen even without a value after --window; its path then stays empty.
        QTest::newRow("editor before windows") << QStringList{b, "--windows", "--window"} << Mode::editor << "";
        // The page words belong to the windows copy and do not end up in path.
        QTest::newRow("windows settings page is no editor") << QStringList{b, "--windows", "settings", "look"}
                                                            << Mode::windowsCopy << "";
        QTest::newRow("snapshot without its output") << QStringList{b, "--snapshot"} << Mode::missingValues << "--snapshot";
        QTest::newRow("snapshot") << QStringList{b, "--snapshot", "o.png"} << Mode::snapshot << "o.png";
        // Both options have their value, and --dock-badges is written first, yet d.txt is the path
        // that comes back.
        QTest::newRow("earlier row wins whatever the order")
            << QStringList{b, "--dock-badges", "b.txt", "--desktops-probe", "d.txt"} << Mode::desktopsProbe << "d.txt";
        QTest::newRow("app command needs a whole-number pid") << QStringList{b, "--app-command", "x1", "New", "o"}
                                                              << Mode::missingValues << "--app-command";
        QTest::newRow("app command needs its output") << QStringList{b, "--app-command", "12", "New"}
                                                      << Mode::missingValues << "--app-command";
        // 4294967296 is 2^32. Cut down to 32 bits it would become 0, so it has to be refused as a
        // number rather than narrowed.
        QTest::newRow("app command pid beyond 32 bits") << QStringList{b, "--app-command", "4294967296", "New", "o"}
                                                        << Mode::missingValues << "--app-command";
        // The folder alone is not enough: at least one picture has to follow it.
        QTest::newRow("tile images need a file") << QStringList{b, "--tile-images", "dir"} << Mode::missingValues
                                                 << "--tile-images";
        QTest::newRow("tile images") << QStringList{b, "--tile-images", "dir", "a.png"} << Mode::tileImages << "dir";
        QTest::newRow("menu probe") << QStringList{b, "--menu-probe", "m"} << Mode::menuProbe << "m";
        QTest::newRow("launch video") << QStringList{b, "--launch-video", "v.mp4"} << Mode::launchVideo << "v.mp4";
        QTest::newRow("wallpapers") << QStringList{b, "--wallpapers", "w"} << Mode::wallpapers << "w";
        QTest::newRow("cover") << QStringList{b, "--cover", "c.png"} << Mode::cover << "c.png";
        // Coordinates may have fractions, unlike the pid of --app-command.
        QTest::newRow("ring on") << QStringList{b, "--ring-on", "p.png", "o.png", "860", "268.5"} << Mode::ringOn << "p.png";
        QTest::newRow("ring on, coordinate no number") << QStringList{b, "--ring-on", "p.png", "o.png", "x", "2"}
                                                       << Mode::missingValues << "--ring-on";
        QTest::newRow("share image") << QStringList{b, "--share-image", "s.png"} << Mode::shareImage << "s.png";
        QTest::newRow("docs shots") << QStringList{b, "--docs-shots", "d"} << Mode::docsShots << "d";
        QTest::newRow("memory probe") << QStringList{b, "--memory-probe", "r.txt"} << Mode::memoryProbe << "r.txt";
        QTest::newRow("list windows") << QStringList{b, "--list-windows"} << Mode::listWindows << "";
        // A tool asked for but short of what it needs says so: it never starts the launcher instead.
        QTest::newRow("edit demo without output") << QStringList{b, "--edit-demo", "take"} << Mode::missingValues << "--edit-demo";
        QTest::newRow("bare edit demo") << QStringList{b, "--edit-demo"} << Mode::missingValues << "--edit-demo";
        QTest::newRow("bare demo check") << QStringList{b, "--demo-check"} << Mode::missingValues << "--demo-check";
        QTest::newRow("record demo without its folder") << QStringList{b, "--record-demo"} << Mode::missingValues
                                                        << "--record-demo";
        // The next argument is itself an option, so it is not taken for the folder: --only is not
        // swallowed as a path.
        QTest::newRow("record demo, an option for its folder") << QStringList{b, "--record-demo", "--only", "dark"}
                                                               << Mode::missingValues << "--record-demo";
        QTest::newRow("edit demo") << QStringList{b, "--edit-demo", "take", "out.mp4"} << Mode::editDemo << "take";
        QTest::newRow("demo check") << QStringList{b, "--demo-check", "r"} << Mode::demoCheck << "r";
        // --launch is a known modifier and x a plain word, so both pass; --snapshots merely
        // resembles a tool and is the one reported.
        QTest::newRow("whole arguments only") << QStringList{b, "--launch", "x", "--snapshots", "o"} << Mode::badOption
                                              << "--snapshots";
        // The snapshot is complete and would be chosen on its own, but help outranks it.
        QTest::newRow("help before every tool") << QStringList{b, "--snapshot", "o.png", "--help"} << Mode::help << "";
        QTest::newRow("version") << QStringList{b, "--version"} << Mode::version << "";
        // A file may be called --help. Once a drop action is given, that word no longer asks for
        // the usage.
        QTest::newRow("help is no child's option") << QStringList{b, "--drop-action", "zip", "--", "--help"}
                                                   << Mode::dropAction << "zip";
        QTest::newRow("an unknown option") << QStringList{b, "-x"} << Mode::badOption << "-x";
        // Choosing the windows copy does not end the search for unknown options, whereas the row
        // above for a drop action lets --help through.
        QTest::newRow("an unknown option of the windows copy") << QStringList{b, "--windows", "--bogus"} << Mode::badOption
                                                              << "--bogus";
        // Options that the ring process handles itself must be known here, or an ordinary start
        // would end as badOption.
        QTest::newRow("start options are known") << QStringList{b, "--settings", "look", "--onboarding"} << Mode::ringProcess << "";
        QTest::newRow("an address is no option") << QStringList{b, "ondrel://ring"} << Mode::ringProcess << "";
        // A dash needs something after it to count as an option: -x is refused above, - is not.
        QTest::newRow("a lone dash is no option") << QStringList{b, "-"} << Mode::ringProcess << "";
    }
    void rows()
    {
        QFETCH(QStringList, args);
        QFETCH(Mode, mode);
        QFETCH(QString, path);
        const Invocation v = CommandLine::classify(args);
        QCOMPARE(v.mode, mode);
        QCOMPARE(v.path, path);
    }

    void valuesOfTheRows()
    {
        const QString b = QStringLiteral("ondrel");
        // Any whole number in range passes as a pid, negative ones too; whether such a process
        // exists is not judged here.
        const Invocation command = CommandLine::classify({b, "--app-command", "-7", "New Window", "out"});
        QCOMPARE(command.pid, -7);
        QCOMPARE(command.second, QStringLiteral("New Window"));
        QCOMPARE(command.third, QStringLiteral("out"));

        // 40 is the default when no count is given. Text that is no number falls back to it as
        // well, instead of giving missingValues as a bad pid does.
        QCOMPARE(CommandLine::classify({b, "--memory-probe", "r"}).cycles, 40);
        QCOMPARE(CommandLine::classify({b, "--memory-probe", "r", "x"}).cycles, 40);
        QCOMPARE(CommandLine::classify({b, "--memory-probe", "r", "3"}).cycles, 3);

        // --dark in front does not shift the values, which are counted from --ring-on. The −2.5
        // begins with a dash and is still read as a coordinate, not as an option.
        const Invocation ringOn = CommandLine::classify({b, "--dark", "--ring-on", "p.png", "o.png", "860", "-2.5"});
        QCOMPARE(ringOn.second, QStringLiteral("o.png"));
        QCOMPARE(ringOn.x, 860.0);
        QCOMPARE(ringOn.y, -2.5);
        // The picture must load; one that does not skips the row.
        const Invocation unreadable = CommandLine::classify({b, "--ring-on", "p.png", "o.png", "1", "2"},
                                                            [](const QString &) { return false; });
        // The names and both coordinates are in order, so the refusal can only come from the
        // function passed in, which says the picture does not load.
        QCOMPARE(unreadable.mode, Mode::missingValues);

        // Modifier words anywhere, before the option too.
        const Invocation video = CommandLine::classify({b, "--portrait", "--launch-video", "v", "--stills", "1.5,,x,3"});
        QCOMPARE(video.portrait, true);
        // Split at the commas, the text gives "1.5", "", "x" and "3"; the empty part and the x are
        // dropped and the order is kept.
        QCOMPARE(video.stills, std::optional(QList<double>{1.5, 3}));
        // No value after --stills leaves the field unset, while a value without a single number
        // gives an empty list, so a caller can tell the two apart.
        QCOMPARE(CommandLine::classify({b, "--launch-video", "v", "--stills"}).stills, std::nullopt);
        QCOMPARE(CommandLine::classify({b, "--launch-video", "v", "--stills", "x"}).stills, std::optional(QList<double>{}));

        const Invocation demo = CommandLine::classify({b, "--launch", "--edit-demo", "t", "o"});
        QCOMPARE(demo.launch, true);
        // A modifier that is not given stays false, and --launch does not bring --portrait with
        // it.
        QCOMPARE(demo.portrait, false);
        QCOMPARE(CommandLine::classify({b, "--cover", "c", "--light"}).light, true);

        const Invocation record = CommandLine::classify({b, "--record-demo", "folder"});
        // Recording has no mode of its own: it is the ring process with a flag set, so code that
        // looks only at the mode sees an ordinary start.
        QCOMPARE(record.mode, Mode::ringProcess);
        QCOMPARE(record.recordDemo, true);

        const Invocation missing = CommandLine::classify({b, "--edit-demo", "take"});
        // For missingValues, second carries what is needed in words while path names the option.
        // Together they make the message that startsWithoutADisplay expects: "--edit-demo needs a
        // take folder and an output film".
        QCOMPARE(missing.second, QStringLiteral("a take folder and an output film"));
    }

    // The help names every mode a person can start, the tools' included.
    void helpListsTheModes()
    {
        const QString usage = CommandLine::usage();
        // The list is kept by hand, so a new mode is checked only once it is added here. The text
        // is searched as a plain substring, and a failure prints the name that was not found.
        for (const char *mode : {"--windows", "--snapshot", "--ring-on", "--list-windows", "--desktops-probe", "--dock-badges",
                                 "--menu-probe", "--memory-probe", "--docs-shots", "--share-image", "--cover",
                                 "--launch-video", "--stills", "--wallpapers", "--app-command", "--tile-images",
                                 "--record-demo", "--edit-demo", "--demo-check", "--help", "--version"})
            QVERIFY2(usage.contains(QLatin1String(mode)), mode);
    }
};

ONDREL_TEST(InvocationTest)
#include "tst_invocation.moc"
