/*
 * Runs the test-window client as a child process. start() reads its ready line and pairs the ids
 * there with the titles by position; output() collects what follows, and stop() ends the client
 * through its input pipe.
 */
#include "testclient.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QTest>

bool TestClient::start(const QStringList &windows, const QStringList &extraEnvironment)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : extraEnvironment)
        environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(ONDREL_TESTWINDOWS), windows);
    if (!m_process.waitForStarted(5000))
        return false;
    QByteArray text;
    QDeadlineTimer deadline(15000);
    while (!text.contains('\n') && !deadline.hasExpired()) {
        m_process.waitForReadyRead(100);
        text += m_process.readAllStandardOutput();
    }
    const qsizetype end = text.indexOf('\n');
    if (end < 0)
        return false;
    // The same read may already hold output after the ready line, so it is kept for output().
    m_rest = text.mid(end + 1);
    const QList<QByteArray> words = text.left(end).trimmed().split(' ');
    // Two windows need three words: ready and two ids.
    if (words.size() != windows.size() + 1 || words[0] != "ready")
        return false;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QString title = windows[i];
        for (const QString &prefix : {QStringLiteral("tool:"), QStringLiteral("menu:")})
            if (title.startsWith(prefix))
                title = title.mid(prefix.size());
        // Section 2 onwards keeps colons in the title: "fill:#ff0000:A:B" gives "A:B".
        if (title.startsWith(QStringLiteral("fill:")))
            title = title.section(u':', 2);
        m_ids.insert(title, words[i + 1].toUInt());
    }
    return true;
}

QByteArray TestClient::output()
{
    m_rest += m_process.readAllStandardOutput();
    return m_rest;
}

void TestClient::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The client quits when its input closes; it is killed only after five seconds without an
    // exit.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
