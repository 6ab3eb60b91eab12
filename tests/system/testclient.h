#pragma once

#include <QHash>
#include <QProcess>
#include <QStringList>

// The test-window client (testwindows/main.cpp) run for an X11 test: started with one argument per window,
// ready once it has printed the ids of its windows.
class TestClient final {
public:
    TestClient() = default;
    ~TestClient() { stop(); }

    // Starts the client and waits until its windows are on screen; false when it did not get there.
    bool start(const QStringList &windows, const QStringList &extraEnvironment = {});
    void stop();
    qint32 pid() const { return qint32(m_process.processId()); }
    // The X window id of the window with that title (the argument without its prefix).
    quint32 id(const QString &title) const { return m_ids.value(title); }
    // Everything the client printed after its ready line.
    QByteArray output();
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QHash<QString, quint32> m_ids;
    QByteArray m_rest;
};
