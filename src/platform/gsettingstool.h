#pragma once

#include "platform/desktopsettings.h"

#include <QStringList>

namespace platform {

// The desktop's settings through the `gsettings` tool: one child process per request, started with an
// argument vector (never a shell) and stopped when it runs past the time limit.
class GSettingsTool final : public DesktopSettings {
public:
    // `program` is the tool to run (found on PATH when not absolute).
    explicit GSettingsTool(QString program = QStringLiteral("gsettings"), int timeLimitMs = 2000);

    bool hasSchema(const QString &schema) override;
    std::optional<QString> get(const QString &schema, const QString &key) override;
    bool set(const QString &schema, const QString &key, const QString &value) override;
    bool reset(const QString &schema, const QString &key) override;
    void fetch(const QString &schema, const QString &key, std::function<void(std::optional<QString>)> done) override;

private:
    // Runs the tool and waits; its standard output when it ended with status 0 in time, else none.
    std::optional<QString> run(const QStringList &arguments);

    QString m_program;
    int m_timeLimitMs;
};

// The dock's favourites as GNOME Shell keeps them ("favorite-apps" of "org.gnome.shell"), read in the
// background: the first read starts when this is made, and each answer that is older than `refreshMs`
// starts a new read, so the list follows the user's edits while nobody waits for the tool.
class GnomeDockFavorites final : public DockFavorites {
public:
    explicit GnomeDockFavorites(DesktopSettings &settings, int refreshMs = 2000);
    ~GnomeDockFavorites() override;

    std::optional<QStringList> favorites() override;

private:
    void refresh();

    DesktopSettings &m_settings;
    int m_refreshMs;
    std::optional<QStringList> m_favorites;
    qint64 m_readAt = 0; // monotonic milliseconds of the last answer; 0 before the first
    bool m_reading = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace platform
