#pragma once

#include <QLoggingCategory>

// The logging category of backends/documents/, "ondrel.documents": one warning where a failure is decided.
// Off by default (platform::applyLoggingDefaults); QT_LOGGING_RULES="ondrel.documents.warning=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcDocuments)
