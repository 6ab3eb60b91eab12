#include "controller/naming.h"

#include "platform/keycodes.h"

namespace Naming {

namespace {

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

} // namespace

Outcome type(const QString &text, const RingKey &key)
{
    using Kind = Outcome::Kind;
    switch (key.keyCode) {
    case RingKeys::returnKey:
    case RingKeys::keypadEnter: {
        const QString name = trimmed(text);
        return name.isEmpty() ? Outcome{Kind::refused, text} : Outcome{Kind::accepted, name};
    }
    case RingKeys::deleteKey: {
        if (text.isEmpty())
            return {Kind::ignored, text};
        QList<uint> characters = text.toUcs4();
        characters.removeLast();
        return {Kind::edited, QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), characters.size())};
    }
    case RingKeys::escape:
        return {Kind::cancelled, {}};
    default:
        break;
    }
    if (key.command || key.control || key.characters.isEmpty())
        return {Kind::ignored, text};
    const QList<uint> typed = key.characters.toUcs4();
    for (uint c : typed)
        if (QChar::category(char32_t(c)) == QChar::Other_Control)
            return {Kind::ignored, text};
    QList<uint> characters = text.toUcs4();
    // A key may type several characters at once: take only as many as still fit.
    for (uint c : typed) {
        if (characters.size() >= maxLength)
            break;
        characters << c;
    }
    if (characters.size() == text.toUcs4().size())
        return {Kind::ignored, text};
    return {Kind::edited, QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), characters.size())};
}

} // namespace Naming
