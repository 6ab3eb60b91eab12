#pragma once

#include "platform/httpsession.h"

#include <QDeadlineTimer>
#include <QString>
#include <QUrl>

#include <atomic>
#include <optional>

// The bounds of one website-icon fetch.
struct IconFetchLimits {
    platform::HttpLimits page{3'000'000, std::chrono::seconds(8)};
    // Only the head of a page is searched for icon links.
    qsizetype searchedPageBytes = 400'000;
    platform::HttpLimits icon{1'000'000, std::chrono::seconds(8)};
    // Icons smaller than this on their longer side make a blurry tile and are passed over.
    int smallestIcon = 96;
    // The whole fetch, page and icons and their decoding, whatever the page declares; each request's own
    // limit is cut to what is left of it.
    std::chrono::milliseconds total{20000};
    // Icon candidates tried at most, largest first.
    int maxCandidates = 6;
};

// The work of one website-icon fetch, done on a worker thread: load the site's page, try its declared
// icons and the touch-icon path largest first (a few of them), and save the first good one as a tile at
// `tilePath`, all within the fetch's total time limit.
class IconFetcher final {
public:
    inline static const QByteArray userAgent = "Mozilla/5.0 (Macintosh) Ondrel";

    IconFetcher(IconFetchLimits limits, const std::atomic_bool *cancel);

    // Whether a tile was saved at `tilePath` (replacing what was there, atomically). Blocks for the
    // network; a failed write ends the fetch at once, as trying further icons could not help.
    bool run(const QUrl &site, const QString &tilePath);

private:
    // A 2xx response of at most the limit's size within the limit's time and what is left of the
    // fetch's, or nothing.
    std::optional<platform::HttpResponse> get(platform::HttpSession &session, const QUrl &url,
                                              platform::HttpLimits limits, const QDeadlineTimer &deadline) const;
    static bool write(const QByteArray &png, const QString &tilePath);

    IconFetchLimits m_limits;
    const std::atomic_bool *m_cancel;
};
