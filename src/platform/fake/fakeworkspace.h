#pragma once

#include "platform/workspace.h"

#include <QHash>

namespace platform {

// An in-memory workspace for tests and staged scenes: the running apps, entries and names are what the
// test puts in; every act is recorded instead of done.
class FakeWorkspace final : public Workspace {
    Q_OBJECT
public:
    qint32 pid = 1000;
    std::vector<RunningApp> running;
    std::optional<qint32> frontmostPid;
    std::vector<DesktopEntry> entries; // installed entries (search sees those not NoDisplay/Hidden)
    QHash<QString, QString> names;     // display names by path; else the file name
    // When set, the icon of every path; else a distinct plain picture per path.
    std::function<QIcon(const QString &path)> icons;
    std::optional<QString> fileManager;
    QString trash = QStringLiteral("/tmp/fake-trash");
    bool openSucceeds = true;
    // The processes of one app by each of its process ids (appProcesses); a process not listed is alone.
    QHash<qint32, QList<qint32>> groupedProcesses;

    // What was done, in order: "launch <path>", "open <url>", "activate <pid>", "bringForward <pid>",
    // "hide <pid>", "unhide <pid>", "quit <pid>", "forceQuit <pid>", "beep".
    QStringList calls;
    int iconRequests = 0;
    // The completion of the last openApplication, to be run by the test.
    std::function<void(std::optional<RunningApp>)> pendingCompletion;

    qint32 ownPid() const override { return pid; }
    std::vector<RunningApp> runningApplications() const override { return running; }
    std::optional<RunningApp> frontmostApplication() const override;
    bool isTerminated(const RunningApp &app) const override;
    bool isHidden(const RunningApp &app) const override;
    QList<qint32> appProcesses(qint32 appPid) const override { return groupedProcesses.value(appPid, {appPid}); }
    std::vector<DesktopEntry> installedApplications() const override;
    std::optional<DesktopEntry> entryAt(const QString &path) const override;
    std::optional<QString> pathForApplication(const QString &bundleIdentifier) const override;
    std::optional<QString> fileManagerIdentifier() const override { return fileManager; }
    QString displayName(const QString &path) const override;
    QIcon iconForFile(const QString &path) const override;
    [[nodiscard]] bool openApplication(const QString &path, std::function<void(std::optional<RunningApp>)> completion) override;
    [[nodiscard]] bool open(const QUrl &url) override;
    [[nodiscard]] bool activate(const RunningApp &app) override;
    [[nodiscard]] bool bringForward(const RunningApp &app) override;
    [[nodiscard]] bool hide(const RunningApp &app) override;
    [[nodiscard]] bool unhide(const RunningApp &app) override;
    [[nodiscard]] bool quit(const RunningApp &app) override;
    [[nodiscard]] bool forceQuit(const RunningApp &app) override;
    QString trashPath() const override { return trash; }
    void beep() override { calls << QStringLiteral("beep"); }

    // Test helpers: a running app and an entry with the usual fields filled.
    static RunningApp app(qint32 pid, const QString &id, std::optional<qint64> launchedSecs = std::nullopt,
                          const QString &path = {});
    static DesktopEntry entry(const QString &id, const QString &name, const QString &path = {});
    // Marks an app's process as ended (isTerminated answers true).
    void terminate(qint32 appPid);
    // Makes it frontmost: emits applicationDeactivated for the app in front before, then applicationActivated.
    void activateApp(qint32 appPid);

private:
    QList<qint32> m_terminated;
    QList<qint32> m_hidden;
    mutable QHash<QString, QIcon> m_icons;
};

} // namespace platform
