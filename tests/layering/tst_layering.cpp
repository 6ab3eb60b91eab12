#include "testrunner.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <optional>

// Dependencies point one way. Each folder of src/ has a rank; a file includes headers of its own folder and
// of folders of a lower rank only, never of a folder of the same rank or above:
//
//     geo < platform < backends/gif < backends/<family> < ring < system, triggers, convert, drop
//         < ringview, dropchild < controller < settingsui, editors, docs, demo < app
//
// The back ends' families (backends/media, backends/pictures …) share a rank: none includes another. What two
// families share sits below them (backends/gif: the GIF writer of the pictures' stills and the media's
// animations). The
// ring's side of the drops (drop/) reads tables of ring/ and links no back end; the drop-action child
// (dropchild/) is above both the conversions and the drops.
//
// Only platform/ talks to the operating system, so the headers of X11, D-Bus and POSIX appear nowhere else.
// The build follows the same order: each folder's library links only libraries of folders below it, and
// only a back end links its third-party libraries.
namespace {

const std::map<QString, int> &ranks()
{
    static const std::map<QString, int> order{
        {"geo", 0},
        {"platform", 1},
        {"backends/gif", 2},
        {"backends/media", 3}, {"backends/documents", 3}, {"backends/pictures", 3}, {"backends/vision", 3},
        {"backends/archive", 3}, {"backends/pack", 3},
        {"ring", 4},
        {"system", 5}, {"triggers", 5}, {"convert", 5}, {"drop", 5},
        {"ringview", 6}, {"dropchild", 6},
        {"controller", 7},
        {"settingsui", 8}, {"editors", 8}, {"docs", 8}, {"demo", 8},
        {"app", 9},
    };
    return order;
}

std::optional<int> rank(const QString &folder)
{
    const auto it = ranks().find(folder);
    return it == ranks().end() ? std::nullopt : std::optional(it->second);
}

// Why `from` may not include `to`; empty when it may.
QString violation(const QString &from, const QString &to)
{
    if (from == to)
        return {};
    const std::optional<int> a = rank(from), b = rank(to);
    if (!a)
        return QStringLiteral("%1/ has no place in the layer order").arg(from);
    if (!b)
        return QStringLiteral("%1/ has no place in the layer order").arg(to);
    if (*b == *a)
        return QStringLiteral("%1/ and %2/ share a rank and never include each other").arg(from, to);
    if (*b > *a)
        return QStringLiteral("%1/ is above %2/").arg(to, from);
    return {};
}

// System headers only the platform layer may include.
bool isOperatingSystemHeader(const QString &header)
{
    static const QRegularExpression os(
        QStringLiteral("^(xcb/|X11/|sys/|unistd\\.h|fcntl\\.h|dlfcn\\.h|malloc\\.h|QtDBus|QDBus|QtGui/qpa/)"));
    return os.match(header).hasMatch();
}

QString sourceRoot()
{
    return QStringLiteral(ONDREL_SOURCE_DIR "/src");
}

// The folder a path under src/ belongs to: its first part, or its first two under backends/ (one per family).
QString folderOf(const QString &relative)
{
    const QString first = relative.section(QLatin1Char('/'), 0, 0);
    if (first == QLatin1String("backends") && relative.count(QLatin1Char('/')) >= 2)
        return relative.section(QLatin1Char('/'), 0, 1);
    return first;
}

// The calls of a CMake command in a file: each call's words, comments left out.
QList<QStringList> cmakeCalls(const QString &path, const QString &command)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        text += line.section(QLatin1Char('#'), 0, 0) + QLatin1Char('\n');
    QList<QStringList> calls;
    const QRegularExpression call(QStringLiteral("\\b%1\\s*\\(([^)]*)\\)").arg(command));
    for (auto it = call.globalMatch(text); it.hasNext();)
        calls << it.next().captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return calls;
}

