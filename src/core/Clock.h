#pragma once

#include <QDateTime>

// The program's one source of "now". Tests move it; the program never reads
// the system clock directly, so date-dependent behaviour can be tested.
class Clock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }

    // Freeze the clock at a moment (tests), or let it run again.
    static void setNow(const QDateTime& moment);
    static void reset();

    // Names the local zone in TZ for the whole run when nothing else does.
    // Without TZ the C library looks at /etc/localtime, and Qt at it and two
    // more files, on every conversion to local time: over a large calendar
    // that costs more than the listing itself. The name is the one Qt itself
    // takes the zone to be, so times read no differently.
    static void settleLocalZone();
};
