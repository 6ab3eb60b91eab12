#pragma once

#include "platform/httpsession.h"

#include <atomic>
#include <optional>

namespace platform {

// What the HTTP library (httpclient.cpp, loaded by HttpSession with the first session) does for one session.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual std::optional<HttpResponse> get(const QUrl &url, const HttpLimits &limits, const std::atomic_bool *cancel) = 0;
};

// The library's one entry: a client of its own for a session, made and used on the session's thread.
using MakeHttpClient = HttpClient *(*)(const QByteArray &userAgent);
inline constexpr char makeHttpClientSymbol[] = "ondrelMakeHttpClient";

} // namespace platform
