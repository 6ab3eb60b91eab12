#pragma once

#include <QLoggingCategory>

// The logging category of settingsui/, "ondrel.settingsui": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.settingsui.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcSettingsui)
