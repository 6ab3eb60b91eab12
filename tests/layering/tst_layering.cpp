#include "testrunner.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <optional>

// Dependencies point one way. Each folder of src/ has a rank; a file includes headers of its own folder and
// of folders of a lower rank only, never of a folder of the same rank or above:
//
//     geo < platform < ring < system, triggers, convert < drop < ringview < controller
//         < settingsui, editors, docs, demo < app
//
// The conversion back ends sit below the drop actions, whose child calls them.
//
// Only platform/ talks to the operating system, so the headers of X11, D-Bus and POSIX appear nowhere else.
namespace {

const std::map<QString, int> &ranks()
{
    static const std::map<QString, int> order{
        {"geo", 0},
        {"platform", 1},
        {"ring", 2},
        {"system", 3}, {"triggers", 3}, {"convert", 3},
        {"drop", 4},
        {"ringview", 5},
        {"controller", 6},
        {"settingsui", 7}, {"editors", 7}, {"docs", 7}, {"demo", 7},
        {"app", 8},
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
    }
    void theRuleItself()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, allowed);
        QCOMPARE(violation(from, to).isEmpty(), allowed);
    }

    // Every `#include "folder/…"` under src/ follows the order; folders of the tree all have a rank.
    void everyIncludeFollowsTheOrder()
    {
        static const QRegularExpression quoted(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"/]+)/[^\"]*\""));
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
            const QString folder = relative.section(QLatin1Char('/'), 0, 0);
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
                    const QString why = violation(folder, m.captured(1));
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
};

ONDREL_TEST(LayeringTest)
#include "tst_layering.moc"
