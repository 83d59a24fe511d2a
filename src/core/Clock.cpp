#include "core/Clock.h"

namespace {
QDateTime& frozen()
{
    static QDateTime moment;
    return moment;
}
} // namespace

QDateTime Clock::now()
{
    const QDateTime& moment = frozen();
    return moment.isValid() ? moment : QDateTime::currentDateTime();
}

void Clock::setNow(const QDateTime& moment)
{
    frozen() = moment;
}

void Clock::reset()
{
    frozen() = QDateTime();
}
