/*
 * Defines the reminders' logging category, switched on or off by its name.
 */
#include "reminders/RemindersLogging.h"

Q_LOGGING_CATEGORY(lcReminders, "kestrova.reminders")
