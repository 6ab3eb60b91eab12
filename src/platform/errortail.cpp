#include "platform/errortail.h"

namespace platform {

void ErrorTail::append(const QByteArray &bytes)
{
    m_bytes += bytes;
    if (m_bytes.size() > maxBytes) {
        // Cut at a line's start where there is one, so the first line kept is whole.
        const qsizetype from = m_bytes.size() - maxBytes;
        const qsizetype feed = m_bytes.indexOf('\n', from - 1);
        m_bytes.remove(0, feed >= 0 && feed + 1 < m_bytes.size() ? feed + 1 : from);
    }
    // Lines past the count go too; the last, unfinished one is kept.
    qsizetype feeds = m_bytes.count('\n');
    if (m_bytes.endsWith('\n'))
        --feeds;
    while (feeds >= maxLines) {
        m_bytes.remove(0, m_bytes.indexOf('\n') + 1);
        --feeds;
    }
}

QStringList ErrorTail::lines() const
{
    QStringList result;
    for (const QByteArray &line : m_bytes.split('\n'))
        if (!line.trimmed().isEmpty())
            result << QString::fromUtf8(line).trimmed();
    return result;
}

} // namespace platform
