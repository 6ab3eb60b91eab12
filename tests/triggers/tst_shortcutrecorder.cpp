// The shortcut recorder: the peak rule for modifiers alone, key presses, Esc, its texts and notices, and the
// key filter that keeps a recording's keys from every window.
#include "platform/fake/fakekeymap.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "ring/applanguage.h"
#include "temphome.h"
#include "testrunner.h"
#include "triggers/shortcutnotifications.h"
#include "triggers/shortcutrecorder.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using platform::Modifier;
using platform::ModifierFlags;

namespace {

// Letters may come in any order and others are ignored. An empty string gives no flags, which is
// how the step "m:" says that everything was let go.
ModifierFlags flagsOf(const QString &letters)
{
    ModifierFlags flags;
    if (letters.contains('s'))
        flags |= Modifier::shift;
    if (letters.contains('c'))
        flags |= Modifier::control;
    if (letters.contains('o'))
        flags |= Modifier::option;
    if (letters.contains('k'))
        flags |= Modifier::command;
    return flags;
}

// Keeps the order and any repeats, so a notice sent twice fails a comparison just as a missing one
// does.
QList<bool> recordingNotices(const QSignalSpy &spy)
{
    QList<bool> notices;
    for (const auto &arguments : spy)
        notices << arguments.at(0).toBool();
    return notices;
}

} // namespace

class ShortcutRecorderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Script steps while recording: "m:<letters>" the held modifiers now (s c o k; "m:" none),
    // "k<code>:<letters>:<characters>" a key press, "toggle".
    void recording_data()
    {
        QTest::addColumn<QString>("script");
        // Modifier values add up: shift 512, command 256, option 2048, control 4096. A key code of
        // -1 marks a shortcut made of modifiers alone.
        QTest::addColumn<QString>("stored"); // "keyCode modifiers label", or "" for nothing stored
        QTest::addColumn<bool>("recording");
        QTest::addColumn<bool>("invalidMessage");
        QTest::addColumn<QList<bool>>("notices");
        // The step carries no characters, so the label's "Space" has to come from key code 49.
        QTest::newRow("option + Space") << "m:o k49:o:" << "49 2048 ⌥Space" << false << false << QList<bool>{true, false};
        // Shift with a letter is not enough for a shortcut. The recorder shows its message and
        // stays on, so no second notice follows.
        QTest::newRow("shift + A goes on") << "m:s k0:s:a" << "" << true << true << QList<bool>{true};
        // Stepping down to option alone must not lower the peak: 2048 + 256 = 2304 is still what
        // gets stored.
        QTest::newRow("option, command, let go one by one")
            << "m:o m:ok m:o m:" << "-1 2304 ⌥⌘" << false << false << QList<bool>{true, false};
        QTest::newRow("both let go at once") << "m:s m:so m:" << "-1 2560 ⌥⇧" << false << false << QList<bool>{true, false};
        // The peak is 4096 + 2048 + 256 = 6400. On the way down option and command (2304) are
        // held, a valid pair by themselves, and must not replace it.
        QTest::newRow("the largest set of the press counts")
            << "m:c m:co m:cok m:ok m:k m:" << "-1 6400 ⌃⌥⌘" << false << false << QList<bool>{true, false};
        QTest::newRow("option alone goes on") << "m:o m:" << "" << true << true << QList<bool>{true};
        // The key press already ended the recording, so the release after it must neither store
        // again nor send another notice.
        QTest::newRow("a key press wins over held modifiers")
            << "m:o k49:o: m:" << "49 2048 ⌥Space" << false << false << QList<bool>{true, false};
        // The rejected press discards the pair held before it. If that peak survived, the last
        // release would store 2304 instead of rejecting option alone.
        QTest::newRow("a key press starts a new peak") << "m:ok k0:s:a m:o m:" << "" << true << true << QList<bool>{true};
        QTest::newRow("Esc stops without storing") << "k53::" << "" << false << false << QList<bool>{true, false};
        // The plain letter sets the message. Esc (key code 53) then ends the recording even with
        // command held, and the message stays.
        QTest::newRow("Esc with command keeps the message")
            << "k0::a m:k k53:k:" << "" << false << true << QList<bool>{true, false};
        QTest::newRow("F5 alone") << "k96::" << "96 0 F5" << false << false << QList<bool>{true, false};
        QTest::newRow("clicking the button again") << "m:o toggle m:" << "" << false << false << QList<bool>{true, false};
    }
    // Replays one script against a fresh recorder, then checks its state, the notices it sent and
    // what reached the preferences. The first toggle is not part of the script.
    void recording()
    {
        QFETCH(QString, script);
        QFETCH(QString, stored);
        QFETCH(bool, recording);
        QFETCH(bool, invalidMessage);
        QFETCH(QList<bool>, notices);
        // Comes before the recorder, which takes up the stored shortcut when it is built. The rows
        // that store nothing also need preferences that start out empty.
        TempHome home;
        ShortcutRecorder recorder;
        // Listens before the first toggle, so the notice for the start is caught and each expected
        // list begins with true.
        QSignalSpy spy(&ShortcutNotifications::center(), &ShortcutNotifications::recording);
        recorder.toggle();
        QVERIFY(recorder.isRecording());
        for (const QString &step : script.split(' ')) {
            if (step == "toggle") {
                recorder.toggle();
            } else if (step.startsWith("m:")) {
                recorder.modifiersChanged(flagsOf(step.mid(2)));
            } else if (step.startsWith('k')) {
                // "k0:s:a" gives key code 0, shift and the characters "a"; "k53::" gives 53 with
                // no modifiers and no characters.
                const QStringList parts = step.mid(1).split(':');
                recorder.keyDown({parts[0].toInt(), flagsOf(parts[1]), parts.value(2)});
            }
        }
        QCOMPARE(recorder.isRecording(), recording);
        QCOMPARE(recorder.message().has_value(), invalidMessage);
        if (invalidMessage)
            QCOMPARE(*recorder.message(), ShortcutRecorder::invalidInputText());
        QCOMPARE(recordingNotices(spy), notices);
        const QVariantMap keys = platform::Preferences::standard().storedDictionary();
        if (stored.isEmpty()) {
            QVERIFY(keys.isEmpty());
            QCOMPARE(recorder.shortcut(), Shortcut::standard());
        } else {
            // Splitting on spaces works only while labels contain none, as in "49 2048 ⌥Space".
            const QStringList fields = stored.split(' ');
            const Shortcut expected{fields[0].toLongLong(), fields[1].toLongLong(), fields[2]};
            QCOMPARE(Shortcut::current(), expected);
            QCOMPARE(recorder.shortcut(), expected);
            // Checks the name of the preference key itself, since reading back through Shortcut
            // would not notice if saving and loading both changed it.
            QCOMPARE(keys.value("shortcut.keyCode"), QVariant(expected.keyCode));
        }
    }

    void texts()
    {
        QCOMPARE(ShortcutRecorder::invalidInputText(),
                 QStringLiteral("Use Ctrl, Alt or Super with a key, a function key on its own, or two modifiers on their own, like Alt+Super."));
        using R = platform::HotKeyRefusal;
        // The symbol in the label is spelled out: "⌃Space" becomes "Ctrl+Space". An empty label,
        // as in the next check, gives "That shortcut" instead.
        QCOMPARE(ShortcutRecorder::rejectionText({"⌃Space", R::taken, {}}), QStringLiteral("Ctrl+Space is taken by another app."));
        QCOMPARE(ShortcutRecorder::rejectionText({{}, R::taken, {}}), QStringLiteral("That shortcut is taken by another app."));
        QCOMPARE(ShortcutRecorder::rejectionText({"F19", R::noSuchKey, {}}),
                 QStringLiteral("F19 needs a key this keyboard does not have."));
    }

    void resetWhileIdle()
    {
        TempHome home;
        Shortcut{96, 0, "F5"}.save();
        ShortcutRecorder recorder;
        QCOMPARE(recorder.shortcut().label, QStringLiteral("F5"));
        recorder.toggle();
        recorder.keyDown({0, {}, "a"}); // a message to clear
        // The plain letter was rejected and left the recording on, so this toggle stops it.
        recorder.toggle();
        // Created after both toggles, so the single false expected below comes from the reset,
        // which sends it even though nothing is being recorded.
        QSignalSpy spy(&ShortcutNotifications::center(), &ShortcutNotifications::recording);
        recorder.reset();
        QVERIFY(platform::Preferences::standard().storedDictionary().isEmpty());
        QCOMPARE(recorder.shortcut(), Shortcut::standard());
        QVERIFY(!recorder.message());
        QCOMPARE(recordingNotices(spy), QList<bool>{false});
    }

    // The ring process fell back to another shortcut: the recorder shows the one in force (the stored choice
    // when the sender named none) and says why, in the language the process shows.
    void rejection()
    {
        TempHome home;
        ShortcutRecorder recorder;
        QSignalSpy changed(&recorder, &ShortcutRecorder::changed);
        // Saved directly, after the recorder was built. The rejection that follows names no
        // shortcut in force, so the recorder has to show this stored one.
        Shortcut{96, 0, "F5"}.save();
        ShortcutNotifications::center().postRejected({"⌃Space", platform::HotKeyRefusal::taken, std::nullopt});
        QCOMPARE(recorder.shortcut(), (Shortcut{96, 0, "F5"}));
        QCOMPARE(recorder.message(), QStringLiteral("Ctrl+Space is taken by another app."));
        QVERIFY(!changed.isEmpty());
        // F5 is still the stored choice here, but the shortcut named by the sender takes
        // precedence over it.
        ShortcutNotifications::center().postRejected({"F5", platform::HotKeyRefusal::noSuchKey, Shortcut::standard()});
        QCOMPARE(recorder.shortcut(), Shortcut::standard());
        QCOMPARE(recorder.message(), QStringLiteral("F5 needs a key this keyboard does not have."));

        // The language is shared by the whole process, so the old one is kept and put back for the
        // tests that follow.
        const QString language = AppLanguage::showing();
        AppLanguage::setShowing(QStringLiteral("de"));
        // An empty rejection has no label and counts as taken, which selects the sentence that
        // names no shortcut.
        ShortcutNotifications::center().postRejected({});
        QCOMPARE(recorder.message(), QStringLiteral("Dieses Tastenkürzel wird schon von einer anderen App verwendet."));
        AppLanguage::setShowing(language);
    }

    // Another application in front ends the recording without storing anything.
    void resigningActiveStops()
    {
        TempHome home;
        ShortcutRecorder recorder;
        recorder.toggle();
        // Option and command are a valid pair, so letting them go would store 2304 if the
        // recording were still on.
        recorder.modifiersChanged(flagsOf("ok"));
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        QVERIFY(!recorder.isRecording());
        recorder.modifiersChanged({});
        QVERIFY(platform::Preferences::standard().storedDictionary().isEmpty());
    }

    // While recording, key presses reach the recorder and no window or shortcut; modifier keys still pass.
    void keyFilter()
    {
        TempHome home;
        // Declared before the service that refers to it, so that it is destroyed after it.
        platform::FakeKeyMap keys;
        platform::ScopedService<platform::KeyMap> installed(keys);
        QLineEdit field;
        QAction close(&field);
        close.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
        // This shortcut fires only while its window is active, hence the wait and the activation
        // below. Without them the check that it stays silent would prove nothing.
        close.setShortcutContext(Qt::WindowShortcut);
        int closed = 0;
        connect(&close, &QAction::triggered, [&] { ++closed; });
        field.addAction(&close);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        field.activateWindow();
        field.setFocus();

        ShortcutRecorder recorder;
        recorder.toggle();
        // A press as the display delivers it: keycode 65 is Space on the standard map.
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier, 65, 0x20, 0x8, QStringLiteral(" "));
        // Sending the event directly passes the application's event filters but skips Qt's
        // shortcut handling, which the next step covers.
        QApplication::sendEvent(&field, &space);
        // The event carries a space as its text, so an empty field shows that the press was
        // stopped on its way.
        QCOMPARE(field.text(), QString());
        QCOMPARE(recorder.shortcut(), (Shortcut{49, 2048, QStringLiteral("⌥Space")}));
        QVERIFY(!recorder.isRecording());

        // Typed as a user would, through Qt's shortcut handling: the window's Ctrl+W does not fire.
        recorder.toggle();
        QTest::keyClick(&field, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(closed, 0);
        QCOMPARE(recorder.shortcut(), (Shortcut{13, 4096, QStringLiteral("⌃W")}));

        // Modifier keys alone, each event carrying the modifiers held before it (as X11 reports them), then a
        // plain letter: the letter is kept from the field as well.
        recorder.toggle();
        auto modifierKey = [&](QEvent::Type type, int key, Qt::KeyboardModifiers held) {
            QKeyEvent event(type, key, held);
            QApplication::sendEvent(&field, &event);
        };
        // The recorder has to add the pressed key to the modifiers in the event and take away the
        // released one. The held sets become option, option and command, option, none, so the peak
        // is 2048 + 256 = 2304.
        modifierKey(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
        modifierKey(QEvent::KeyPress, Qt::Key_Meta, Qt::AltModifier);
        modifierKey(QEvent::KeyRelease, Qt::Key_Meta, Qt::AltModifier | Qt::MetaModifier);
        modifierKey(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
        QCOMPARE(recorder.shortcut(), (Shortcut{-1, 2304, QStringLiteral("⌥⌘")}));
        recorder.toggle();
        // The rejected letter leaves the recording on, so Esc is still needed to end it.
        QTest::keyClick(&field, Qt::Key_A);
        QCOMPARE(field.text(), QString());
        QCOMPARE(recorder.message(), ShortcutRecorder::invalidInputText());
        QTest::keyClick(&field, Qt::Key_Escape);
        QVERIFY(!recorder.isRecording());

        // Not recording: keys reach the field again, and the window's shortcut works.
        QTest::keyClick(&field, Qt::Key_A);
        // Exactly one letter: neither the space nor the first A, both pressed while recording,
        // arrived late.
        QCOMPARE(field.text(), QStringLiteral("a"));
        QTest::keyClick(&field, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(closed, 1);
    }
};

ONDREL_TEST(ShortcutRecorderTest)
#include "tst_shortcutrecorder.moc"
