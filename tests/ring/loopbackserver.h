#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A tiny HTTP/1.1 server on 127.0.0.1 for the download tests: fixed responses by path, redirects, paced,
// endless and trickling bodies. Every connection answers one request and closes. It runs on the thread
// that made it, so the tests keep its event loop turning while they wait (QTRY_*, QSignalSpy::wait, or a
// blocking download on another thread while this one turns the loop).
class LoopbackServer final : public QObject {
    Q_OBJECT
public:
    enum class Body {
        whole,   // the body with its length, then close
        unsized, // the body without a length, ended by closing
        endless, // the body's bytes repeated without end, no length, as fast as the client reads
        trickle, // one byte of the body every 50 ms, no length
        silent,  // nothing at all, not even a status line; the connection stays open
    };
    struct Response {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        Body mode = Body::whole;
        // whole and unsized: the body in this many parts, each after a pause of `pauseMs`.
        int pieces = 1;
        int pauseMs = 0;
    };
    struct Request {
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    LoopbackServer();

    // http://127.0.0.1:<port> followed by `path`.
    QUrl url(const QByteArray &path) const;
    void route(const QByteArray &path, Response response);
    void redirect(const QByteArray &path, const QByteArray &location, int status = 302);

    const QList<Request> &requests() const { return m_requests; }
    QList<QByteArray> requestedPaths() const;
    int requests(const QByteArray &path) const { return int(requestedPaths().count(path)); }
    // Body bytes written to clients of endless and trickling responses, and how many such clients hung up
    // before the server stopped.
    qint64 streamedBytes() const { return m_streamed; }
    int hangUps() const { return m_hangUps; }

private:
    void serve(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Response &response);
    void pump(QTcpSocket *socket, const QByteArray &chunk);

    QTcpServer m_server;
    QHash<QByteArray, Response> m_routes;
    QList<Request> m_requests;
    qint64 m_streamed = 0;
    int m_hangUps = 0;
};
