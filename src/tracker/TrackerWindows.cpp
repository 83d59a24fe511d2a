#include "tracker/TrackerWindows.h"
