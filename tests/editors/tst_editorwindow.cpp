// The editors' window frame: title and placement, the button bar and the saving bar, the preset fallback of
// exports, cancel, close and the time limit during a save, and what reaches the report.
#include "editorfixtures.h"
#include "editors/editorcontrols.h"
#include "editors/editorplacement.h"
#include "editors/editorwindow.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using editorfixtures::Child;
using editorfixtures::ScriptedSession;
using Preset = ExportSession::Preset;
// Apart from placement and file types, the tests build an EditorWindow on the services of a Child,
// walk it through a save and read back what the Child recorded: the exit status, the report text
// and the presets started. The usual path is destination(), which claims the output, then
// beginSaving(), exportAsset() and a callback that hands the result to done(). Exports run on
// ScriptedSession objects supplied through the Child's session hook, so a test decides whether an
// attempt fails, is refused or hangs. The metatype declarations let the data tables carry
// container types and preset lists.
Q_DECLARE_METATYPE(ContainerType)
Q_DECLARE_METATYPE(QList<Preset>)

namespace {

// Matches by prefix, so the label is found both with and without a percentage. Visibility plays no
// part in the search: a hidden label is returned too, which lets a test check that the bar has
// gone. Null means that no such label exists.
QLabel *savingLabel(EditorWindow &editor)
{
    for (QLabel *label : editor.window()->findChildren<QLabel *>())
        if (label->text().startsWith(QStringLiteral("Saving…")))
            return label;
    return nullptr;
}

// Takes the first button whose text equals the title exactly, hidden or not, and gives null when
// there is none.
QPushButton *button(EditorWindow &editor, const QString &title)
{
    for (QPushButton *b : editor.window()->findChildren<QPushButton *>())
        if (b->text() == title)
            return b;
    return nullptr;
}

} // namespace

class EditorWindowTest final : public QObject {
    Q_OBJECT
    editorfixtures::RealFilms m_films;

    // One folder serves the whole run, so a file left by one test is still there for the next.
    QTemporaryDir m_dir;

    // Written on the first call and reused afterwards. The content need not be a film, because the
    // exports here go to scripted sessions.
    QString source()
    {
        const QString path = m_dir.filePath(QStringLiteral("clip.mp4"));
        QFile file(path);
        // The open comes second in the condition, so an existing file is not truncated by
        // WriteOnly.
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write("not really a movie");
        return path;
    }

    // Gives a test a Child with its own empty report. The file is created here, so a report that
    // stays empty reads as empty text. Tests that script sessions set the session hook on the
    // result before they ask it for services.
    Child child()
    {
        Child c;
        // A new number per call keeps two children within one test from sharing a report, as in
        // savingBar, endings and timeLimit.
        c.report = m_dir.filePath(QStringLiteral("report-%1.txt").arg(++m_reports));
        QFile file(c.report);
        file.open(QIODevice::WriteOnly);
        return c;
    }
    int m_reports = 0;

private slots:
    void titleAndSize()
    {
        Child c = child();
        EditorWindow editor(source(), std::nullopt, QStringLiteral("Trim"), QSize(760, 500), c.services());
        QCOMPARE(editor.window()->windowTitle(), QStringLiteral("Trim “clip.mp4”"));
        // The minimum is the frame's own and does not follow from the size passed in, which is
        // only the starting size.
        QCOMPARE(editor.window()->minimumSize(), QSize(520, 360));
        QCOMPARE(editor.window()->size(), QSize(760, 500));
    }

