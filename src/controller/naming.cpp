#include "controller/naming.h"

#include "platform/keycodes.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace Naming {

namespace {

// The virtual key codes of the editing keys besides those of RingKeys.
constexpr int homeKey = 115;
constexpr int endKey = 119;
constexpr int forwardDeleteKey = 117;
constexpr int letterAKey = 0;

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text.at(begin)))
        ++begin;
    while (end > begin && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// The next position from `at` toward `forward`, by characters as the reader sees them, or by words.
qsizetype step(const QString &text, qsizetype at, bool forward, bool byWord)
{
    QTextBoundaryFinder finder(byWord ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(at);
    while (true) {
        const qsizetype next = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        if (next < 0)
            return forward ? text.size() : 0;
        // A word move lands at the start of a word going back and at the end of one going on; it passes
        // the spaces between words.
        if (!byWord)
            return next;
        const QTextBoundaryFinder::BoundaryReasons reasons = finder.boundaryReasons();
        if (forward ? reasons.testFlag(QTextBoundaryFinder::EndOfItem) : reasons.testFlag(QTextBoundaryFinder::StartOfItem))
            return next;
        if (next == 0 || next == text.size())
            return next;
    }
}

qsizetype characterCount(const QString &text)
{
    return text.toUcs4().size();
}

Outcome edited(const Field &before, Field after)
{
    if (after == before)
        return {Outcome::Kind::ignored, before.text, before};
    return {Outcome::Kind::edited, after.text, std::move(after)};
}

// The field with the selection (or, without one, the span from the caret to `to`) removed.
Field removed(const Field &f, qsizetype to)
{
    const qsizetype from = f.hasSelection() ? std::min(f.caret, f.anchor) : std::min(f.caret, to);
    const qsizetype until = f.hasSelection() ? std::max(f.caret, f.anchor) : std::max(f.caret, to);
    Field out = f;
    out.text.remove(from, until - from);
    out.caret = out.anchor = from;
    return out;
}

} // namespace

Outcome type(const Field &field, const RingKey &key)
{
    using Kind = Outcome::Kind;
    Field f = field;
    f.caret = std::clamp<qsizetype>(f.caret, 0, f.text.size());
    f.anchor = std::clamp<qsizetype>(f.anchor, 0, f.text.size());
    const bool byWord = key.control;
    switch (key.keyCode) {
    case RingKeys::returnKey:
    case RingKeys::keypadEnter: {
        const QString name = trimmed(f.text);
        return name.isEmpty() ? Outcome{Kind::refused, f.text, f} : Outcome{Kind::accepted, name, f};
    }
    case RingKeys::escape:
        return {Kind::cancelled, {}, f};
    case RingKeys::deleteKey:
        if (key.command)
            return {Kind::ignored, f.text, f};
        return edited(field, removed(f, step(f.text, f.caret, false, byWord)));
    case forwardDeleteKey:
        if (key.command)
            return {Kind::ignored, f.text, f};
        return edited(field, removed(f, step(f.text, f.caret, true, byWord)));
    case RingKeys::left:
    case RingKeys::right:
    case homeKey:
    case endKey: {
        if (key.command)
            return {Kind::ignored, f.text, f};
        const bool forward = key.keyCode == RingKeys::right || key.keyCode == endKey;
        qsizetype to = 0;
        if (key.keyCode == homeKey || key.keyCode == endKey)
            to = forward ? f.text.size() : 0;
        else if (f.hasSelection() && !key.shift)
            to = forward ? std::max(f.caret, f.anchor) : std::min(f.caret, f.anchor); // the selection's edge
        else
            to = step(f.text, f.caret, forward, byWord);
        Field moved = f;
        moved.caret = to;
        if (!key.shift)
            moved.anchor = to;
        return edited(field, moved);
    }
    default:
        break;
    }
    if (key.control && key.keyCode == letterAKey && !key.command)
        return edited(field, Field::allSelected(f.text));
    if (key.command || key.control || key.characters.isEmpty())
        return {Kind::ignored, f.text, f};
    const QList<uint> typed = key.characters.toUcs4();
    for (uint c : typed)
        if (QChar::category(char32_t(c)) == QChar::Other_Control)
            return {Kind::ignored, f.text, f};
    // Typing replaces the selection. A key may type several characters at once: take only as many as
    // still fit.
    Field out = f.hasSelection() ? removed(f, f.caret) : f;
    const qsizetype room = maxLength - characterCount(out.text);
    QList<uint> taken = typed.mid(0, std::max<qsizetype>(0, room));
    if (taken.isEmpty())
        return {Kind::ignored, f.text, f};
    const QString insert = QString::fromUcs4(reinterpret_cast<const char32_t *>(taken.constData()), taken.size());
    out.text.insert(out.caret, insert);
    out.caret = out.anchor = out.caret + insert.size();
    return edited(field, out);
}

} // namespace Naming
