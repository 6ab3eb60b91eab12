/*
 * Answers a desktop driver's questions from public fields and logs each change request before
 * deciding its result, so refused requests show up in `log` too. Setting writes, window moves,
 * closes and desktop switches also update the fields, and later reads see the new state. Quit,
 * hide and activate only log: `running` stays as the test left it. Opening changes no field
 * either, unless the `opened` callback does so.
 */
#pragma once

#include "platform/desktopdriver.h"

#include <QHash>
#include <QStringList>

namespace platform {

// A staged desktop in memory. Settings, apps, windows and desktops are plain fields a test fills; every
// request that changes something is recorded in `log` ("write appearance prefer-dark", "open
// /apps/web.desktop file:///x.html", "move 7 10 20 300 200", "close 7", "show desktop 1", "quit web",
// "hide web", "activate web"). `opened` runs after each open, so a test can put up the window an app
// would show.
class FakeDesktopDriver final : public DesktopDriver {
public:
    QHash<Setting, QVariant> settings;
    QList<Setting> missing;  // settings this desktop does not keep
    QString desktop = QStringLiteral("/home/user/Desktop");
    QString downloads = QStringLiteral("/home/user/Downloads");
    std::vector<DesktopEntry> apps;
    QHash<QString, QString> defaults; // MIME type → desktop-file ID
    std::vector<RunningApp> running;
    QList<Window> windowList;
    int desktops = 4;
    int current = 0;
    QStringList log;
    std::function<void(const QString &entryPath, const QList<QUrl> &items)> opened;

    bool has(Setting s) override { return !missing.contains(s); }
    // An invalid QVariant stands both for a setting listed in `missing` and for one that has no
    // stored value.
    QVariant read(Setting s) override { return has(s) ? settings.value(s) : QVariant(); }
    bool write(Setting s, const QVariant &value) override
    {
        // A string list is logged joined by commas, so the list a, b appears as "a,b"; other
        // values use their QVariant text.
        const QString text = value.metaType().id() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                                               : value.toString();
        log << QStringLiteral("write %1 %2").arg(nameOf(s), value.isValid() ? text : QStringLiteral("(reset)"));
        if (!has(s))
            return false;
        // An invalid value means reset: the entry is removed, so the next read gives an invalid
        // QVariant rather than a default.
        if (value.isValid())
            settings.insert(s, value);
        else
            settings.remove(s);
        return true;
    }
    QString desktopFolder() override { return desktop; }
    QString downloadsFolder() override { return downloads; }
    std::vector<DesktopEntry> installedApps() override { return apps; }
    std::optional<QString> defaultApp(const QString &mimeType) override
    {
        return defaults.contains(mimeType) ? std::optional<QString>(defaults.value(mimeType)) : std::nullopt;
    }
    std::vector<RunningApp> runningApps() override { return running; }
    // Each app counts as exactly one process, its own pid.
    QList<qint32> processes(const RunningApp &app) override { return {app.pid}; }
    bool quit(const RunningApp &app) override { return act(QStringLiteral("quit"), app); }
    bool hide(const RunningApp &app) override { return act(QStringLiteral("hide"), app); }
    bool activate(const RunningApp &app) override { return act(QStringLiteral("activate"), app); }
    bool open(const QString &entryPath, const QList<QUrl> &items) override
    {
        QStringList urls;
        for (const QUrl &u : items)
            urls << u.toString();
        // With no items the pattern leaves a space after the entry path; trimming it makes the
        // logged line end at the path.
        log << QStringLiteral("open %1 %2").arg(entryPath, urls.join(u' ')).trimmed();
        // Runs after the line is logged, so the callback already finds this open in `log`.
        if (opened)
            opened(entryPath, items);
        return true;
    }
    QList<Window> windows() override { return windowList; }
    bool moveResize(quint32 window, const geo::Rect &frame) override
    {
        log << QStringLiteral("move %1 %2 %3 %4 %5").arg(window).arg(frame.minX()).arg(frame.minY()).arg(frame.width()).arg(frame.height());
        // An unknown id changes nothing, yet the request is logged and still reports success;
        // `close` treats one the same way.
        for (Window &w : windowList)
            if (w.id == window)
                w.frame = frame;
        return true;
    }
    bool close(quint32 window) override
    {
        log << QStringLiteral("close %1").arg(window);
        windowList.removeIf([window](const Window &w) { return w.id == window; });
        return true;
    }
    std::optional<int> desktopCount() override { return desktops; }
    std::optional<int> currentDesktop() override { return current; }
    bool showDesktop(int index) override
    {
        log << QStringLiteral("show desktop %1").arg(index);
        // Valid indexes run from 0 to desktops - 1: with 4 desktops, 3 is shown, while 4 is logged
        // but refused and `current` stays.
        if (index < 0 || index >= desktops)
            return false;
        current = index;
        return true;
    }

private:
    bool act(const QString &what, const RunningApp &app)
    {
        // An app without a bundle identifier is logged by its pid, so quitting pid 42 gives "quit
        // 42".
        log << what + u' ' + app.bundleIdentifier.value_or(QString::number(app.pid));
        return true;
    }
};

} // namespace platform
