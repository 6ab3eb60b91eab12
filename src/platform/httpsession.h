#pragma once

#include <QByteArray>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace platform {

class HttpClient;

// Bounds of one request. The time limit covers the whole request, redirects and body included, so a
// server that trickles its body byte by byte cannot hold a request open past it.
struct HttpLimits {
    qint64 maxBodyBytes = 1'000'000;
    std::chrono::milliseconds timeout{8000};
    int maxRedirects = 10;
};

struct HttpResponse {
    QByteArray body;
    QUrl finalUrl; // the URL after redirects
    int status = 0;
};

// A short-lived HTTP client for one job: its own connections, cookies and no disk cache, gone with the
// object. Only http and https are spoken, on every hop of a redirect too.
//
// get() blocks its caller while it runs a local event loop, so it belongs on a worker thread; the session
// must be made, used and destroyed on one thread. The client itself, on Qt Network, is a library of its own
// (httpclient.cpp) loaded with the first session, so that a process maps Qt Network only once it fetches;
// without it every get fails (logged once).
class HttpSession final {
public:
    explicit HttpSession(QByteArray userAgent);
    ~HttpSession();
    HttpSession(const HttpSession &) = delete;
    HttpSession &operator=(const HttpSession &) = delete;

    // GET `url`. Fails (nothing) when the URL or a redirect target is not http(s), after more redirects
    // than allowed, on any network error or error status (4xx, 5xx), when the time limit passes, or when
    // the (decoded) body grows past maxBodyBytes: the body is counted while it streams in and the transfer
    // is aborted at once, so an endless or oversized body never sits in memory whole.
    [[nodiscard]] std::optional<HttpResponse> get(const QUrl &url, const HttpLimits &limits);

    // A flag another thread may raise (the application quitting): a running request is aborted within a
    // tenth of a second and fails. The flag must outlive the session.
    void setCancelFlag(const std::atomic_bool *flag) { m_cancel = flag; }

    // Whether a URL is one this session speaks to: http or https with a host.
    static bool isWebScheme(const QUrl &url)
    {
        const QString scheme = url.scheme().toLower();
        return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            && !url.host().isEmpty();
    }

private:
    QByteArray m_userAgent;
    const std::atomic_bool *m_cancel = nullptr;
    std::unique_ptr<HttpClient> m_client;
};

} // namespace platform
