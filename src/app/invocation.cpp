/*
 * Reads the command line into one Invocation: the mode and, for a matched option, its position,
 * the value after it and the further values that mode takes. classify() tries the options in a
 * fixed order and the first that fits wins, wherever it stands among the arguments. A tool option
 * whose values are missing or unreadable is passed over by its own row and picked up further down
 * as missingValues. Unknown options come next, and what is left starts the ring process or its
 * windows copy.
 */
#include "app/invocation.h"

#include <limits>

namespace CommandLine {

namespace {

// The values after an option's first occurrence, when at least `count` follow it.
std::optional<qsizetype> withValues(const QStringList &args, const char *option, int count)
{
    const auto i = find(args, QString::fromLatin1(option));
    // The last value's index, *i + count, must lie inside the list: in {ondrel, --cover, out.png}
    // the option is at 1, so one value fits (2 < 3) and two do not (3 >= 3).
    if (!i || *i + count >= args.size())
        return std::nullopt;
    return i;
}

Invocation at(Mode mode, qsizetype i, const QStringList &args)
{
    Invocation v;
    v.mode = mode;
    v.index = i;
    // QList::value() gives an empty string past the end, so an option standing last, such as
    // --help, needs no check here.
    v.path = args.value(i + 1);
    return v;
}

} // namespace

std::optional<double> realNumber(const QString &text)
{
    if (text.isEmpty() || text.trimmed() != text)
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// No value means --stills is absent or stands last; an empty list means it was given but no piece
// read as a number. Unreadable pieces are dropped without an error: "1.5,x,3" gives 1.5 and 3, and
// "1.5, 3" as one argument gives 1.5 alone, as its second piece starts with a space.
std::optional<QList<double>> stills(const QStringList &args)
{
    const auto i = find(args, QStringLiteral("--stills"));
    if (!i || *i + 1 >= args.size())
        return std::nullopt;
    QList<double> times;
    for (const QString &piece : args[*i + 1].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const auto t = realNumber(piece))
            times.append(*t);
    }
    return times;
}

const QStringList &knownOptions()
{
    // The unknown-option scan at the end of classify() goes by this list: a new start option must
    // be entered here too, or a start with it ends as badOption.
    static const QStringList options{
        // roles and start options
        QStringLiteral("--drop-action"), QStringLiteral("--window"), QStringLiteral("--windows"),
        QStringLiteral("--record-demo"), QStringLiteral("--demo"), QStringLiteral("--onboarding"),
        QStringLiteral("--try-action"), QStringLiteral("--try-menu"), QStringLiteral("--settings"),
        QStringLiteral("--help"), QStringLiteral("--version"),
        // tools and their flags
        QStringLiteral("--snapshot"), QStringLiteral("--desktops-probe"), QStringLiteral("--app-command"),
        QStringLiteral("--tile-images"), QStringLiteral("--menu-probe"), QStringLiteral("--dock-badges"),
        QStringLiteral("--launch-video"), QStringLiteral("--stills"), QStringLiteral("--portrait"),
        QStringLiteral("--wallpapers"), QStringLiteral("--cover"), QStringLiteral("--light"),
        QStringLiteral("--ring-on"), QStringLiteral("--dark"), QStringLiteral("--style"), QStringLiteral("--scale"),
        QStringLiteral("--share-image"), QStringLiteral("--docs-shots"), QStringLiteral("--memory-probe"),
        QStringLiteral("--list-windows"), QStringLiteral("--edit-demo"), QStringLiteral("--launch"),
        QStringLiteral("--demo-check"), QStringLiteral("--scene"), QStringLiteral("--only"),
        QStringLiteral("--replace"),
    };
    return options;
}

QString usage()
{
    return QStringLiteral(
        "Usage: ondrel [ondrel://ring]\n"
        "       ondrel --windows settings [page] | welcome [step] | about\n"
        "       ondrel --snapshot output.png [slot] [desktops] [column|arc]\n"
        "       ondrel --ring-on picture output.png x y [--dark] [--style look] [--scale number]\n"
        "       ondrel --list-windows | --desktops-probe output | --dock-badges output | --menu-probe output\n"
        "       ondrel --memory-probe report [openings]\n"
        "       ondrel --docs-shots folder | --share-image output | --cover output [--light]\n"
        "       ondrel --launch-video output [--stills times] [--portrait] | --wallpapers folder\n"
        "       ondrel --app-command pid title output | --tile-images folder picture...\n"
        "       ondrel --record-demo folder [--only dark|light] [--scene name]\n"
        "       ondrel --edit-demo take output [--portrait] [--launch] | --demo-check report\n"
        "       (the renderers write new files only; --replace lets them replace files that exist)\n"
        "       ondrel --help | --version\n"
        "\n"
        "--stills times writes no film, only the film's frames at those seconds (1.5,3) as PNG pictures: beside\n"
        "the output when it names a film (out.mp4 gives \"out still-01.50.png\"), else into the output as a\n"
        "folder (made when missing). --cover writes a JPEG, or a PNG when the output ends in .png.\n"
        "--edit-demo takes a take folder, or the folder given to --record-demo when it holds one take.\n"
        "With no arguments Ondrel starts in the background: hold the shortcut (Ctrl+Alt+Space unless you chose\n"
        "another) and a ring of your apps opens around the pointer.\n"
        "Start options: --settings [page], --onboarding, --demo, --try-action action, --try-menu.\n");
}

// The order settles a line with several options: a child's role comes before everything, so the
// action's further arguments are not taken for a tool; then --help and --version, then the tools.
// `picture` is asked for --ring-on alone.
Invocation classify(const QStringList &args, const std::function<bool(const QString &path)> &picture)
{
    if (const auto i = find(args, QStringLiteral("--drop-action")))
        return at(Mode::dropAction, *i, args);
    if (const auto i = find(args, QStringLiteral("--window")))
        return at(Mode::editor, *i, args);
    if (const auto i = find(args, QStringLiteral("--help")))
        return at(Mode::help, *i, args);
    if (const auto i = find(args, QStringLiteral("--version")))
        return at(Mode::version, *i, args);

    if (auto s = snapshot(args)) {
        // The dereference counts on snapshot() giving a value only when --snapshot is among the
        // arguments.
        Invocation v = at(Mode::snapshot, *find(args, QStringLiteral("--snapshot")), args);
        v.snapshot = std::move(s);
        return v;
    }
    if (const auto i = withValues(args, "--desktops-probe", 1))
        return at(Mode::desktopsProbe, *i, args);
    if (const auto i = withValues(args, "--app-command", 3)) {
        const auto pid = wholeNumber(args[*i + 1]);
        // The range is checked before the cast to 32 bits: 3000000000 is above 2147483647 and
        // would change its value. A refused id leaves this row, and the start ends as
        // missingValues unless a later row takes it.
        if (pid && *pid >= std::numeric_limits<qint32>::min() && *pid <= std::numeric_limits<qint32>::max()) {
            Invocation v = at(Mode::appCommand, *i, args);
            v.pid = qint32(*pid);
            // at() has put the id's text in path; the id is now in pid.
            v.path.clear();
            v.second = args[*i + 2];
            v.third = args[*i + 3];
            return v;
        }
    }
    if (const auto i = withValues(args, "--tile-images", 2))
        return at(Mode::tileImages, *i, args);
    if (const auto i = withValues(args, "--menu-probe", 1))
        return at(Mode::menuProbe, *i, args);
    if (const auto i = withValues(args, "--dock-badges", 1))
        return at(Mode::dockBadges, *i, args);
    if (const auto i = withValues(args, "--launch-video", 1)) {
        Invocation v = at(Mode::launchVideo, *i, args);
        v.stills = stills(args);
        v.portrait = has(args, QStringLiteral("--portrait"));
        return v;
    }
    if (const auto i = withValues(args, "--wallpapers", 1))
        return at(Mode::wallpapers, *i, args);
    if (const auto i = withValues(args, "--cover", 1)) {
        Invocation v = at(Mode::cover, *i, args);
        v.light = has(args, QStringLiteral("--light"));
        return v;
    }
    if (const auto i = withValues(args, "--ring-on", 4)) {
        const auto x = realNumber(args[*i + 3]);
        const auto y = realNumber(args[*i + 4]);
        // The picture test stands last, so it runs only once both coordinates have read as
        // numbers.
        if (x && y && (!picture || picture(args[*i + 1]))) {
            Invocation v = at(Mode::ringOn, *i, args);
            v.second = args[*i + 2];
            v.x = *x;
            v.y = *y;
            return v;
        }
    }
    if (const auto i = withValues(args, "--share-image", 1))
        return at(Mode::shareImage, *i, args);
    if (const auto i = withValues(args, "--docs-shots", 1))
        return at(Mode::docsShots, *i, args);
    if (const auto i = withValues(args, "--memory-probe", 1)) {
        Invocation v = at(Mode::memoryProbe, *i, args);
        // The count is optional: with nothing after the report, or a word that is no whole number,
        // cycles keeps its default.
        if (*i + 2 < args.size()) {
            if (const auto n = wholeNumber(args[*i + 2]))
                v.cycles = *n;
        }
        return v;
    }
    if (const auto i = find(args, QStringLiteral("--list-windows")))
        return at(Mode::listWindows, *i, args);
    if (const auto i = withValues(args, "--edit-demo", 2)) {
        Invocation v = at(Mode::editDemo, *i, args);
        v.second = args[*i + 2];
        v.portrait = has(args, QStringLiteral("--portrait"));
        v.launch = has(args, QStringLiteral("--launch"));
        return v;
    }
    if (const auto i = withValues(args, "--demo-check", 1))
        return at(Mode::demoCheck, *i, args);

    // The tools' options that no row took: their values are missing or do not read.
    static const std::pair<const char *, const char *> needs[] = {
        {"--snapshot", "an output picture"},
        {"--desktops-probe", "an output file"},
        {"--app-command", "a process id, a menu item's title and an output file"},
        {"--tile-images", "an output folder and at least one picture"},
        {"--menu-probe", "an output file"},
        {"--dock-badges", "an output file"},
        {"--launch-video", "an output film (or, with --stills, a folder)"},
        {"--wallpapers", "an output folder"},
        {"--cover", "an output picture"},
        {"--ring-on", "a picture it can read, an output picture and the x and y of the ring"},
        {"--share-image", "an output picture"},
        {"--docs-shots", "an output folder"},
        {"--memory-probe", "a report file"},
        {"--edit-demo", "a take folder and an output film"},
        {"--demo-check", "a report file"},
    };
    // Goes by the table's order, not the command line's: for "--ring-on --tile-images x" both lack
    // values, and --tile-images is the one reported. path then carries the option and second the
    // words for what it needs.
    for (const auto &[option, what] : needs) {
        if (const auto i = find(args, QString::fromLatin1(option))) {
            Invocation missing = at(Mode::missingValues, *i, args);
            missing.path = QString::fromLatin1(option);
            missing.second = QString::fromLatin1(what);
            return missing;
        }
    }
    // The recorder starts with the ring process, but without its folder it would record nothing.
    if (const auto i = find(args, QStringLiteral("--record-demo"));
        i && (*i + 1 >= args.size() || args[*i + 1].startsWith(QStringLiteral("--")))) {
        // A following option does not count as the folder: in "--record-demo --scene intro" the
        // folder is missing.
        Invocation missing = at(Mode::missingValues, *i, args);
        missing.path = QStringLiteral("--record-demo");
        missing.second = QStringLiteral("a folder for the takes");
        return missing;
    }

    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a.size() > 1 && a.startsWith(QLatin1Char('-')) && !knownOptions().contains(a)) {
            Invocation bad = at(Mode::badOption, i, args);
            bad.path = a;
            return bad;
        }
    }

    Invocation normal;
    // Recording has no mode of its own: it is a flag beside whichever of the two modes is chosen
    // here.
    normal.recordDemo = has(args, QStringLiteral("--record-demo"));
    normal.mode = has(args, QStringLiteral("--windows")) ? Mode::windowsCopy : Mode::ringProcess;
    return normal;
}

} // namespace CommandLine
