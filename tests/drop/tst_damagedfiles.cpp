// Damaged and hostile files, each dropped on every action the ring offers for it, through the real
// drop-action child: it never crashes or hangs, accounts for the file (saved or failed), and leaves nothing
// but whole outputs behind.
#include "drop/availability.h"
#include "dropfixtures.h"
#include "mediafixtures.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace dropfixtures;

class DamagedFilesTest final : public QObject {
    Q_OBJECT

    fixtures::Files m_media;
    QString m_dir;

    QString path(const QString &name) const { return m_dir + QLatin1Char('/') + name; }

private slots:
    void initTestCase() { m_dir = m_media.dir().path(); }

    void everyOfferedAction_data()
    {
        QTest::addColumn<QString>("file");
        // Damaged files are expected to fail; a few may still be read (a PDF whose table is rebuilt), and
        // then they are converted as any other.
        QTest::addColumn<bool>("mustFail");
        const QString photo = writeImage(path("whole.jpg"), quarters(800, 600), "jpeg");
        const QString png = writeImage(path("whole.png"), quarters(800, 600), "png");
        const QString heic = writeImage(path("whole.heic"), quarters(256, 256), "heic");
        QTest::newRow("truncated JPEG") << truncated(photo, path("cut.jpg"), 0.3) << false;
        QTest::newRow("truncated PNG") << truncated(png, path("cut.png"), 0.3) << false;
        QTest::newRow("truncated HEIC") << truncated(heic, path("cut.heic"), 0.5) << true;
        QTest::newRow("100,000 pixels square") << hugePng(path("huge.png")) << true;
        QTest::newRow("broken xref") << brokenXrefPdf(path("xref.pdf")) << false;
        const QString pdf = writePdf(path("plain.pdf"), {QStringLiteral("Secret words")});
        QTest::newRow("encrypted PDF") << encryptPdf(pdf, path("locked.pdf")) << true;
        QTest::newRow("zip bomb") << zipBomb(path("bomb.epub"), 64LL << 20) << true;
        QTest::newRow("broken video index") << m_media.get("truncated.mp4") << false;
        QFile empty(path("silence.m4a"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QTest::newRow("zero-length audio") << path("silence.m4a") << true;
        QFile notZip(path("letter.docx"));
        QVERIFY(notZip.open(QIODevice::WriteOnly) && notZip.write("This is not a zip archive at all.\n") > 0);
        notZip.close();
        QTest::newRow("DOCX that is not a zip") << path("letter.docx") << false;
    }
    void everyOfferedAction()
    {
        QFETCH(QString, file);
        QFETCH(bool, mustFail);
        QVERIFY(!file.isEmpty());
        const QList<DropAction> offered = Availability::available({QUrl::fromLocalFile(file)});
        QVERIFY(!offered.isEmpty());
        for (const DropAction action : offered) {
            if (action.isWindowed())
                continue;
            const QTemporaryDir into;
            const Run run = runChild(action.rawValue(), {file}, into.path());
            const QString what = action.rawValue() + QStringLiteral(" on ") + QFileInfo(file).fileName();
            QVERIFY2(!run.timedOut && !run.crashed, qPrintable(what));
            QVERIFY2(run.problem.isEmpty(), qPrintable(what + QStringLiteral(": ") + run.problem));
            const bool succeeded = !run.outcome.saved.isEmpty() || run.outcome.copiedText;
            // Zipping and removing the location copy the bytes as they are, whatever they hold.
            const bool readsThePicture = action != DropAction::zip && action != DropAction::withoutLocation;
            if (mustFail && readsThePicture)
                QVERIFY2(!succeeded, qPrintable(what));
            if (!succeeded) {
                QVERIFY2(run.outcome.failed == QStringList{file} || run.outcome.skipped == QStringList{file}, qPrintable(what));
                QVERIFY2(run.exitCode == 1, qPrintable(what));
            }
            // Nothing but the outputs it names: no claimed names, no half-written files.
            QStringList left;
            for (const QString &name : listing(into.path()))
                left << into.path() + QLatin1Char('/') + name;
            QStringList saved;
            for (const QString &output : run.outcome.saved)
                saved << (output.startsWith(into.path() + QLatin1Char('/')) ? into.path() + QLatin1Char('/') + output.mid(into.path().size() + 1).section(QLatin1Char('/'), 0, 0) : output);
            saved.removeDuplicates();
            saved.sort();
            QVERIFY2(left == saved, qPrintable(what + QStringLiteral(": ") + left.join(QStringLiteral(", "))));
        }
    }
};

ONDREL_TEST(DamagedFilesTest)
#include "tst_damagedfiles.moc"
