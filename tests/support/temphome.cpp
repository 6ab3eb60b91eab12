/*
 * Moves a test into a temporary home: the constructor saves the variables, makes the folders, sets
 * the new paths and then resets the preferences, and the destructor undoes it in the same order.
 */
#include "temphome.h"

#include "platform/preferences.h"

#include <QDir>

namespace {
// The last two are saved but not redirected, so a test may set them itself and still have them
// restored.
const char *const kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR",
                                  "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"};
}

TempHome::TempHome()
{
    // An unset variable is kept as nullopt, apart from an empty one, so the destructor can unset
    // it again.
    for (const char *name : kVariables)
        m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    const QString root = m_dir.path();
    QDir(root).mkpath(QStringLiteral(".config"));
    QDir(root).mkpath(QStringLiteral(".local/share"));
    QDir(root).mkpath(QStringLiteral(".cache"));
    QDir(root).mkpath(QStringLiteral(".local/state"));
    QDir(root).mkpath(QStringLiteral("runtime"));
    // The XDG rules want the runtime folder open to its owner only.
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_STATE_HOME", (root + QStringLiteral("/.local/state")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
    platform::Preferences::resetAll();
}

TempHome::~TempHome()
{
    for (const auto &[name, value] : m_saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
    platform::Preferences::resetAll();
}
