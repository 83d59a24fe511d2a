#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The texts of the task and calendar lists: dates as year, month and day with
// the locale's date separator, times on the 12-hour clock, and the lines
// built from them. Sorting the lines as text is what orders the lists, so
// every field has a fixed width where the order depends on it.
namespace PlannerForms {

// The separator of the locale's short date form ("/" in the US, "." in Germany).
QString dateSeparator();

// Four-digit year, two-digit month and day joined by the date separator
// (1999/03/15 in the US).
QString yearMonthDay(const QDate& date);

// Two-digit hour and minute on the 12-hour clock with AM or PM ("08:30 AM").
QString mediumTime(const QTime& time);

// "0-High", "1-Normal" or "2-Low" for importance 2, 1, 0: the digit makes
// the alphabetical order put high before normal before low.
QString importanceText(int importance);

// A task's line: importance, tab, due date (today for a task without one),
// two spaces, subject.
QString taskLine(int importance, const QDateTime& due, const QString& subject, const QDate& today);

// An event's line: the start time and subject, with the start date in
// front when the horizon is more than one day.
QString eventLine(const QDateTime& start, const QString& subject, int windowDays);

// An event's line in a contact's listing: always date, time and subject.
QString contactEventLine(const QDateTime& start, const QString& subject);

// The date a typed date text stands for (the short date form, two- or
// four-digit year), or an invalid date when the text is not a date.
QDate parseDate(const QString& text);
// The locale's short form alone (two- or four-digit year), which parseDate
// reads first.
QDate parseShortDate(const QString& text);

} // namespace PlannerForms
