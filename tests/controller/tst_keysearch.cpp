/*
 * Checks how keys become names, commands, moves and search results, with no ring or window
 * involved. RingKeys::fromEvent turns a QKeyEvent into a RingKey, which goes to Naming::type while
 * a name is edited or to RingKeys::command otherwise; RingKeys::arrow works out where an arrow key
 * leads, and RingSearch::search ranks the apps for a query. The functions get the state they work
 * on as arguments, so the rows do not depend on each other. A _data function fills a table, and Qt
 * Test runs the function of the same name once per row.
 */
#include "controller/naming.h"
#include "controller/ringkeys.h"
#include "controller/ringsearch.h"
#include "platform/keyboardmap.h"
#include "ringfixtures.h"
#include "testrunner.h"

#include <QKeyEvent>
#include <QTest>

using namespace ringfixtures;
using RingKeys::Command;

namespace {

// The code is the RingKey's own numbering, not a Qt::Key: 36 is Return, 51 Backspace, 53 Escape.
// The three flags come in the order command, control, shift, so a shifted key has to spell out the
// two before it.
RingKey key(int code, const QString &characters = {}, bool command = false, bool control = false, bool shift = false)
{
    return RingKey{code, characters, command, control, shift};
}

// An installed app as search reads it (words and initials of ASCII names are enough here).
AppSearch::Candidate installed(const QString &name, const QString &path = {})
{
    AppSearch::Candidate candidate;
    candidate.url = QUrl::fromLocalFile(path.isEmpty() ? appPath(name) : path);
    candidate.name = name;
    candidate.folded = AppSearch::fold(name);
    // Kate Helper gives the words kate and helper and the initials kh, which the ranking test
    // searches for. Empty parts are skipped, so punctuation at either end adds no blank word.
    for (const QString &word : candidate.folded.split(QRegularExpression("[^\\w]+"), Qt::SkipEmptyParts)) {
        candidate.words << word;
        candidate.initials += word.left(1);
    }
    return candidate;
}

// Writes results as "ring 1, other 0", so a row can state order and kind in one string; no results
// give an empty string. For an other, the index counts within the extras, not among the
// candidates.
QString describe(const QList<RingSearch::Found> &found)
{
    QStringList list;
    for (const RingSearch::Found &each : found)
        list << (each.kind == RingSearch::Found::Kind::ring ? "ring " : "other ") + QString::number(each.index);
    return list.join(", ");
}

} // namespace

class KeySearchTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void naming_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<RingKey>("key");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("after");
        using K = Naming::Outcome::Kind;
        const QString long39(39, 'x');
        QTest::newRow("a letter") << "Wor" << key(40, "k") << int(K::edited) << "Work";
        QTest::newRow("Return trims spaces and tabs") << " \tWork  " << key(36) << int(K::accepted) << "Work";
        QTest::newRow("keypad Enter") << "Work" << key(76) << int(K::accepted) << "Work";
        // Trimming would leave nothing, so Return is refused and the text comes back as it was,
        // blanks included.
        QTest::newRow("Return on a blank name") << "  \t" << key(36) << int(K::refused) << "  \t";
        // Delete here is code 51, the key that erases backwards; the forward one is 117 in the
        // next table.
        QTest::newRow("Delete") << "Work" << key(51) << int(K::edited) << "Wor";
        // The emoji is two UTF-16 units; taking off one would leave half a surrogate pair.
        QTest::newRow("Delete a whole emoji") << "A😀" << key(51) << int(K::edited) << "A";
        QTest::newRow("Delete on nothing") << "" << key(51) << int(K::ignored) << "";
        QTest::newRow("Escape") << "Work" << key(53) << int(K::cancelled) << "";
        QTest::newRow("Command held") << "Wor" << key(40, "k", true) << int(K::ignored) << "Wor";
        QTest::newRow("Control held") << "Wor" << key(40, "k", false, true) << int(K::ignored) << "Wor";
        QTest::newRow("control character") << "Wor" << key(48, "\t") << int(K::ignored) << "Wor";
        QTest::newRow("no characters") << "Wor" << key(122) << int(K::ignored) << "Wor";
        QTest::newRow("the 40th character") << long39 << key(0, "a") << int(K::edited) << long39 + "a";
        // Only the part that fits is taken: the a makes 40 and the b is dropped, and the outcome
        // still counts as an edit.
        QTest::newRow("a key typing two at 39 stops at 40") << long39 << key(0, "ab") << int(K::edited) << long39 + "a";
        QTest::newRow("nothing past 40") << long39 + "a" << key(0, "b") << int(K::ignored) << long39 + "a";
    }
    void naming()
    {
        QFETCH(QString, text);
        QFETCH(RingKey, key);
        QFETCH(int, kind);
        QFETCH(QString, after);
        const Naming::Outcome outcome = Naming::type(text, key);
        QCOMPARE(int(outcome.kind), kind);
        QCOMPARE(outcome.text, after);
        // The length is counted in code points, so an emoji counts as one. A refused name is let
        // off because its text is handed back unchanged.
        QVERIFY(outcome.text.toUcs4().size() <= Naming::maxLength || outcome.kind == Naming::Outcome::Kind::refused);
    }

    // The prompt edits as a text field does: the old name starts selected and typing replaces it; the
    // arrows, Home and End move, with Shift they select; Ctrl works on words and Ctrl+A selects all.
    void namingEditsLikeATextField_data()
    {
        using Naming::Field;
        QTest::addColumn<QString>("text");
        // caret and anchor are the two ends of the selection, counted in UTF-16 units; equal
        // values mean nothing is selected.
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<RingKey>("key");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caretAfter");
        QTest::addColumn<int>("anchorAfter");
        const int left = 123, right = 124, home = 115, end = 119, forwardDelete = 117, backspace = 51;
        // All nine characters are selected, from anchor 0 to caret 9, so the T replaces them and
        // the caret ends behind it with no selection.
        QTest::newRow("typing replaces the selected old name") << "Work Apps" << 9 << 0 << key(17, "T", false, false, true)
                                                               << "T" << 1 << 1;
        QTest::newRow("a capital stays one") << "Work" << 4 << 4 << key(0, "A", false, false, true) << "WorkA" << 5 << 5;
        QTest::newRow("Ctrl+A selects all") << "Work Apps" << 3 << 3 << key(0, "a", false, true) << "Work Apps" << 9 << 0;
        QTest::newRow("Backspace removes the selection") << "Work Apps" << 9 << 5 << key(backspace) << "Work " << 5 << 5;
        QTest::newRow("Ctrl+Backspace removes a word") << "Work Apps" << 9 << 9 << key(backspace, {}, false, true) << "Work " << 5 << 5;
        QTest::newRow("Delete removes the next character") << "Work" << 0 << 0 << key(forwardDelete) << "ork" << 0 << 0;
        QTest::newRow("Delete at the end") << "Work" << 4 << 4 << key(forwardDelete) << "Work" << 4 << 4;
        QTest::newRow("Left") << "Work" << 4 << 4 << key(left) << "Work" << 3 << 3;
        // With a selection the arrow only drops it and does not step further: the caret goes to 5,
        // not 8.
        QTest::newRow("Left leaves a selection at its start") << "Work Apps" << 9 << 5 << key(left) << "Work Apps" << 5 << 5;
        // The caret is at 0 and the anchor at 9 here, so the end is the larger of the two and not
        // simply the caret.
        QTest::newRow("Right leaves a selection at its end") << "Work Apps" << 0 << 9 << key(right) << "Work Apps" << 9 << 9;
        QTest::newRow("Shift+Left selects") << "Work" << 4 << 4 << key(left, {}, false, false, true) << "Work" << 3 << 4;
        QTest::newRow("Ctrl+Left goes to the word's start") << "Work Apps" << 9 << 9 << key(left, {}, false, true) << "Work Apps" << 5 << 5;
        // Right stops at 4, before the space, and not at the next word; Ctrl+Left in the row above
        // stops at 5, where Apps begins.
        QTest::newRow("Ctrl+Right goes to the word's end") << "Work Apps" << 0 << 0 << key(right, {}, false, true) << "Work Apps" << 4 << 4;
        QTest::newRow("Home") << "Work" << 2 << 2 << key(home) << "Work" << 0 << 0;
        QTest::newRow("Shift+End selects to the end") << "Work" << 1 << 1 << key(end, {}, false, false, true) << "Work" << 4 << 1;
        QTest::newRow("typing in the middle") << "Wrk" << 1 << 1 << key(31, "o") << "Work" << 2 << 2;
        // The caret goes from 3 to 1 in one step, since 2 would be inside the surrogate pair.
        QTest::newRow("an emoji moves as one") << "A😀" << 3 << 3 << key(left) << "A😀" << 1 << 1;
        QTest::newRow("Super+Left does nothing") << "Work" << 4 << 4 << key(left, {}, true) << "Work" << 4 << 4;
    }
    void namingEditsLikeATextField()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, anchor);
        QFETCH(RingKey, key);
        QFETCH(QString, after);
        QFETCH(int, caretAfter);
        QFETCH(int, anchorAfter);
        const Naming::Outcome outcome = Naming::type(Naming::Field{text, caret, anchor}, key);
        QCOMPARE(outcome.field.text, after);
        QCOMPARE(int(outcome.field.caret), caretAfter);
        QCOMPARE(int(outcome.field.anchor), anchorAfter);
        // The kind is worked out from the row. Moving the caret counts as an edit even when the
        // text is the same, and a key with no effect, such as Delete at the end, must be reported
        // as ignored.
        const bool changed = after != text || caretAfter != caret || anchorAfter != anchor;
        QCOMPARE(int(outcome.kind), int(changed ? Naming::Outcome::Kind::edited : Naming::Outcome::Kind::ignored));
    }

    void commands_data()
    {
        QTest::addColumn<RingKey>("key");
        QTest::addColumn<bool>("searching");
        QTest::addColumn<bool>("dragging");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("typed");
        using K = Command::Kind;
        QTest::newRow("Return") << key(36) << false << false << "" << int(K::commit) << 0 << "";
        QTest::newRow("Command-comma") << key(43, ",", true) << true << false << "ab" << int(K::openSettings) << 0 << "";
        QTest::newRow("comma alone is no search character") << key(43, ",") << false << false << "" << int(K::ignore) << 0 << "";
        QTest::newRow("Tab while searching") << key(48) << true << false << "a" << int(K::step) << 1 << "";
        QTest::newRow("Shift-Tab while searching") << key(48, {}, false, false, true) << true << false << "a" << int(K::step) << -1 << "";
        QTest::newRow("Tab otherwise") << key(48) << false << false << "" << int(K::ignore) << 0 << "";
        QTest::newRow("Delete while searching") << key(51) << true << false << "a" << int(K::deleteBack) << 0 << "";
        // Escape undoes one layer at a time: it ends a search if there is one, closes the ring
        // otherwise, and during a drag only cancels the drag.
        QTest::newRow("Escape while searching") << key(53) << true << false << "a" << int(K::endSearch) << 0 << "";
        QTest::newRow("Escape") << key(53) << false << false << "" << int(K::close) << 0 << "";
        QTest::newRow("Down while searching") << key(125) << true << false << "a" << int(K::step) << 1 << "";
        QTest::newRow("Up while searching") << key(126) << true << false << "a" << int(K::step) << -1 << "";
        QTest::newRow("Left") << key(123) << false << false << "" << int(K::arrow) << 0 << "";
        QTest::newRow("Control-comma") << key(43, ",", false, true) << false << false << "" << int(K::openSettings) << 0 << "";
        QTest::newRow("a capital stays one") << key(0, "A") << false << false << "" << int(K::type) << 0 << "A";
        QTest::newRow("a dash starts a search") << key(27, "-") << false << false << "" << int(K::type) << 0 << "-";
        QTest::newRow("a dot starts a search") << key(47, ".") << false << false << "" << int(K::type) << 0 << ".";
        QTest::newRow("a space starts none") << key(49, " ") << false << false << "" << int(K::ignore) << 0 << "";
        // A space counts only once something has been typed, so a query can hold several words but
        // cannot begin with a blank.
        QTest::newRow("a space inside a query") << key(49, " ") << true << false << "te" << int(K::type) << 0 << " ";
        QTest::newRow("Control-letter") << key(0, "a", false, true) << false << false << "" << int(K::ignore) << 0 << "";
        QTest::newRow("a slash") << key(44, "/") << false << false << "" << int(K::ignore) << 0 << "";
        QTest::newRow("Escape while dragging") << key(53) << false << true << "" << int(K::cancelDrag) << 0 << "";
        QTest::newRow("Return while dragging") << key(36) << false << true << "" << int(K::ignore) << 0 << "";
    }
    void commands()
    {
        QFETCH(RingKey, key);
        QFETCH(bool, searching);
        QFETCH(bool, dragging);
        QFETCH(QString, query);
        QFETCH(int, kind);
        QFETCH(int, step);
        QFETCH(QString, typed);
        const Command command = RingKeys::command(key, searching, dragging, query);
        QCOMPARE(int(command.kind), kind);
        QCOMPARE(command.step, step);
        QCOMPARE(command.typed, typed);
    }

    // Option held: the key types what it types with no modifier.
    void keyFromEvent()
    {
        const platform::KeyboardMap map = platform::KeyboardMap::standard();
        // The scan code 38 is looked up in the map and gives key code 0. The characters come from
        // the map too, so the event's å gives way to a plain a.
        const QKeyEvent optionA(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier, 38, 0, 0, QStringLiteral("å"));
        const RingKey a = RingKeys::fromEvent(optionA, map);
        QCOMPARE(a.keyCode, 0);
        QCOMPARE(a.characters, QStringLiteral("a"));
        // This constructor sets no scan code, so the key code has to come from Qt::Key_Return. The
        // carriage return in the text must not be left over as a character to type.
        const QKeyEvent synthetic(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCOMPARE(RingKeys::fromEvent(synthetic, map).keyCode, RingKeys::returnKey);
        QVERIFY(RingKeys::fromEvent(synthetic, map).characters.isEmpty());
        // Shift counts, and so does Caps Lock, which shows only in the event's text.
        const QKeyEvent shiftA(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, 38, 0, 0, QStringLiteral("A"));
        QCOMPARE(RingKeys::fromEvent(shiftA, map).characters, QStringLiteral("A"));
        const QKeyEvent shiftOne(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, 10, 0, 0, QStringLiteral("!"));
        QCOMPARE(RingKeys::fromEvent(shiftOne, map).characters, QStringLiteral("!"));
        // No modifier tells of Caps Lock, so here the capital in the event's text has to win over
        // the map's a.
        const QKeyEvent capsLockA(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0, QStringLiteral("A"));
        QCOMPARE(RingKeys::fromEvent(capsLockA, map).characters, QStringLiteral("A"));
        // Option is taken out and Shift is kept, which gives A and not Å.
        const QKeyEvent shiftOptionA(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier | Qt::AltModifier, 38, 0, 0, QStringLiteral("Å"));
        QCOMPARE(RingKeys::fromEvent(shiftOptionA, map).characters, QStringLiteral("A"));
        const QKeyEvent superComma(QEvent::KeyPress, Qt::Key_Comma, Qt::MetaModifier, QStringLiteral(","));
        QCOMPARE(int(RingKeys::command(RingKeys::fromEvent(superComma, map), false, false, {}).kind), int(Command::Kind::openSettings));
    }

    void wrapping()
    {
        QCOMPARE(RingKeys::wrapped(4, 1, 5), 0);
        // A plain remainder would stay at -1 here, since C++ keeps the sign; the result must be 4.
        QCOMPARE(RingKeys::wrapped(0, -1, 5), 4);
        QCOMPARE(RingKeys::wrapped(2, 1, 5), 3);
    }

    void arrows_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("slot"); // -1: nothing selected
        QTest::addColumn<int>("chip"); // -1: the slot
        QTest::addColumn<bool>("column");
        QTest::addColumn<QString>("expected"); // "nothing", or "slot[/chip] flags"
        // 5 slots; start slot 3; chips in key order 2, 0, 1.
        QTest::newRow("Down with nothing") << 125 << -1 << -1 << false << "nothing";
        QTest::newRow("Left with nothing: the start slot") << 123 << -1 << -1 << false << "3 collapse";
        QTest::newRow("Up with nothing fans out") << 126 << -1 << -1 << false << "3 collapse fan";
        QTest::newRow("Right wraps") << 124 << 4 << -1 << false << "0 collapse nokeyfan";
        QTest::newRow("Left wraps") << 123 << 0 << -1 << false << "4 collapse nokeyfan";
        QTest::newRow("Down stays, folded") << 125 << 2 << -1 << false << "2 collapse nokeyfan";
        QTest::newRow("Up fans out") << 126 << 2 << -1 << false << "2 fan";
        // The chips are walked in key order 2, 0, 1 and not by number, so the one below chip 2 is
        // chip 0.
        QTest::newRow("column: Down") << 125 << 1 << 2 << true << "1/0";
        // A column has ends: chip 2 is first and chip 1 last, and going past either does nothing.
        // The arc rows further down wrap instead, from 1 to 2 and from 2 to 1.
        QTest::newRow("column: Up at the top") << 126 << 1 << 2 << true << "nothing";
        QTest::newRow("column: Down at the bottom") << 125 << 1 << 1 << true << "nothing";
        QTest::newRow("column: Left leaves") << 123 << 1 << 0 << true << "1 collapse nokeyfan";
        QTest::newRow("arc: Right wraps") << 124 << 1 << 1 << false << "1/2";
        QTest::newRow("arc: Left wraps") << 123 << 1 << 2 << false << "1/1";
        QTest::newRow("arc: Down leaves") << 125 << 1 << 0 << false << "1 collapse nokeyfan";
        QTest::newRow("arc: Up does nothing") << 126 << 1 << 0 << false << "nothing";
        // Chip 7 is not in the key order, so there is no place to move from and the key must do
        // nothing.
        QTest::newRow("chip not shown") << 124 << 1 << 7 << false << "nothing";
    }
    void arrows()
    {
        QFETCH(int, key);
        QFETCH(int, slot);
        QFETCH(int, chip);
        QFETCH(bool, column);
        QFETCH(QString, expected);
        // The table writes -1 for an absent slot or chip because its columns hold plain ints;
        // arrow takes an empty optional instead.
        const RingKeys::ArrowMove move = RingKeys::arrow(key, 5, slot < 0 ? std::nullopt : std::optional(slot),
                                                         chip < 0 ? std::nullopt : std::optional(chip), 3, {2, 0, 1}, column);
        QString got = QStringLiteral("nothing");
        if (move.acts) {
            got = QString::number(move.slot) + (move.chip ? "/" + QString::number(*move.chip) : QString());
            if (move.collapse)
                got += " collapse";
            if (move.fanOut)
                got += " fan";
            if (move.clearKeyFan)
                got += " nokeyfan";
        }
        QCOMPARE(got, expected);
    }

    // For te, names with a word that starts with it come before those that only contain it: Text,
    // Terminal, Te and Tetris, then Kate, Notes and Kate Helper. Inside a group the ring's apps go
    // first, and among those the shorter name leads. Te equals the query and still comes after the
    // ring's Text and Terminal.
    void ranking_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("found");
        QTest::addColumn<int>("extras");
        // Ring: 0 "Terminal", 1 "Text", 2 overflow "2 more apps", 3 "Notes", 4 "Kate".
        // Installed: "Terminal" at the ring's path, "Tetris", "Te", "Kate Helper", "Mail".
        QTest::newRow("ring first on equal scores, shorter first") << "te" << "ring 1, ring 0, other 0, other 1, ring 4, ring 3, other 2" << 3;
        QTest::newRow("initials") << "kh" << "other 0" << 1;
        QTest::newRow("no match") << "zz" << "" << 0;
        QTest::newRow("the overflow slot is no result") << "more" << "" << 0;
    }
    void ranking()
    {
        QFETCH(QString, query);
        QFETCH(QString, found);
        QFETCH(int, extras);
        // The overflow entry takes up slot 2, so Notes is found as ring 3 and Kate as ring 4.
        const QList<RingApp> apps{app("Terminal"), app("Text"), more(2), app("Notes"), app("Kate")};
        // Terminal has the ring's own path, so it is not offered a second time: te matches four
        // installed names but gives three extras.
        const std::vector<AppSearch::Candidate> candidates{installed("Terminal", appPath("Terminal")), installed("Tetris"),
                                                           installed("Te"), installed("Kate Helper"), installed("Mail")};
        const RingSearch::Result result = RingSearch::search(apps, candidates, query);
        QCOMPARE(describe(result.found), found);
        QCOMPARE(result.extras.size(), extras);
        // Dimming must be the exact opposite of being found, slot by slot. With zz all five slots
        // are dimmed, and the overflow slot is dimmed in these rows whatever the query.
        for (int slot = 0; slot < apps.size(); ++slot) {
            const bool matched = result.found.contains(RingSearch::Found{RingSearch::Found::Kind::ring, slot});
            QCOMPARE(result.dimmed.contains(slot), !matched);
        }
    }

    void atMostEightInstalled()
    {
        std::vector<AppSearch::Candidate> candidates;
        // The second argument repeats the x, so the twelve names run from one x to twelve and no
        // two are equally long.
        for (int i = 0; i < 12; ++i)
            candidates.push_back(installed(QStringLiteral("Tool %1").arg(QString(i + 1, 'x'))));
        const RingSearch::Result result = RingSearch::search({app("Mail")}, candidates, "tool");
        QCOMPARE(result.extras.size(), 8);
        QCOMPARE(result.extras.first().name, QStringLiteral("Tool x")); // shortest first
        QCOMPARE(result.found.size(), 8);
    }
};

ONDREL_TEST(KeySearchTest)
#include "tst_keysearch.moc"
