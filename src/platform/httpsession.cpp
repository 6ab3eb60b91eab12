#include "platform/httpsession.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace platform {

namespace {
// Small reads keep memory flat while the body streams in; Qt stops reading from the socket while its own
// buffer is full, so a body we abort never piles up behind us.
constexpr qint64 readChunk = 64 * 1024;
} // namespace

HttpSession::HttpSession(QByteArray userAgent)
    : m_userAgent(std::move(userAgent)), m_manager(std::make_unique<QNetworkAccessManager>())
{
    // Nothing of one job may leak into another: no cache on disk (a manager has none unless given one) and
    // a cookie jar that dies with the session.
    m_manager->setAutoDeleteReplies(false);
}

HttpSession::~HttpSession() = default;

bool HttpSession::isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

std::optional<HttpResponse> HttpSession::get(const QUrl &url, const HttpLimits &limits)
{
    if (!isWebScheme(url) || (m_cancel && m_cancel->load()))
        return std::nullopt;

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    // Each hop is looked at before it is followed (see `redirected` below).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits.maxRedirects);

    std::unique_ptr<QNetworkReply> reply(m_manager->get(request));
    reply->setReadBufferSize(readChunk);

    QByteArray body;
    bool failed = false;
    QEventLoop loop;

    const auto abortWith = [&] {
        failed = true;
        reply->abort();
    };

    QObject::connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl &target) {
        const QUrl absolute = reply->url().resolved(target);
        if (isWebScheme(absolute))
            Q_EMIT reply->redirectAllowed();
        else
            abortWith();
    });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        // A declared length past the limit needs no download to be refused. An encoded body's declared
        // length is that of the compressed bytes, which says nothing about the decoded size, so it is
        // left to the running count below.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && !reply->hasRawHeader("Content-Encoding") && length.toLongLong() > limits.maxBodyBytes)
            abortWith();
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        while (!failed && reply->bytesAvailable() > 0) {
            body += reply->read(readChunk);
            if (body.size() > limits.maxBodyBytes) {
                abortWith();
                body.clear();
            }
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, abortWith);
    deadline.start(limits.timeout);

    QTimer cancelPoll;
    if (m_cancel) {
        QObject::connect(&cancelPoll, &QTimer::timeout, &loop, [&] {
            if (m_cancel->load())
                abortWith();
        });
        cancelPoll.start(100);
    }

    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();
    cancelPoll.stop();

    if (failed || reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    // Whatever arrived together with `finished` is still in the reply's buffer.
    while (reply->bytesAvailable() > 0) {
        body += reply->read(readChunk);
        if (body.size() > limits.maxBodyBytes)
            return std::nullopt;
    }

    HttpResponse response;
    response.body = std::move(body);
    response.finalUrl = reply->url().isValid() ? reply->url() : url;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return response;
}

} // namespace platform
