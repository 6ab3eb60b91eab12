#pragma once

#include <QLoggingCategory>

// The logging category of backends/pictures/, "ondrel.pictures": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.pictures.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcPictures)
