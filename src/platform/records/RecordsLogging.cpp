/*
 * Defines the Qt logging category lcRecords for the record library.
 */
#include "platform/records/RecordsLogging.h"

Q_LOGGING_CATEGORY(lcRecords, "kestrova.records")
