// One office run for many sources, and what happens when the office ends in the middle: the source it was on
// fails alone, with its reason, and a new run takes the ones after it.
#include "platform/libreofficebatch.h"
#include "testrunner.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class OfficeBatchTest final : public QObject {
    Q_OBJECT
private slots:
    void endsInTheMiddleOfABatch()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList names{"plain1.docx", "outofmemory.docx", "plain2.docx", "hangs.docx",
                                "plain3.docx", "dies.docx",        "plain4.docx"};
        QStringList sources;
        for (const QString &name : names) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("a document");
            sources << file.fileName();
        }
        platform::LibreOfficeBatch::Setup setup;
        setup.program = QStringLiteral(OFFICEBATCH_HELPER);
        setup.profile = [&] { return std::optional<QString>(QStringLiteral("file://") + dir.filePath("profile")); };
        setup.filter = QStringLiteral("pdf");
        setup.folder = dir.filePath("out");
        setup.memory = quint64(1) << 30;
        setup.start = std::chrono::seconds(60);
        setup.conversion = std::chrono::seconds(10); // only the source that hangs reaches it
        platform::LibreOfficeBatch batch(setup, sources);

        // Each failure says why, once, in the platform's category.
        QLoggingCategory::setFilterRules(QStringLiteral("ondrel.platform.warning=true"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("outofmemory.docx is too large to convert here \\(the office suite ran out of its 1024 MB\\)"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("hangs.docx took longer than 10 s to convert"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the office suite ended .* while converting .*dies.docx"));
        for (qsizetype i = 0; i < sources.size(); ++i) {
            const QStringList made = batch.wait(i);
            if (names[i].startsWith(QLatin1String("plain"))) {
                QCOMPARE(made.size(), 1);
                QVERIFY2(made[0].endsWith(QString(names[i]).replace(".docx", ".pdf")), qPrintable(made[0]));
                QFile out(made[0]);
                QVERIFY(out.open(QIODevice::ReadOnly));
                QCOMPARE(out.readAll(), QByteArray("%PDF-1.7\n%%EOF\n"));
            } else {
                QVERIFY2(made.isEmpty(), qPrintable(names[i]));
            }
        }
        QLoggingCategory::setFilterRules(QStringLiteral("ondrel.*=false"));
    }
};

ONDREL_TEST(OfficeBatchTest)
#include "tst_officebatch.moc"