    void placement()
    {
        // The second rectangle is the visible frame, and the expected points depend on it. For the
        // right screen x is 1920 + (1280 - 780) / 2 = 2170 and y is 24 + (1000 - 600) / 2 = 224;
        // centring on the full frame would give y = 212.
        const QList<platform::ScreenInfo> screens{
            {QStringLiteral("left"), geo::Rect(0, 0, 1920, 1080), geo::Rect(0, 0, 1920, 1040)},
            {QStringLiteral("right"), geo::Rect(1920, 0, 1280, 1024), geo::Rect(1920, 24, 1280, 1000)},
        };
        // On the second display: centred on its visible frame.
        QCOMPARE(EditorPlacement::origin(screens, geo::Point(2500, 500), QSize(780, 600)), geo::Point(2170, 224));
        // Nowhere, or no pointer: the first screen.
        QCOMPARE(EditorPlacement::origin(screens, geo::Point(-50, -50), QSize(800, 600)), geo::Point(560, 220));
        // The left visible frame gives x = (1920 - 800) / 2 = 560 and y = (1040 - 600) / 2 = 220,
        // the same answer as for a point outside both screens.
        QCOMPARE(EditorPlacement::origin(screens, std::nullopt, QSize(800, 600)), geo::Point(560, 220));
        // With no screen there is nothing to centre on, so the result is empty, not a default
        // point.
        QCOMPARE(EditorPlacement::origin({}, geo::Point(0, 0), QSize(800, 600)), std::nullopt);
    }

