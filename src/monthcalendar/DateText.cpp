/*
 * Turns the text of a date box into a date by trying date formats one after another: the current
 * locale's short and long forms, a medium form and year-first forms. Formats with a four-digit
 * year go straight to QLocale::toDate. Two-digit-year formats are first rewritten by withFullYear,
 * so the century is settled before the date is read. The first valid date whose year lies within
 * MonthGrid's range wins.
 */
#include "monthcalendar/DateText.h"

#include "monthcalendar/MonthGrid.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Two-digit years are read into the hundred years that people mean when
// they type them: 30..99 as 1930..1999, 00..29 as 2000..2029.
constexpr int TwoDigitYearStart = 1930;

bool hasFourDigitYear(const QString& format)
{
    return format.contains(QLatin1String("yyyy"));
}

struct FullYear
{
    QString text;
    QString format;
};

// Rewrites text in a two-digit-year format into the same text and format
// with the year in full. Reading "00" as 1900 would refuse 29 February of
// the year 2000, so the century is settled before the date is read.
std::optional<FullYear> withFullYear(const QString& text, const QString& format)
{
    // Builds an anchored regular expression that mirrors the format, to find where the two-digit
    // year sits in the text. For "d/M/yy" and "29/2/00", the year is group 3, at format position
    // 4.
    QString pattern = QStringLiteral("^");
    int group = 0;
    int yearGroup = 0;
    int yearAt = -1;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // A quoted part of the format is literal text, and an unclosed quote runs to the end of
        // the format.
        if (c == QLatin1Char('\'')) {
            const int end = format.indexOf(QLatin1Char('\''), i + 1);
            const int stop = end < 0 ? format.size() : end;
            pattern += QRegularExpression::escape(format.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        int run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        if (c == QLatin1Char('d') || c == QLatin1Char('M')) {
            // One or two letters take a one- or two-digit number; three or more take a name, with
            // an optional full stop.
            pattern += run <= 2 ? QStringLiteral("(\\d{1,2})") : QStringLiteral("(\\p{L}+\\.?)");
            ++group;
        } else if (c == QLatin1Char('y')) {
            // A run of exactly two y letters takes two digits, and only that run is remembered for
            // rewriting; any other run takes four.
            pattern += run == 2 ? QStringLiteral("(\\d{2})") : QStringLiteral("(\\d{4})");
            ++group;
            if (run == 2) {
                yearGroup = group;
                yearAt = i;
            }
        } else {
            pattern += QRegularExpression::escape(format.mid(i, run));
        }
        i += run;
    }
    pattern += QLatin1Char('$');
    if (yearGroup == 0)
        return std::nullopt;
    const QRegularExpressionMatch match =
        QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption).match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int twoDigits = match.captured(yearGroup).toInt();
    // "00" gives 1900, which is below 1930, so it becomes 2000; "45" gives 1945, which stays.
    int year = 1900 + twoDigits;
    if (year < TwoDigitYearStart)
        year += 100;
    FullYear result{text, format};
    // The year is two characters in both the text and the format, so each is replaced in place:
    // "29/2/00" with "d/M/yy" becomes "29/2/2000" with "d/M/yyyy".
    result.text.replace(match.capturedStart(yearGroup), 2, QString::number(year));
    result.format.replace(yearAt, 2, QStringLiteral("yyyy"));
    return result;
}

QStringList formatsOf(const QLocale& locale)
{
    QStringList formats;
    const auto add = [&formats](const QString& format) {
        if (!format.isEmpty() && !formats.contains(format))
            formats << format;
    };
    // The four-digit variant of each form goes before its two-digit variant, and add drops
    // repeated formats.
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QString format = locale.dateFormat(type);
        if (hasFourDigitYear(format)) {
            add(format);
            add(QString(format).replace(QLatin1String("yyyy"), QLatin1String("yy")));
        } else {
            add(QString(format).replace(QLatin1String("yy"), QLatin1String("yyyy")));
            add(format);
        }
    }
    // The medium date form (14-Feb-15) and the year-first forms.
    add(QStringLiteral("d-MMM-yy"));
    add(QStringLiteral("d-MMM-yyyy"));
    // The separator is found by writing a sample date and stripping its digits: a form like
    // 03.02.01 leaves ".", which gives yyyy.M.d.
    const QString separator = locale.toString(QDate(2001, 2, 3), QLocale::ShortFormat)
                                  .remove(QRegularExpression(QStringLiteral("[0-9]")))
                                  .left(1);
    add(QStringLiteral("yyyy-M-d"));
    add(QStringLiteral("yyyy/M/d"));
    if (!separator.isEmpty())
        add(QStringLiteral("yyyy%1M%1d").arg(separator));
    return formats;
}

} // namespace

namespace DateText {

std::optional<QDate> parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QLocale locale;
    const QStringList formats = formatsOf(locale);
    for (const QString& format : formats) {
        QDate date;
        if (hasFourDigitYear(format)) {
            date = locale.toDate(trimmed, format);
        } else if (const std::optional<FullYear> full = withFullYear(trimmed, format)) {
            date = locale.toDate(full->text, full->format);
        }
        if (!date.isValid())
            continue;
        // A four-digit form also reads "15" as the year 15; the two-digit
        // form further on reads it as meant.
        if (date.year() < MonthGrid::FirstYear || date.year() > MonthGrid::LastYear)
            continue;
        return date;
    }
    return std::nullopt;
}

} // namespace DateText
