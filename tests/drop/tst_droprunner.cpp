// The ring's side of a drop run by the real drop-action child on a file it cannot read: the child's standard
// error reaches the ring's log with the action and the exit status, and the note says why under its sentence.
#include "dropfixtures.h"
#include "drop/droprunner.h"
#include "drop/resultnote.h"
#include "testrunner.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

namespace {

class Surface final : public ResultNote::Surface {
public:
    geo::Size labelSize(const QString &) override { return {200, 34}; }
    void present(const ResultNote::Content &, const geo::Rect &) override {}
    void close() override {}
};

// What the program logs while the test runs, kept instead of printed.
struct Heard {
    static QStringList &lines()
    {
        static QStringList all;
        return all;
    }
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && QByteArray(context.category).startsWith("ondrel.drop"))
            lines() << message;
    }
};

} // namespace

class DropRunnerTest final : public QObject {
    Q_OBJECT

private slots:
    void childSaysWhy()
    {
        QTemporaryDir dir;
        const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(200, 'x'));
        file.close();

        std::unique_ptr<ResultNote::Clock> clock = ResultNote::mainLoopClock();
        ResultNote::Services noteServices;
        noteServices.makeSurface = [](ResultNote::Events) { return std::make_unique<Surface>(); };
        noteServices.area = [](geo::Point) { return std::optional(geo::Rect(0, 0, 1920, 1080)); };
        noteServices.reveal = [](const QStringList &) {};
        noteServices.clock = clock.get();
        ResultNote notes(noteServices);
        DropRunner::Services services;
        services.executable = [](DropAction) { return dropfixtures::childProgram(); };
        DropRunner runner(services, &notes);

        QLoggingCategory::setFilterRules(QStringLiteral("ondrel.drop.warning=true\nondrel.drop.info=true"));
        Heard::lines().clear();
        const QtMessageHandler before = qInstallMessageHandler(&Heard::handle);
        QSignalSpy finished(&runner, &DropRunner::finished);
        runner.run(DropAction::toPNG, {QUrl::fromLocalFile(broken)}, geo::Point(500, 500));
        QVERIFY(finished.wait(120000));
        qInstallMessageHandler(before);
        QLoggingCategory::setFilterRules(QStringLiteral("ondrel.*=false"));

        const QString text = notes.content(finished.first().first().toInt())->text;
        const QStringList lines = text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), QStringLiteral("Couldn’t convert that"));
        // The reason names the file by its name alone.
        QVERIFY2(lines.last().contains(QStringLiteral("broken.jpg")) && !lines.last().contains(dir.path()), qPrintable(text));

        QStringList ends;
        for (const QString &line : Heard::lines())
            if (line.startsWith(QStringLiteral("drop action toPNG on 1 file(s): exit status 1, 1 failed; standard error:")))
                ends << line;
        QCOMPARE(ends.size(), 1);
        // The child's own warning, as it wrote it on its standard error.
        QVERIFY2(ends.first().contains(QStringLiteral("broken.jpg")), qPrintable(ends.first()));
    }
};

ONDREL_TEST(DropRunnerTest)
#include "tst_droprunner.moc"
