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
};