// The libraries an executable names in its dynamic section (the ELF NEEDED entries), read by readelf.
QStringList neededLibraries(const QString &executable)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("--dynamic"), QStringLiteral("--wide"), executable});
    if (!readelf.waitForFinished(60000) || readelf.exitCode() != 0)
        return {};
    QStringList needed;
    static const QRegularExpression entry(QStringLiteral("\\(NEEDED\\).*\\[([^\\]]+)\\]"));
    for (const QString &line : QString::fromUtf8(readelf.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (const auto m = entry.match(line); m.hasMatch())
            needed << m.captured(1);
    return needed;
}

// The rank line of the developer's map (docs/architecture.md): the indented block under "## Libraries" that
// begins with "geo <", its ranks joined by "<", the folders of one rank by ",", and "backends/{a, b}" standing
// for backends/a and backends/b. Empty when the map has no such block.
std::map<QString, int> mapRanks()
{
    QFile file(QStringLiteral(ONDREL_SOURCE_DIR "/docs/architecture.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString block;
    bool inLibraries = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("## ")))
            inLibraries = line == QLatin1String("## Libraries");
        else if (inLibraries && line.startsWith(QLatin1String("    ")) && (!block.isEmpty() || line.trimmed().startsWith(u"geo <")))
            block += line + QLatin1Char(' ');
        else if (!block.isEmpty())
            break;
    }
    std::map<QString, int> order;
    static const QRegularExpression braces(QStringLiteral("^(.*/)\\{([^}]*)\\}$"));
    int number = 0;
    for (const QString &rank : block.split(QLatin1Char('<'))) {
        // Expand "backends/{a, b}" before splitting the rank at its commas.
        QString names = rank.trimmed();
        if (const auto m = braces.match(names); m.hasMatch()) {
            QStringList expanded;
            for (const QString &family : m.captured(2).split(QLatin1Char(',')))
                expanded << m.captured(1) + family.trimmed();
            names = expanded.join(QLatin1Char(','));
        }
        for (const QString &folder : names.split(QLatin1Char(','), Qt::SkipEmptyParts))
            order[folder.trimmed()] = number;
        ++number;
    }
    return order;
}

} // namespace

