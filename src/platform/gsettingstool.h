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

} // namespace platform
