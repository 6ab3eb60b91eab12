#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// Test apps for the X11 tests: copies of the test window client (the target defines ONDREL_TESTWINDOWS), each
// under its own name so that the apps tell apart by window class. They end with this object.
class TestApps {
public:
    ~TestApps()
    {
        for (auto &p : m_apps) {
            p->kill();
            p->waitForFinished();
        }
    }

    // Starts `name` with one window per title and waits until its windows are up; false when it did not come up.
    bool start(const QString &name, const QStringList &titles)
    {
        const QString path = m_dir.filePath(name);
        if (!m_dir.isValid() || !QFile::copy(QStringLiteral(ONDREL_TESTWINDOWS), path))
            return false;
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        auto p = std::make_unique<QProcess>();
        p->start(path, titles);
        if (!p->waitForStarted())
            return false;
        QByteArray said;
        if (!QTest::qWaitFor([&] { return (said += p->readAllStandardOutput()).contains("ready"); }, 15000))
            return false;
        m_apps.push_back(std::move(p));
        return true;
    }

    // The process id of the app started as `name`; 0 when there is none.
    qint32 pidOf(const QString &name) const
    {
        for (const auto &p : m_apps)
            if (p->program().endsWith(u'/' + name))
                return qint32(p->processId());
        return 0;
    }

    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_apps;
};
