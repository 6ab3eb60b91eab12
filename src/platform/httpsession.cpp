#include "platform/httpsession.h"

#include "platform/executables.h"
#include "platform/httpclient.h"
#include "platform/logging.h"

#include <QFileInfo>
#include <QLibrary>

namespace platform {

namespace {

// The library file: beside the program or in the install's libexec folder, as the executables are; in the
// build tree, where it was built.
QString libraryFile()
{
    const QString found = roleExecutable(QStringLiteral("libondrel_http.so"));
#ifdef ONDREL_HTTP_LIBRARY_BUILT
    if (!QFileInfo(found).isFile())
        return QStringLiteral(ONDREL_HTTP_LIBRARY_BUILT);
#endif
    return found;
}

// Loaded once, at the first session, and kept: Qt Network's threads and globals outlive one fetch.
MakeHttpClient maker()
{
    static const MakeHttpClient make = [] {
        QLibrary library(libraryFile());
        const auto made = reinterpret_cast<MakeHttpClient>(library.resolve(makeHttpClientSymbol));
        if (!made)
            qCWarning(lcPlatform) << "no HTTP client: " << library.errorString();
        return made;
    }();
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
