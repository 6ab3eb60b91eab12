// The documentation run on a real X server: the executable writes every ring picture and window capture
// under the names the documentation links to, each a picture that decodes to its size.
#include "temphome.h"
#include "testrunner.h"

#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class DocsShotsX11Test final : public QObject {
    Q_OBJECT

private slots:
    void documentationRun()
    {
        TempHome home;
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("shots/nested"));
        QProcess p;
        p.start(QStringLiteral(ONDREL_BINARY), {QStringLiteral("--docs-shots"), out});
        QVERIFY(p.waitForFinished(300000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);

        QStringList expected;
        for (const char *word : {"dark", "light"})
            for (const char *name : {"ring", "badges", "items", "arrange", "collection", "arrange-collection", "windows-arc",
                                     "windows-arc-icons", "windows-column", "windows-column-titles", "more-apps", "folder",
                                     "convert", "actions", "looks"})
                expected << QStringLiteral("%1-%2.jpg").arg(QLatin1String(name), QLatin1String(word));
        for (const char *word : {"dark", "light"}) {
            for (const char *page : {"general", "shortcut", "apps", "look", "windows", "actions"})
                expected << QStringLiteral("settings-%1-%2.png").arg(QLatin1String(page), QLatin1String(word));
            for (int step = 1; step <= 5; ++step)
                expected << QStringLiteral("welcome-%1-%2.png").arg(step).arg(QLatin1String(word));
        }
        QCOMPARE(lines.size(), expected.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // "wrote NAME (W×H)": the name in order, and the picture decodes to the size the line names.
            const QString line = lines[i];
            QVERIFY2(line.startsWith(QStringLiteral("wrote ") + expected[i] + QStringLiteral(" (")), qPrintable(line));
            const QStringList size = line.section('(', 1).chopped(1).split(QChar(0x00D7));
            QImageReader reader(QDir(out).filePath(expected[i]));
            QCOMPARE(reader.size(), QSize(size.value(0).toInt(), size.value(1).toInt()));
            QVERIFY(!reader.read().isNull());
            if (expected[i].endsWith(QStringLiteral(".jpg")))
                QVERIFY(reader.size().width() <= 1600);
        }
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), expected.size());
    }
};
ONDREL_TEST(DocsShotsX11Test)

#include "tst_docsshots_x11.moc"
