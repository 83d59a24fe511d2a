/*
 * Defines the logging category that the correspondence messages are written to.
 */
#include "correspondence/CorrespondenceLogging.h"

Q_LOGGING_CATEGORY(lcCorrespondence, "kestrova.correspondence")
