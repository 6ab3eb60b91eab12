/*
 * Defines the documents logging category once for the whole program.
 */
#include "backends/documents/logging.h"

Q_LOGGING_CATEGORY(lcDocuments, "ondrel.documents")
