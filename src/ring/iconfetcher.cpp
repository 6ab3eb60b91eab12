#include "ring/iconfetcher.h"

#include "ring/iconcandidates.h"
#include "ring/logging.h"
#include "ring/sitetile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

IconFetcher::IconFetcher(IconFetchLimits limits, const std::atomic_bool *cancel)
    : m_limits(std::move(limits)), m_cancel(cancel)
{
}

std::optional<platform::HttpResponse> IconFetcher::get(platform::HttpSession &session, const QUrl &url,
                                                       platform::HttpLimits limits, const QDeadlineTimer &deadline) const
{
    const auto left = std::chrono::milliseconds(deadline.remainingTime());
    if (left <= std::chrono::milliseconds(0))
        return std::nullopt;
    limits.timeout = std::min(limits.timeout, left);
    std::optional<platform::HttpResponse> response = session.get(url, limits);
    if (!response || response->status < 200 || response->status > 299)
        return std::nullopt;
    return response;
}

bool IconFetcher::run(const QUrl &site, const QString &tilePath)
{
    // One session per fetch: no connection, cookie or cache is shared with another site's fetch.
    platform::HttpSession session(userAgent);
    session.setCancelFlag(m_cancel);
    const QDeadlineTimer deadline(m_limits.total);
    const auto stop = [&] { return (m_cancel && m_cancel->load()) || deadline.hasExpired(); };

    QList<IconCandidate> declared;
    if (const auto page = get(session, site, m_limits.page, deadline)) {
        // A character cut in two at the end of the searched part becomes a replacement character.
        const QString head = QString::fromUtf8(page->body.left(m_limits.searchedPageBytes));
        declared = RingItems::declaredIcons(head, page->finalUrl);
    }

    QList<IconCandidate> candidates = RingItems::candidatesToTry(declared, site);
    if (candidates.size() > m_limits.maxCandidates)
        candidates.resize(std::max(0, m_limits.maxCandidates));
    for (const IconCandidate &candidate : candidates) {
        if (stop())
            break;
        const auto response = get(session, candidate.url, m_limits.icon, deadline);
        if (!response)
            continue;
        const std::optional<SiteTile::Icon> icon = SiteTile::decode(response->body, stop);
        if (!icon || icon->pixelSize < m_limits.smallestIcon)
            continue;
        const std::optional<QByteArray> png = SiteTile::png(SiteTile::tile(icon->image));
        if (!png)
            continue;
        return write(*png, tilePath);
    }
    if (m_cancel && m_cancel->load())
        qCDebug(lcRing) << "icon fetch for" << site.host() << "cancelled";
    else if (deadline.hasExpired())
        qCDebug(lcRing) << "icon fetch for" << site.host() << "ran out of time";
    else
        qCDebug(lcRing) << "no usable icon found for" << site.host();
    return false;
}

bool IconFetcher::write(const QByteArray &png, const QString &tilePath)
{
    // A failure to make the folder shows up as a failed write just below.
    QDir().mkpath(QFileInfo(tilePath).absolutePath());
    // A link planted under the tile's name would make the save write wherever it points; the tile
    // replaces the link itself instead.
    if (QFileInfo(tilePath).isSymLink())
        QFile::remove(tilePath);
    // Written beside the final name and renamed over it: a reader, or a second fetch for the same host,
    // never sees half a tile.
    QSaveFile file(tilePath);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit();
    if (!written) {
        qCWarning(lcRing) << "icon tile not written:" << tilePath << file.errorString();
        file.cancelWriting();
    }
    return written;
}
