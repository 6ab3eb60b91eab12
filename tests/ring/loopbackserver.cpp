/*
 * Accepts local connections, reads one request head from each and answers it from a table of
 * routes, recording the request on the way. A new connection goes to serve, which collects bytes
 * until the blank line and hands the matching response to respond. Bodies of known extent are
 * written at once or in timed pieces and then closed; streaming bodies go through pump, which adds
 * to a byte total shared by all connections. Everything is driven by socket and timer signals, so
 * nothing moves unless the owning thread's event loop runs.
 */
#include "loopbackserver.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {
// A stream the client never stops stays bounded, so a failing test ends instead of filling memory.
constexpr qint64 streamCap = 64 * 1024 * 1024;
// Serves both as the least size of one endless write and, times four, as the backlog above which
// no more is queued.
constexpr qint64 chunkSize = 64 * 1024;

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
    }
}
} // namespace

LoopbackServer::LoopbackServer()
{
    // Port 0 lets the system choose a free port, so servers in parallel test runs do not collide.
    // url() reads the chosen port back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained each time.
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QUrl LoopbackServer::url(const QByteArray &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()) + QString::fromLatin1(path));
}

void LoopbackServer::route(const QByteArray &path, Response response)
{
    // Inserting under an existing path replaces the earlier response, so a test can change a route
    // between requests.
    m_routes.insert(path, std::move(response));
}

void LoopbackServer::redirect(const QByteArray &path, const QByteArray &location, int status)
{
    route(path, Response{status, {{"Location", location}}, {}, Body::whole});
}

QList<QByteArray> LoopbackServer::requestedPaths() const
{
    QList<QByteArray> paths;
    for (const Request &request : m_requests)
        paths << request.path;
    return paths;
}

void LoopbackServer::serve(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // The head may arrive in several reads. The buffer is shared with the handler because it has
    // to outlive this call and last from one read to the next.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Splitting at the line feed leaves a carriage return on each line; the trimming below
        // removes it.
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        buffer->clear();
        // Later bytes on this connection are not read as a second request, which keeps it to one
        // answer per connection.
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

        Request request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        // For "GET /icon HTTP/1.1" this is "/icon". value() yields an empty path for a malformed
        // line instead of reading out of range.
        request.path = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // Lines without a name before the colon are skipped. Names are lowered for lookup, and
            // a repeated header keeps its last value.
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // Recorded before the route lookup, so paths answered with 404 and silent routes are
        // listed too.
        m_requests << request;

        const auto found = m_routes.constFind(request.path);
        if (found == m_routes.constEnd())
            respond(socket, Response{404, {{"Content-Type", "text/plain"}}, "not here", Body::whole});
        else
            respond(socket, *found);
    });
}

void LoopbackServer::respond(QTcpSocket *socket, const Response &response)
{
    if (response.mode == Body::silent)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // Only this mode announces a length. For the others the client learns where the body ends from
    // the close.
    if (response.mode == Body::whole)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);

    if (response.mode == Body::whole || response.mode == Body::unsized) {
        // Closes once the socket's write buffer, head included, has drained. It has to be set up
        // while bytes are still pending, because it waits for a later bytesWritten signal.
        auto closeWhenSent = [socket] {
            connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
                if (socket->bytesToWrite() == 0)
                    socket->disconnectFromHost();
            });
        };
        if (response.pieces <= 1 && response.pauseMs <= 0) {
            socket->write(response.body);
            closeWhenSent();
            return;
        }
        const int pieces = std::max(1, response.pieces);
        // Rounds up so that the pieces cover the whole body: 10 bytes in 3 pieces gives (10 + 2) /
        // 3 = 4, sent as 4, 4 and 2.
        const qsizetype size = (response.body.size() + pieces - 1) / pieces;
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<int>(0);
        // The body is captured by value because the response may be a temporary or a route
        // replaced before the last piece goes out. The timer belongs to the socket and goes away
        // with it.
        connect(timer, &QTimer::timeout, socket, [socket, timer, body = response.body, pieces, size, sent, closeWhenSent] {
            socket->write(body.mid(*sent * size, size));
            if (++*sent < pieces)
                return;
            timer->stop();
            // If the last piece is already out, no further bytesWritten would arrive to trigger
            // the close, so it happens here.
            if (socket->bytesToWrite() == 0)
                socket->disconnectFromHost();
            else
                closeWhenSent();
        });
        timer->start(std::max(0, response.pauseMs));
        return;
    }

    // A streaming client that goes away before the cap counts as a hang-up.
    auto done = std::make_shared<bool>(false);
    // The flag is set before the server ends a stream itself, so only a disconnect that comes
    // first counts as a hang-up.
    connect(socket, &QTcpSocket::disconnected, this, [this, done] {
        if (!*done)
            ++m_hangUps;
        *done = true;
    });

    const QByteArray unit = response.body.isEmpty() ? QByteArray(1, 'x') : response.body;
    if (response.mode == Body::endless) {
        QByteArray chunk;
        while (chunk.size() < chunkSize)
            chunk += unit;
        // Each report of written bytes queues another chunk, which ties the pace to the client.
        // With more than 256 KiB waiting, nothing is added, so a slow reader does not make the
        // buffer grow.
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket, chunk, done] {
            if (*done || socket->bytesToWrite() > 4 * chunkSize)
                return;
            // The total is never reset and covers every streaming connection, so the cap applies
            // to the server as a whole.
            if (m_streamed > streamCap) {
                *done = true;
                socket->disconnectFromHost();
                return;
            }
            pump(socket, chunk);
        });
        pump(socket, chunk);
        return;
    }

    auto *timer = new QTimer(socket);
    auto position = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [this, socket, unit, position, done] {
        if (*done)
            return;
        // The position wraps around: a body of "abc" is sent as a, b, c, a and so on until the
        // client leaves.
        pump(socket, unit.mid(*position % unit.size(), 1));
        ++*position;
    });
    timer->start(50);
}

void LoopbackServer::pump(QTcpSocket *socket, const QByteArray &chunk)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    // Counts bytes as they are handed to the socket, which can be ahead of what the client has
    // received.
    m_streamed += socket->write(chunk);
}
