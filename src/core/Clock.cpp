#include "core/Clock.h"

#include <QFile>
#include <QTimeZone>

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

void Clock::settleLocalZone()
{
    const QByteArray set = qgetenv("TZ");
    if (!set.isEmpty() && set != ":/etc/localtime")
        return;
    const QByteArray id = QTimeZone::systemTimeZoneId();
    // Only a name the C library finds as a zone file too; else it is told
    // to read /etc/localtime once, which Qt takes as no TZ at all.
    if (!id.isEmpty() && !id.contains("..") &&
        QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(id)))
        qputenv("TZ", id);
    else
        qputenv("TZ", ":/etc/localtime");
}
