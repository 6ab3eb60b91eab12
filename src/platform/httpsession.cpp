#include "platform/httpsession.h"

#include "platform/httpclient.h"
#include "platform/ondemandlibrary.h"

namespace platform {

namespace {

// Loaded once, at the first session, and kept: Qt Network's threads and globals outlive one fetch.
MakeHttpClient maker()
{
#ifdef ONDREL_HTTP_LIBRARY_BUILT
    const QString built = QStringLiteral(ONDREL_HTTP_LIBRARY_BUILT);
#else
    const QString built;
#endif
    static const auto make = reinterpret_cast<MakeHttpClient>(
        onDemandEntry(QStringLiteral("libondrel_http.so"), built, makeHttpClientSymbol, "HTTP client"));
    return make;
}

} // namespace

HttpSession::HttpSession(QByteArray userAgent)
{
    if (const MakeHttpClient make = maker())
        m_client.reset(make(userAgent));
}

HttpSession::~HttpSession() = default;

std::optional<HttpResponse> HttpSession::get(const QUrl &url, const HttpLimits &limits)
{
    if (!m_client)
        return std::nullopt;
    return m_client->get(url, limits, m_cancel);
}

} // namespace platform
