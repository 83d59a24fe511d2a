#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace outlook {
class Item;
} // namespace outlook

// The words item windows, folder windows and printouts show for the
// object model's values, so that all three say the same.
namespace ItemLabels {

// "Business", "Business Fax", "TTY/TDD"... for a telephone property name.
QString telephone(const QString& property);
// The seventeen telephone properties as people look for them: the numbers
// of work first (the first nine), then home and the others.
const QStringList& telephoneOrder();

// Task status 0-4 and importance 0-2.
const QStringList& statuses();
const QStringList& importances();
QString status(int status);
QString importance(int importance);

// The locale's short date with the year in full, and that plus the short time.
QString dateFormat();
QString dateTimeFormat();
QString date(const QDate& date);
QString dateTime(const QDateTime& time); // empty for an invalid time

// What an item is called: a contact's FileAs, else its subject; "Untitled"
// when both are empty.
QString title(const outlook::Item& item);
// "Contact", "Task", "Appointment", "Journal Entry", "Message".
QString kindName(const outlook::Item& item);

} // namespace ItemLabels
