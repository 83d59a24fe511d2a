/*
 * Converts an OpportunityRecord to and from a records::Record with ten fields, and converts
 * between dates and day-number texts. fromRecord reads the fields back in the same order that
 * toRecord writes them. fromShortDate tries several formats in turn and returns the first valid
 * reading: the locale's short form with a four-digit year, then with a two-digit year, then the
 * long form, then "dd-MMM-yy", then ISO.
 */
#include "tracker/data/OpportunityRecord.h"

#include "platform/records/RecordTypes.h"

#include <QLocale>

namespace {

// Day number 0. For example, dayZero.daysTo of 1 January 2000 is 36526.
const QDate dayZero(1899, 12, 30);

// The Windows rule for two-digit years that the stored texts were typed
// with: 00-29 are 2000-2029, 30-99 are 1930-1999.
QDate withTwoDigitYear(const QString& text, const QString& format)
{
    // A year read below 1930 is moved on a century. A typed "05" that reads as 1905 becomes 2005,
    // while "45" read as 1945 stays.
    QDate date = QLocale().toDate(text, format);
    if (date.isValid() && date.year() < 1930)
        date = date.addYears(100);
    return date;
}

} // namespace

QDate OpportunityRecord::estimatedSaleDate() const
{
    return DayNumbers::dateOfDayNumberText(estimatedDate);
}

records::Record OpportunityRecord::toRecord() const
{
    using records::Currency;
    // The contact key is cut to 100 characters here, so a longer key does not round-trip through
    // fromRecord. The two amounts go in typed as Currency, which fromRecord reads back with
    // currency().
    return records::Record({contactKey.left(100), projectId, salesStatus, item, comment,
                            estimatedDate, quantity, Currency{unitPrice}, Currency{amount},
                            customerName});
}

OpportunityRecord OpportunityRecord::fromRecord(const records::Record& record)
{
    OpportunityRecord r;
    r.contactKey = record.text(1);
    r.projectId = record.text(2);
    r.salesStatus = record.text(3);
    r.item = record.text(4);
    r.comment = record.text(5);
    r.estimatedDate = record.text(6);
    r.quantity = record.text(7);
    r.unitPrice = record.currency(8).tenThousandths;
    r.amount = record.currency(9).tenThousandths;
    r.customerName = record.text(10);
    return r;
}

namespace DayNumbers {

QString dayNumberText(const QDate& date)
{
    if (!date.isValid())
        return QString();
    // Dates before day zero give negative numbers.
    return QString::number(dayZero.daysTo(date));
}

QDate dateOfDayNumberText(const QString& text)
{
    bool ok = false;
    // trimmed() allows blanks around the number. Any other character fails toLongLong and gives an
    // invalid date.
    const qint64 days = text.trimmed().toLongLong(&ok);
    // Beyond what a date can be, the text is no day number of ours.
    if (!ok || days < -700000 || days > 3000000)
        return QDate();
    return dayZero.addDays(days);
}

QDate fromShortDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QDate();
    const QLocale locale;
    QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    // With a four-digit short format there is only one short reading to try.
    if (shortFormat.contains(QLatin1String("yyyy"))) {
        if (const QDate date = locale.toDate(trimmed, shortFormat); date.isValid())
            return date;
    } else {
        // Both years as the grid writes them (four digits) and as people
        // type them (two).
        const QString twoDigits = shortFormat;
        // "yy" becomes "yyyy", so a four-digit year as the grid writes it reads first. Only if
        // that fails is the text read with the original two-digit format and the 1930 pivot.
        shortFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        if (const QDate date = locale.toDate(trimmed, shortFormat); date.isValid())
            return date;
        if (const QDate date = withTwoDigitYear(trimmed, twoDigits); date.isValid())
            return date;
    }
    if (const QDate date = locale.toDate(trimmed, QLocale::LongFormat); date.isValid())
        return date;
    if (const QDate date = withTwoDigitYear(trimmed, QStringLiteral("dd-MMM-yy")); date.isValid())
        return date;
    return QDate::fromString(trimmed, Qt::ISODate);
}

} // namespace DayNumbers