class LayeringTest final : public QObject {
    Q_OBJECT

private slots:
    void theRuleItself_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("own folder") << "ring" << "ring" << true;
        QTest::newRow("down") << "ringview" << "platform" << true;
        QTest::newRow("down two ranks") << "app" << "geo" << true;
        QTest::newRow("up") << "ring" << "app" << false;
        QTest::newRow("up one rank") << "platform" << "ring" << false;
        QTest::newRow("same rank") << "convert" << "system" << false;
        QTest::newRow("same top rank") << "docs" << "settingsui" << false;
        QTest::newRow("unknown folder") << "ring" << "gadgets" << false;
        QTest::newRow("conversions over a back end") << "convert" << "backends/media" << true;
        QTest::newRow("one family into another") << "backends/media" << "backends/pictures" << false;
        QTest::newRow("a family into what families share") << "backends/media" << "backends/gif" << true;
        QTest::newRow("what families share into a family") << "backends/gif" << "backends/pictures" << false;
        QTest::newRow("a back end up into the model") << "backends/media" << "ring" << false;
        QTest::newRow("the ring's drops into the child") << "drop" << "dropchild" << false;
    }
    void theRuleItself()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, allowed);
        QCOMPARE(violation(from, to).isEmpty(), allowed);
    }

    // The map a developer reads says the order this test holds the code to.
    void theMapSaysTheOrder()
    {
        const std::map<QString, int> map = mapRanks();
        QVERIFY2(!map.empty(), "docs/architecture.md has no rank line under \"## Libraries\"");
        QCOMPARE(map, ranks());
    }

    // Every `#include "folder/…"` under src/ follows the order; folders of the tree all have a rank.
    void everyIncludeFollowsTheOrder()
    {
        static const QRegularExpression quoted(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+/[^\"]*)\""));
        static const QRegularExpression angled(QStringLiteral("^\\s*#\\s*include\\s*<([^>]+)>"));
        const QString root = sourceRoot();
        QVERIFY2(QFileInfo(root).isDir(), qPrintable(root));
        QStringList problems;
        int files = 0;
        QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(root.size() + 1);
            const QString folder = folderOf(relative);
            if (!relative.contains(QLatin1Char('/'))) {
                problems << QStringLiteral("%1: a source outside every folder").arg(relative);
                continue;
            }
            if (!rank(folder)) {
                problems << QStringLiteral("%1: %2/ has no place in the layer order").arg(relative, folder);
                continue;
            }
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            ++files;
            int number = 0;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine());
                ++number;
                if (const auto m = quoted.match(line); m.hasMatch()) {
                    const QString why = violation(folder, folderOf(m.captured(1)));
                    if (!why.isEmpty())
                        problems << QStringLiteral("%1:%2: %3 (%4)").arg(relative).arg(number).arg(line.trimmed(), why);
                } else if (const auto s = angled.match(line); s.hasMatch() && folder != QLatin1String("platform")
                           && isOperatingSystemHeader(s.captured(1))) {
                    problems << QStringLiteral("%1:%2: %3 (only platform/ talks to the operating system)")
                                    .arg(relative)
                                    .arg(number)
                                    .arg(line.trimmed());
                }
            }
        }
        QVERIFY(files > 100);
        QVERIFY2(problems.isEmpty(), qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
    }

    // The editors reach the media family through its interface (Films::engine() and the words it speaks), so
    // that a scripted engine stands in for all of it; its decoders, encoders and FFmpeg's own headers stay
    // inside the family.
    void editorsSeeOnlyTheMediaInterface()
    {
        static const QRegularExpression quoted(QStringLiteral("^\\s*#\\s*include\\s*\"(backends/media/[^\"]*)\""));
        static const QStringList allowed{
            QStringLiteral("backends/media/films.h"), QStringLiteral("backends/media/mediaengine.h"),
            QStringLiteral("backends/media/mediainfo.h"), QStringLiteral("backends/media/remuxoptions.h"),
            QStringLiteral("backends/media/transcodeplan.h")};
        const QString root = sourceRoot() + QStringLiteral("/editors");
        QStringList problems;
        QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            while (!file.atEnd()) {
                const auto m = quoted.match(QString::fromUtf8(file.readLine()));
                if (m.hasMatch() && !allowed.contains(m.captured(1)))
                    problems << QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), m.captured(1));
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
    }

    // Each folder's library (ondrel_<folder>, made in the folder's CMakeLists.txt, or per family in the back
    // ends' one) links libraries of lower folders only; third-party libraries other than Qt are linked by the
    // platform layer (X11) and the back ends alone.
    void everyLibraryLinksDown()
    {
        const QString root = sourceRoot();
        std::map<QString, QString> folderOfTarget; // ondrel_ring → ring
        QStringList lists;
        QDirIterator it(root, {QStringLiteral("CMakeLists.txt")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            lists << path;
            const QString here = QFileInfo(path).absolutePath().mid(root.size() + 1);
            for (const QStringList &words : cmakeCalls(path, QStringLiteral("add_library"))) {
                if (words.size() < 3 || words[1] != QLatin1String("STATIC"))
                    continue;
                // A family's library names its sources from the back ends' folder: "media/av.cpp".
                folderOfTarget[words[0]] = here == QLatin1String("backends") ? folderOf(here + QLatin1Char('/') + words[2]) : here;
            }
        }
        QVERIFY(folderOfTarget.size() > 15);
        QStringList problems;
        for (const QString &path : lists) {
            for (const QStringList &words : cmakeCalls(path, QStringLiteral("target_link_libraries"))) {
                const auto from = folderOfTarget.find(words.value(0));
                if (from == folderOfTarget.end())
                    continue; // an executable: it links what its role runs
                for (const QString &word : words.mid(1)) {
                    if (word == u"PUBLIC" || word == u"PRIVATE" || word == u"INTERFACE" || word.startsWith(u"Qt6::")
                        || word == u"ondrel_options" || word == u"ondrel_geo")
                        continue;
                    if (const auto to = folderOfTarget.find(word); to != folderOfTarget.end()) {
                        if (const QString why = violation(from->second, to->second); !why.isEmpty())
                            problems << QStringLiteral("%1 links %2 (%3)").arg(from->first, word, why);
                    } else if (from->second != u"platform" && !from->second.startsWith(u"backends/")) {
                        problems << QStringLiteral("%1 links %2 (only platform/ and the back ends link other libraries)")
                                        .arg(from->first, word);
                    }
                }
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
    }

    // Each executable names none of the libraries that are not its work's: the ring process (it runs all day)
    // none of the back ends' nor Qt Network (loaded with the first website icon's fetch); no drop child X11,
    // D-Bus, widgets or the network, and each none of the other families' back ends: zipping Qt Core and libzip
    // alone, the PDF work of qpdf Qt Core and qpdf alone, a picture's conversion the codecs alone (no qpdf, no
    // download, no HEIF: that goes to the picture tools), neither FFmpeg's nor those that read documents and see pictures, the media child only its own;
    // the film editors' child FFmpeg without its filters, none of the pictures' or documents' back ends, and no
    // Qt Multimedia or Qt Network (the player's sound output is loaded at its first Play).
    void executablesLoadOnlyTheirBackEnds_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("forbidden");
        const QString noDesktop = QStringLiteral("Qt6(Widgets|DBus|Network|Multimedia)|xcb");
        QTest::newRow("ring") << QStringLiteral(ONDREL_BINARY)
                              << QStringLiteral("^lib(av|sw|opencv|tesseract|poppler|qpdf|heif|exiv2|zip|curl|sndfile|gif|crypto|Qt6Network)");
        QTest::newRow("archive drop child")
            << QStringLiteral(ONDREL_DROP_ARCHIVE_BINARY)
            << QStringLiteral("^lib(%1|Qt6Gui|av|sw|opencv|tesseract|poppler|qpdf|heif|exiv2|curl|crypto|gif|sndfile)").arg(noDesktop);
        QTest::newRow("PDF drop child")
            << QStringLiteral(ONDREL_DROP_PDF_BINARY)
            << QStringLiteral("^lib(%1|Qt6Gui|av|sw|opencv|tesseract|poppler|heif|exiv2|curl|crypto|gif|zip|sndfile)").arg(noDesktop);
        QTest::newRow("pictures drop child")
            << QStringLiteral(ONDREL_DROP_BINARY)
            << QStringLiteral("^lib(%1|av|sw|opencv|tesseract|poppler|sndfile|qpdf|heif|curl|crypto|zip)").arg(noDesktop);
        QTest::newRow("picture tools drop child")
            << QStringLiteral(ONDREL_DROP_PICTURE_TOOLS_BINARY)
            << QStringLiteral("^lib(%1|av|sw|opencv|tesseract|poppler|sndfile)").arg(noDesktop);
        QTest::newRow("media drop child") << QStringLiteral(ONDREL_DROP_MEDIA_BINARY)
                                          << QStringLiteral("^lib(%1|opencv|tesseract|poppler|heif|exiv2|qpdf)").arg(noDesktop);
        QTest::newRow("documents drop child")
            << QStringLiteral(ONDREL_DROP_DOCUMENTS_BINARY) << QStringLiteral("^lib(%1|curl|crypto)").arg(noDesktop);
        QTest::newRow("film editor child")
            << QStringLiteral(ONDREL_EDITOR_BINARY)
            << QStringLiteral("^lib(avfilter|opencv|tesseract|poppler|qpdf|heif|exiv2|zip|curl|Qt6Multimedia|Qt6Network|pulse)");
    }
    void executablesLoadOnlyTheirBackEnds()
    {
        QFETCH(QString, executable);
        QFETCH(QString, forbidden);
        const QStringList needed = neededLibraries(executable);
        QVERIFY2(needed.contains(QStringLiteral("libQt6Core.so.6")), qPrintable(needed.join(u' ')));
        const QRegularExpression backEnd(forbidden);
        QStringList found;
        for (const QString &library : needed)
            if (backEnd.match(library).hasMatch())
                found << library;
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u' ')));
    }
};

ONDREL_TEST(LayeringTest)
#include "tst_layering.moc"
