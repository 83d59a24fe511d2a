#include "core/DateForms.h"

#include <QLocale>

namespace DateForms {

QString shortDate(const QDate& date)
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Some locales' short form has a two-digit year; dates typed back in
    // must not become ambiguous, so the year always shows in full.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return QLocale().toString(date, format);
}

QString longDate(const QDate& date)
{
    return QLocale().toString(date, QLocale::LongFormat);
}

QString mediumDate(const QDate& date)
{
    return QLocale().toString(date, QStringLiteral("dd-MMM-yy"));
}

QString longTime(const QTime& time)
{
    // The locale's long form names the time zone ("h:mm:ss AP t"); a time
    // written into a note reads as the wall clock, so the zone goes.
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        kept += c;
    }
    return QLocale().toString(time, kept.simplified());
}

QString mediumTime(const QTime& time)
{
    return QLocale().toString(time, QStringLiteral("hh:mm AP"));
}

QString shortTime(const QTime& time)
{
    return QLocale().toString(time, QStringLiteral("HH:mm"));
}

} // namespace DateForms
