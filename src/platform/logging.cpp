/*
 * Defines the platform logging category and the rule that silences it.
 */
#include "platform/logging.h"

Q_LOGGING_CATEGORY(lcPlatform, "ondrel.platform")

namespace platform {

void applyLoggingDefaults()
{
    QLoggingCategory::setFilterRules(QStringLiteral("ondrel.*=false"));
}

} // namespace platform
