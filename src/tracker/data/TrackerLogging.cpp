/*
 * Defines the lcTracker logging category, named "kestrova.tracker".
 */
#include "tracker/data/TrackerLogging.h"

Q_LOGGING_CATEGORY(lcTracker, "kestrova.tracker")
