// The screen recording's bounded start and stop over a recorder that reports what the test says.
#include "demo/recording.h"
#include "platform/fake/fakescreenrecorder.h"
#include "platform/ffmpegscreenrecorder.h"
#include "testrunner.h"

#include <QTest>

namespace {

// Starts and stops a recording without a real recorder, screen or waiting time. Members are
// destroyed in reverse order, so the recording, declared last, goes first, while the clock it runs
// on and the list its signal appends to still exist. Keep it last when adding members.
struct Rig {
    demo::SteppedClock clock;
    QStringList printed;
    // Not owned: the recording takes the fake over in the constructor, so this pointer is valid
    // only as long as the recording lives.
    platform::FakeScreenRecorder *backend;
    std::unique_ptr<demo::Recording> recording;

    Rig()
    {
        auto fake = std::make_unique<platform::FakeScreenRecorder>();
        // Has to be taken before the move below, which leaves `fake` empty.
        backend = fake.get();
        recording = std::make_unique<demo::Recording>(std::move(fake), clock);
        QObject::connect(recording.get(), &demo::Recording::said, [this](const QString &l) { printed << l; });
    }
    // Runs the start through an outer coroutine that stores its result; an empty optional means it
    // was still waiting when this returned. The lambda captures nothing and takes the task as a
    // parameter, because parameters live in the coroutine's frame while captures would die with
    // the temporary lambda.
    std::optional<bool> start()
    {
        demo::Task<bool> task = recording->start(QStringLiteral("/tmp/x/screen.mov"), QRect(0, 0, 1920, 1080));
        std::optional<bool> result;
        demo::Task<void> outer = [](demo::Task<bool> t, std::optional<bool> &r) -> demo::Task<void> { r = co_await std::move(t); }(std::move(task), result);
        outer.start();
        return result;
    }
    // True only if the stop ended within this call: the event loop gets no turn here, so each wait
    // has to be carried by the stepped clock.
    bool stop()
    {
        demo::Task<void> task = recording->stop();
        task.start();
        return task.isDone();
    }
};

} // namespace

// Each test sets the fake's switches, runs the rig and reads the clock, which begins at 1000: the
// time added to that is how long the recording waited.
class RecordingTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aStartConfirmedAtOnceReturnsAtOnce()
    {
        Rig r;
        r.backend->confirmAtOnce = true;
        QCOMPARE(r.start(), true);
        QCOMPARE(r.clock.time, 1000.0);
        QCOMPARE(r.recording->state(), demo::Recording::State::recording);
        QCOMPARE(r.backend->log.first(), QStringLiteral("start /tmp/x/screen.mov 1920x1080 60"));
    }

    void aStartNeverConfirmedCountsAfterTheLimit()
    {
        Rig r;
        QCOMPARE(r.start(), true);
        // Confirmation never comes, yet the start counts as a success once the whole limit has
        // passed.
        QCOMPARE(r.clock.time, 1000.0 + demo::Recording::startLimit);
    }

    void aRecorderThatCannotStart()
    {
        Rig r;
        r.backend->startWorks = false;
        QCOMPARE(r.start(), false);
        QCOMPARE(r.printed, QStringList{QStringLiteral("recording: cannot start")});
        QCOMPARE(r.recording->state(), demo::Recording::State::failed);
    }

    void aFailureWhileRecordingEndsTheWaitOfStop()
    {
        Rig r;
        r.backend->confirmAtOnce = true;
        r.backend->finishAtOnce = false;
        QCOMPARE(r.start(), true);
        // With `finishAtOnce` off the recorder never reports an end of its own, so the failure
        // alone keeps the stop below from using up its limit.
        emit r.backend->failed(QStringLiteral("disk full"));
        QCOMPARE(r.printed, QStringList{QStringLiteral("recording failed: disk full")});
        QVERIFY(r.stop());
        QCOMPARE(r.clock.time, 1000.0);
    }

    void stopsAreBounded()
    {
        Rig r;
        r.backend->confirmAtOnce = true;
        r.backend->finishAtOnce = false;
        r.start();
        QVERIFY(r.stop());
        QCOMPARE(r.clock.time, 1000.0 + demo::Recording::stopLimit);
        // A second stop does not wait again.
        QVERIFY(r.stop());
        QCOMPARE(r.clock.time, 1000.0 + demo::Recording::stopLimit);
    }

    void aStopWithoutAStartWaitsItsLimit()
    {
        Rig r;
        QVERIFY(r.stop());
        QCOMPARE(r.clock.time, 1000.0 + demo::Recording::stopLimit);
        // The wait took its full limit although the recorder was never asked to stop.
        QVERIFY(!r.backend->log.contains(QStringLiteral("stop")));
    }

    void recorderArguments()
    {
        const QStringList args = platform::FfmpegScreenRecorder::arguments(QStringLiteral(":5"), QStringLiteral("/t/-i.mov"),
                                                                           QRect(0, 0, 1920, 1080), 60);
        QCOMPARE(args.mid(args.indexOf(QStringLiteral("-f")), 2), (QStringList{QStringLiteral("-f"), QStringLiteral("x11grab")}));
        // The display and the rectangle's corner become one argument: ":5" and (0, 0) give
        // ":5+0,0".
        QVERIFY(args.contains(QStringLiteral(":5+0,0")));
        QVERIFY(args.contains(QStringLiteral("1920x1080")));
        // The output can never be read as an option.
        QCOMPARE(args.last(), QStringLiteral("file:/t/-i.mov"));
    }
};

ONDREL_TEST(RecordingTest)
#include "tst_recording.moc"
