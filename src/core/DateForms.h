#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// The named date and time forms of the user's locale.
namespace DateForms {

// The locale's short date with a four-digit year (12/13/2026 in the US).
QString shortDate(const QDate& date);

// The locale's long date ("Sunday, December 13, 2026").
QString longDate(const QDate& date);

// Day, abbreviated month and two-digit year joined by hyphens ("13-Dec-26").
QString mediumDate(const QDate& date);

// The locale's time with seconds and without a time zone ("2:05:09 PM").
QString longTime(const QTime& time);

// Hours and minutes on a 12-hour clock with the AM/PM mark ("02:05 PM").
QString mediumTime(const QTime& time);

// Hours and minutes on a 24-hour clock ("14:05").
QString shortTime(const QTime& time);

} // namespace DateForms
