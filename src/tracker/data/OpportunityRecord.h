#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace records {
class Record;
}

// One opportunity as the opportunities file keeps it: who may buy what, how
// many, at which price, and when. Amounts are ten-thousandths of the currency
// unit, never floating point, so that sums and round trips stay exact.
struct OpportunityRecord
{
    QString contactKey;    // field 1 (index 1, cut to 100 characters)
    QString projectId;     // field 2
    QString salesStatus;   // field 3
    QString item;          // field 4
    QString comment;       // field 5
    QString estimatedDate; // field 6: a whole day number as text ("36526"), see dayNumberText
    QString quantity;      // field 7, as typed
    qint64 unitPrice = 0;  // field 8, ten-thousandths
    qint64 amount = 0;     // field 9, ten-thousandths
    QString customerName;  // field 10: the name shown when the contact cannot be found

    bool operator==(const OpportunityRecord&) const = default;

    // The project every opportunity saved without one belongs to.
    static QString defaultProject() { return QStringLiteral("Misc"); }

    // Field 6 read as a date; invalid when the text is no day number.
    QDate estimatedSaleDate() const;

    records::Record toRecord() const;
    // Fields the record lacks, or of the wrong type, read as empty or zero.
    static OpportunityRecord fromRecord(const records::Record& record);
};

// Dates stored as numbers count days from 30 December 1899.
namespace DayNumbers {

// "36526" for 1 January 2000: the whole day number, no leading space.
QString dayNumberText(const QDate& date);
// Reads what dayNumberText writes (an optional minus and digits, surrounding
// blanks allowed); invalid for anything else.
QDate dateOfDayNumberText(const QString& text);

// A date as the person types or reads it: the locale's short date (with a
// two- or four-digit year), the locale's long and medium forms, or ISO
// (2000-01-01). Invalid when the text is none of these.
QDate fromShortDate(const QString& text);

} // namespace DayNumbers
