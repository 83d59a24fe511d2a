/*
 * Defines the logging category that the store code's warnings and notes go to.
 */
#include "platform/outlook/OutlookLogging.h"

Q_LOGGING_CATEGORY(lcOutlook, "kestrova.outlook")

namespace outlook {} // namespace outlook