    void fileType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ContainerType>("type");
        QTest::addColumn<QString>("extension");
        QTest::newRow("mp4") << "a.mp4" << ContainerType::mp4 << "mp4";
        QTest::newRow("m4v") << "a.m4v" << ContainerType::m4v << "m4v";
        QTest::newRow("m4a") << "a.m4a" << ContainerType::m4a << "m4a";
        // The suffix is compared without regard to case, and the extension handed back is lower
        // case.
        QTest::newRow("MOV upper case") << "a.MOV" << ContainerType::mov << "mov";
        QTest::newRow("qt") << "a.qt" << ContainerType::mov << "mov";
        // The extension belongs to the container that will be written, not to the source: sound
        // formats other than m4a become m4a, and the remaining names become mov.
        QTest::newRow("aiff is sound") << "a.aiff" << ContainerType::m4a << "m4a";
        QTest::newRow("mp3 is sound") << "a.mp3" << ContainerType::m4a << "m4a";
        QTest::newRow("webm is a movie") << "a.webm" << ContainerType::mov << "mov";
        QTest::newRow("no type at all") << "a" << ContainerType::mov << "mov";
    }
    void fileType()
    {
        QFETCH(QString, name);
        QFETCH(ContainerType, type);
        QFETCH(QString, extension);
        // No file of these names is created, so the answer has to come from the name alone.
        QCOMPARE(EditorOutputs::fileType(m_dir.filePath(name)), (EditorOutputs::OutputType{type, extension}));
    }

    void savingBar()
    {
        Child c = child();
        EditorWindow editor(source(), std::nullopt, QStringLiteral("Speed"), QSize(760, 540), c.services());
        auto *content = new QWidget;
        auto *primary = EditorControls::primary(QStringLiteral("Save"), [] {});
        QWidget *bar = EditorControls::bar({}, {primary});
        editor.layout(content, bar);
        // isVisible() is true only when the parents are shown as well, so the checks below need
        // the window on screen.
        editor.show();
        QVERIFY(primary->isDefault());
        QVERIFY(bar->isVisible());
        editor.beginSaving();
        QVERIFY(!bar->isVisible());
        QVERIFY(savingLabel(editor) && savingLabel(editor)->isVisible());
        // The percentage is cut, not rounded: 0.426 reads 42%, while the progress bar counts in
        // thousandths and stands at 426.
        editor.saving(0.426);
        QCOMPARE(savingLabel(editor)->text(), QStringLiteral("Saving… 42%"));
        QCOMPARE(editor.window()->findChild<QProgressBar *>()->value(), 426);
        editor.endSaving();
        QVERIFY(bar->isVisible());
        QVERIFY(!savingLabel(editor)->isVisible());

        // Without a bar only the saving bar comes and goes.
        Child d = child();
        EditorWindow bare(source(), std::nullopt, QStringLiteral("Crop"), QSize(820, 680), d.services());
        // A null bar is allowed; beginSaving() and endSaving() then have no button bar to hide or
        // bring back.
        bare.layout(new QWidget, nullptr);
        bare.show();
        bare.beginSaving();
        QVERIFY(savingLabel(bare)->isVisible());
        bare.endSaving();
        QVERIFY(!savingLabel(bare)->isVisible());
    }

    void fallback_data()
    {
        QTest::addColumn<ContainerType>("type");
        QTest::addColumn<QList<Preset>>("given");     // empty: the frame chooses
        QTest::addColumn<QList<Preset>>("failing");   // presets whose session fails while writing
        QTest::addColumn<QList<Preset>>("refusing");  // presets whose session does not write the type
        QTest::addColumn<QList<Preset>>("started");
        QTest::addColumn<bool>("ok");
        const QList<Preset> none;
        // With no preset given, the stream copy is tried first, and its success ends the list.
        QTest::newRow("copy works") << ContainerType::mp4 << none << none << none << QList<Preset>{Preset::passthrough} << true;
        QTest::newRow("copy fails, encoded") << ContainerType::mp4 << none << QList<Preset>{Preset::passthrough} << none
                                             << QList<Preset>{Preset::passthrough, Preset::highestQuality} << true;
        // The second attempt depends on the type: m4a goes to appleM4A where mp4 and mov go to
        // highestQuality.
        QTest::newRow("m4a falls back to sound") << ContainerType::m4a << none << QList<Preset>{Preset::passthrough} << none
                                                 << QList<Preset>{Preset::passthrough, Preset::appleM4A} << true;
        QTest::newRow("type refused: skipped, nothing started")
            << ContainerType::mp4 << none << none << QList<Preset>{Preset::passthrough} << QList<Preset>{Preset::highestQuality} << true;
        QTest::newRow("everything fails") << ContainerType::mov << none << QList<Preset>{Preset::passthrough, Preset::highestQuality}
                                          << none << QList<Preset>{Preset::passthrough, Preset::highestQuality} << false;
        // A given preset switches the fallback off, so one failure is final and the stream copy is
        // not tried.
        QTest::newRow("forced preset only") << ContainerType::mov << QList<Preset>{Preset::highestQuality}
                                            << QList<Preset>{Preset::highestQuality} << none << QList<Preset>{Preset::highestQuality} << false;
    }
    void fallback()
    {
        QFETCH(ContainerType, type);
        QFETCH(QList<Preset>, given);
        QFETCH(QList<Preset>, failing);
        QFETCH(QList<Preset>, refusing);
        QFETCH(QList<Preset>, started);
        QFETCH(bool, ok);
        Child c = child();
        // Called for a preset when the frame wants a session. An empty type list makes the session
        // refuse the container, while completes = false lets it start and then fail.
        c.session = [&](Preset preset) {
            auto session = std::make_unique<ScriptedSession>();
            session->types = refusing.contains(preset) ? QList<ContainerType>{} : QList<ContainerType>{type};
            session->completes = !failing.contains(preset);
            return session;
        };
        EditorWindow editor(source(), std::nullopt, QStringLiteral("Trim"), QSize(760, 500), c.services());
        // Stays empty until the callback runs, which tells an export that reported failure from
        // one that has not reported.
        std::optional<bool> result;
        int configured = 0;
        // Only the first entry of the given list is used; an empty list becomes nullopt and leaves
        // the choice to the frame.
        editor.exportAsset(source(), std::nullopt, m_dir.filePath(QStringLiteral("out")), type,
                           given.isEmpty() ? std::nullopt : std::optional(given.first()),
                           [&](ExportSession &) { ++configured; }, [](double) {}, [&](bool done) { result = done; });
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, ok);
        QCOMPARE(c.started, started);
        // Configuring goes with starting: in the refused row the stream copy is passed over
        // unconfigured, so the count is 1.
        QCOMPARE(configured, started.size());
    }

    // Cancel stops the export, brings the bar back and removes the output; nothing reaches the report. The
    // next save starts afresh.
    void cancel()
    {
        Child c = child();
        ScriptedSession *running = nullptr;
        c.session = [&](Preset) {
            auto session = std::make_unique<ScriptedSession>();
            session->types = {ContainerType::mp4};
            // A held session stays unfinished until the test calls finish(), which keeps the save
            // open for inspection.
            session->hold = true;
            // Ownership moves to the caller on return; this plain pointer is good only while the
            // export keeps the session.
            running = session.get();
            return session;
        };
        EditorWindow editor(source(), std::nullopt, QStringLiteral("Trim"), QSize(760, 500), c.services());
        QWidget *bar = EditorControls::bar({}, {EditorControls::primary(QStringLiteral("Save"), [] {})});
        editor.layout(new QWidget, bar);
        editor.show();
        // Claims the name at once: an empty file appears and a "writing" line goes to the report
        // before any export starts.
        const QString out = editor.destination(QStringLiteral("trimmed"), QStringLiteral("mp4"));
        QCOMPARE(out, m_dir.filePath(QStringLiteral("clip (trimmed).mp4")));
        QVERIFY(QFile::exists(out));
        editor.beginSaving();
        // Taken before the cancel, so the check below shows that work already holding the flag
        // sees it turn on.
        const auto flag = editor.stopFlag();
        editor.exportAsset(source(), std::nullopt, out, ContainerType::mp4, std::nullopt, {},
                           [&](double f) { editor.saving(f); }, [&](bool ok) { editor.done(ok, {out}); });
        QVERIFY(running && running->request);
        editor.cancelSaving();
        QVERIFY(running->cancelled);
        QVERIFY(flag->on);
        QVERIFY(savingLabel(editor)->isVisible()); // until the work reports back
        // The failure reaches done(false), but after a cancel that neither writes "failed" nor
        // ends the child; it removes the output and restores the bar.
        running->finish(false);
        // Without the cancel, a failed mp4 copy would go on to highestQuality.
        QCOMPARE(c.made.size(), 1); // no further attempt after a cancel
        QVERIFY(!QFile::exists(out));
        QVERIFY(bar->isVisible());
        QVERIFY(!c.exitStatus);
        QCOMPARE(c.reportText(), QStringLiteral("writing\t%1\n").arg(out));
        editor.beginSaving();
        QVERIFY(!editor.cancelled());
        QVERIFY(!editor.stopFlag()->on);
    }

    void endings()
    {
        // Saved: one line per file, in order, then 0.
        Child c = child();
        EditorWindow editor(source(), std::nullopt, QStringLiteral("Split"), QSize(780, 600), c.services());
        editor.layout(new QWidget, nullptr);
        const QString one = editor.destination(QStringLiteral("part 1"));
        const QString two = editor.destination(QStringLiteral("part 2"));
        editor.beginSaving();
        editor.done(true, {one, two});
        QCOMPARE(c.exitStatus, 0);
        // Both claims come first, since destination() ran twice before done() added the "saved"
        // lines.
        QCOMPARE(c.reportText(), QStringLiteral("writing\t%1\nwriting\t%2\nsaved\t%1\nsaved\t%2\n").arg(one, two));

        // Failed: "failed", 1, and the empty claim is gone.
        Child d = child();
        EditorWindow failing(source(), std::nullopt, QStringLiteral("Crop"), QSize(820, 680), d.services());
        failing.layout(new QWidget, nullptr);
        const QString out = failing.destination(QStringLiteral("cropped"));
        failing.beginSaving();
        failing.done(false, {out});
        QCOMPARE(d.exitStatus, 1);
        QVERIFY(d.reportText().endsWith(QStringLiteral("failed\n")));
        QVERIFY(!QFile::exists(out));
        // The two saved files are cleared by hand because later tests share the folder.
        QFile::remove(one);
        QFile::remove(two);
    }

    // Closing the window while saving stops the export and removes its output before the child ends with 0.
    void closeWhileSaving()
    {
        Child c = child();
        ScriptedSession *running = nullptr;
        c.session = [&](Preset) {
            auto session = std::make_unique<ScriptedSession>();
            session->types = {ContainerType::mov};
            session->hold = true;
            running = session.get();
            return session;
        };
        EditorWindow editor(source(), std::nullopt, QStringLiteral("Crop"), QSize(820, 680), c.services());
        editor.layout(new QWidget, nullptr);
        editor.show();
        const QString out = editor.destination(QStringLiteral("cropped"), QStringLiteral("mov"));
        editor.beginSaving();
        editor.exportAsset(source(), std::nullopt, out, ContainerType::mov, Preset::highestQuality, {}, {},
                           [&](bool ok) { editor.done(ok, {out}); });
        // The session is held and finish() is not called, so the exit status and the removal must
        // come from the close itself, without waiting for the export to report back.
        editor.window()->close();
        QVERIFY(running->cancelled);
        QCOMPARE(c.exitStatus, 0);
        QVERIFY(!QFile::exists(out));
        QVERIFY(!c.reportText().contains(QStringLiteral("saved")));
    }

    void timeLimit()
    {
        Child idle = child();
        EditorWindow resting(source(), std::nullopt, QStringLiteral("Trim"), QSize(760, 500), idle.services());
        // With no save running, the time limit is an ordinary end: 0 and an untouched report.
        resting.timeUp();
        QCOMPARE(idle.exitStatus, 0);
        QCOMPARE(idle.reportText(), QString());

        Child busy = child();
        busy.session = [](Preset) {
            auto session = std::make_unique<ScriptedSession>();
            session->types = {ContainerType::mov};
            session->hold = true;
            return session;
        };
        EditorWindow saving(source(), std::nullopt, QStringLiteral("Crop"), QSize(820, 680), busy.services());
        saving.layout(new QWidget, nullptr);
        const QString out = saving.destination(QStringLiteral("cropped"), QStringLiteral("mov"));
        saving.beginSaving();
        // The callback ignores its result and does not call done(), so the failure line and the
        // removal below are the work of timeUp().
        saving.exportAsset(source(), std::nullopt, out, ContainerType::mov, std::nullopt, {}, {}, [](bool) {});
        saving.timeUp();
        QCOMPARE(busy.exitStatus, 1);
        QVERIFY(busy.reportText().endsWith(QStringLiteral("failed\n")));
        QVERIFY(!QFile::exists(out));
    }

    // Return presses the default button; Esc cancels a save, and otherwise closes the window.
    void keys()
    {
        Child c = child();
        int pressed = 0;
        EditorWindow editor(source(), std::nullopt, QStringLiteral("Speed"), QSize(760, 540), c.services());
        editor.layout(new QWidget, EditorControls::bar({}, {EditorControls::primary(QStringLiteral("Save"), [&] { ++pressed; })}));
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(editor.window()));
        // The key goes to the window, not to the button, so the press depends on the button being
        // the default one.
        QTest::keyClick(editor.window(), Qt::Key_Return);
        QCOMPARE(pressed, 1);
        editor.beginSaving();
        QTest::keyClick(editor.window(), Qt::Key_Escape);
        QVERIFY(editor.cancelled());
        QVERIFY(!c.exitStatus);
        // No export runs here to report back, so the test ends the save itself; otherwise the next
        // Esc would still count as a cancel.
        editor.endSaving();
        QTest::keyClick(editor.window(), Qt::Key_Escape);
        QCOMPARE(c.exitStatus, 0);
        // The button is still found after the close: closing the window does not destroy its
        // widgets while the editor lives.
        QVERIFY(button(editor, QStringLiteral("Save")));
    }
};

ONDREL_TEST(EditorWindowTest)
#include "tst_editorwindow.moc"
