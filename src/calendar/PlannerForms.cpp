#include "calendar/PlannerForms.h"

#include "platform/outlook/ItemFields.h"

#include <QLocale>
#include <QRegularExpression>

namespace PlannerForms {

namespace {
const QString TwoSpaces = QStringLiteral("  ");
} // namespace

namespace {

// The separator and the AM/PM marks of the default locale, worked out once
// per locale rather than once per line.
struct LocaleMarks
{
    QLocale locale{QLocale::c()};
    QString separator, am, pm;
};

const LocaleMarks& marks()
{
    static LocaleMarks cached;
    static bool known = false;
    const QLocale locale;
    if (known && cached.locale == locale)
        return cached;
    cached.locale = locale;
    cached.am = locale.amText();
    cached.pm = locale.pmText();
    cached.separator = QStringLiteral("/");
    // The first character outside the day, month and year fields and outside
    // quotes; locales with none are written with "/".
    bool quoted = false;
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted || c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y') ||
            c.isSpace())
            continue;
        cached.separator = QString(c);
        break;
    }
    known = true;
    return cached;
}

QString padded(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

QString dateSeparator()
{
    return marks().separator;
}

QString yearMonthDay(const QDate& date)
{
    if (!date.isValid())
        return QString();
    const QString& separator = marks().separator;
    return padded(date.year(), 4) + separator + padded(date.month(), 2) + separator +
           padded(date.day(), 2);
}

QString mediumTime(const QTime& time)
{
    // As the "hh:mm AP" form writes it, without parsing the form every time.
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const LocaleMarks& m = marks();
    return padded(hour, 2) + QLatin1Char(':') + padded(time.minute(), 2) + QLatin1Char(' ') +
           (time.hour() < 12 ? m.am : m.pm).toUpper();
}

QString importanceText(int importance)
{
    switch (importance) {
    case 2:
        return QStringLiteral("0-High");
    case 0:
        return QStringLiteral("2-Low");
    default:
        return QStringLiteral("1-Normal");
    }
}

QString taskLine(int importance, const QDateTime& due, const QString& subject, const QDate& today)
{
    const bool noDue = !due.isValid() || due.date() == outlook::itemfields::noDate().date();
    return importanceText(importance) + QLatin1Char('\t') +
           yearMonthDay(noDue ? today : due.date()) + TwoSpaces + subject;
}

QString eventLine(const QDateTime& start, const QString& subject, int windowDays)
{
    if (windowDays > 1)
        return contactEventLine(start, subject);
    return mediumTime(start.time()) + TwoSpaces + subject;
}

QString contactEventLine(const QDateTime& start, const QString& subject)
{
    return yearMonthDay(start.date()) + TwoSpaces + mediumTime(start.time()) + TwoSpaces + subject;
}

QDate parseShortDate(const QString& text)
{
    // The whole text in the locale's short form: some locales write it with
    // spaces ("13 Dec 2026"), which the store's date reading takes for the
    // start of a time.
    const QLocale locale;
    const QString trimmed = text.trimmed();
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression years(QStringLiteral("y+"));
    QDate date = locale.toDate(trimmed, QString(format).replace(years, QStringLiteral("yyyy")));
    if (!date.isValid() || date.year() < 1000) {
        date = locale.toDate(trimmed, QString(format).replace(years, QStringLiteral("yy")));
        // Two-digit years fall into 1930-2029, as the short date form has it.
        if (date.isValid() && date.year() < 1930)
            date = date.addYears(100);
    }
    return date;
}

} // namespace PlannerForms
