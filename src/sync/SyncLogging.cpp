/*
 * Defines the sync logging category, kestrova.sync, used by the sync command.
 */
#include "sync/SyncLogging.h"

Q_LOGGING_CATEGORY(lcSync, "kestrova.sync")
