/*
 * Defines the logging category that the transfer code writes its messages under.
 */
#include "transfer/data/TransferLogging.h"

Q_LOGGING_CATEGORY(lcTransfer, "kestrova.transfer")
