// The HTTP client on Qt Network, in a library of its own that HttpSession loads with the first request
// (platform/httpsession.h): Qt Network and what it pulls in (Kerberos, GSSAPI) are mapped only by a process that
// fetches.
#include "platform/httpclient.h"
#include "platform/httpsession.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace platform {

namespace {

// The body is taken from the reply in pieces of this size while it streams in.
constexpr qint64 readChunk = 64 * 1024;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

class NetworkClient final : public HttpClient {
public:
    explicit NetworkClient(QByteArray userAgent) : m_userAgent(std::move(userAgent))
    {
        // Nothing of one job leaks into another: a manager has no disk cache unless given one, and its cookie
        // jar dies with the session.
        m_manager.setAutoDeleteReplies(false);
    }
    std::optional<HttpResponse> get(const QUrl &url, const HttpLimits &limits, const std::atomic_bool *cancel) override;

private:
    QByteArray m_userAgent;
    QNetworkAccessManager m_manager;
};

std::optional<HttpResponse> NetworkClient::get(const QUrl &url, const HttpLimits &limits, const std::atomic_bool *cancel)
{
    // Redirects are followed here rather than by Qt: every hop's target is checked before it is asked
    // for, and the hops share one deadline. (Qt 6.4's own following also loses the body of the last hop
    // now and then, more often with a bounded read buffer.)
    const QDeadlineTimer deadline(limits.timeout);
    QUrl current = url;
    for (int hops = 0;; ++hops) {
        if (!HttpSession::isWebScheme(current) || (cancel && cancel->load()))
            return std::nullopt;

        QNetworkRequest request(current);
        request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

        std::unique_ptr<QNetworkReply> reply(m_manager.get(request));
        // Qt stops reading from the socket while this much waits unread, so what a server sends past the
        // limit stays in the network's buffers until the abort instead of piling up in memory.
        reply->setReadBufferSize(readChunk);
        QByteArray body;
        bool failed = false;
        QEventLoop loop;

        const auto abortWith = [&] {
            failed = true;
            reply->abort();
        };
        const auto drain = [&] {
            while (!failed && reply->bytesAvailable() > 0) {
                body += reply->read(readChunk);
                if (body.size() > limits.maxBodyBytes) {
                    body.clear();
                    abortWith();
                }
            }
        };

        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
            // A declared length past the limit needs no download to be refused. An encoded body's
            // declared length is that of the compressed bytes, which says nothing of the decoded size,
            // so that one is left to the running count.
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && !reply->hasRawHeader("Content-Encoding")
                && length.toLongLong() > limits.maxBodyBytes)
                abortWith();
        });
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, drain);

        // The loop looks at the time limit and the cancel flag itself, woken at least every tenth of a
        // second: while the application object is being destroyed (a quit), Qt hands no event to any
        // object, not a timer's nor the reply's, so a limit or a cancel that waited on one would never come.
        QTimer heartbeat;
        heartbeat.start(100);
        while (!reply->isFinished()) {
            if (deadline.hasExpired() || (cancel && cancel->load())) {
                abortWith();
                break;
            }
            loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
        }
        heartbeat.stop();
        // Whatever arrived together with `finished` is still in the reply's buffer.
        drain();

        if (failed || reply->error() != QNetworkReply::NoError)
            return std::nullopt;

        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = reply->rawHeader("Location");
        if (isRedirect(status) && !location.isEmpty()) {
            if (hops >= limits.maxRedirects)
                return std::nullopt;
            current = current.resolved(QUrl::fromEncoded(location));
            continue;
        }
        return HttpResponse{std::move(body), current, status};
    }
}

} // namespace

} // namespace platform

extern "C" Q_DECL_EXPORT platform::HttpClient *ondrelMakeHttpClient(const QByteArray &userAgent)
{
    return new platform::NetworkClient(userAgent);
}
