/*
 * Turns an Items.Restrict filter string into terms and tests items against them. parse splits the
 * text at "and" before a bracket, reads each piece as one [Status] or [Start] comparison, and
 * throws OutlookError for anything else, so a filter is either fully read or refused. matches
 * tests [Status] terms against a task's status and [Start] terms against an appointment's or
 * journal entry's start; for a repeating appointment it asks for the occurrences in a window the
 * terms bound and passes when any one of them does. Dates are read in the default locale's short
 * date form.
 */
#include "platform/outlook/ItemFilter.h"

#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/JournalItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/TaskItem.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace outlook {

namespace {

QDate parseDate(const QString& text)
{
    const QLocale locale;
    // The default locale's short date form decides the order of day, month and year.
    QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    // Year fields are widened to four digits first; a year below 1000 means fewer digits were
    // written, and the two-digit form is tried instead.
    const QString longYear =
        QString(shortFormat)
            .replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    const QString twoDigitYear =
        QString(shortFormat)
            .replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yy"));
    QDate date = locale.toDate(text, longYear);
    if (!date.isValid() || date.year() < 1000) {
        date = locale.toDate(text, twoDigitYear);
        // Two-digit years fall into 1930-2029, as the short date form has it.
        if (date.isValid() && date.year() < 1930)
            date = date.addYears(100);
    }
    return date;
}

} // namespace

QDateTime ItemFilter::parseDateTime(const QString& text)
{
    // Runs of blanks collapse into one space, so the splitting below meets single spaces only.
    const QString trimmed = text.simplified();
    // A date alone means midnight local time.
    if (const QDate date = parseDate(trimmed); date.isValid())
        return QDateTime(date, QTime(0, 0));
    // A short date may hold spaces itself ("13 Dec 2026" in some locales),
    // and so may the time ("9:00 AM"): try each place the two could meet.
    for (int space = int(trimmed.indexOf(QLatin1Char(' '))); space >= 0;
         space = int(trimmed.indexOf(QLatin1Char(' '), space + 1))) {
        // Example: "12/13/2026 9:00 am" splits at its first space into "12/13/2026" and "9:00 AM",
        // which "h:mm AP" reads.
        const QDate date = parseDate(trimmed.left(space));
        if (!date.isValid())
            continue;
        const QString timeText = trimmed.mid(space + 1).toUpper();
        // Upper-casing lets "am" match AP; 12-hour forms come first, and each must cover all the
        // rest of the text.
        for (const char* format : {"h:mm AP", "h:mm:ss AP", "H:mm", "H:mm:ss"}) {
            const QTime time = QTime::fromString(timeText, QLatin1String(format));
            if (time.isValid())
                return QDateTime(date, time);
        }
    }
    // An invalid QDateTime, which parse reports as an unreadable date.
    return {};
}

ItemFilter ItemFilter::parse(const QString& filter)
{
    // The lookahead splits only at an "and" followed by '[', so an "and" inside a quoted date does
    // not start a new term.
    static const QRegularExpression andSplit(QStringLiteral("\\s+and\\s+(?=\\[)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Each piece must be one whole term: a field, an operator and a signed number or a
    // double-quoted text. An empty filter gives one empty piece, which fails here and throws.
    static const QRegularExpression termPattern(
        QStringLiteral("^\\s*\\[(Status|Start)\\]\\s*(<>|<=|>=|=|<|>)\\s*(-?\\d+|\"[^\"]*\")\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    ItemFilter result;
    for (const QString& text : filter.split(andSplit)) {
        const QRegularExpressionMatch m = termPattern.match(text);
        if (!m.hasMatch())
            throw OutlookError(QStringLiteral("Cannot parse condition \"%1\".").arg(filter));
        Term term;
        term.status = m.captured(1).compare(QLatin1String("Status"), Qt::CaseInsensitive) == 0;
        static const QHash<QString, Op> ops{
            {QStringLiteral("="), Op::Equal},   {QStringLiteral("<>"), Op::NotEqual},
            {QStringLiteral("<"), Op::Less},    {QStringLiteral("<="), Op::LessEqual},
            {QStringLiteral(">"), Op::Greater}, {QStringLiteral(">="), Op::GreaterEqual}};
        // The lookup always finds the operator, since the pattern allows only these six.
        term.op = ops.value(m.captured(2));
        const QString value = m.captured(3);
        const bool quoted = value.startsWith(QLatin1Char('"'));
        if (term.status) {
            if (quoted)
                throw OutlookError(
                    QStringLiteral("Type mismatch in condition \"%1\".").arg(filter));
            // A number too large for int reads as 0.
            term.number = value.toInt();
        } else {
            // An unquoted number gives an invalid time and so the error below.
            term.time = quoted ? parseDateTime(value.mid(1, value.size() - 2)) : QDateTime();
            if (!term.time.isValid())
                throw OutlookError(QStringLiteral("Cannot parse the date in \"%1\".").arg(filter));
        }
        // Terms keep their order, and every one must hold.
        result.m_terms.append(term);
    }
    return result;
}

bool ItemFilter::compare(Op op, qint64 left, qint64 right)
{
    switch (op) {
    case Op::Equal:
        return left == right;
    case Op::NotEqual:
        return left != right;
    case Op::Less:
        return left < right;
    case Op::LessEqual:
        return left <= right;
    case Op::Greater:
        return left > right;
    case Op::GreaterEqual:
        return left >= right;
    }
    // Reached only by a value outside the enumeration.
    return false;
}

// Status terms are skipped here. Dividing seconds by 60 truncates both sides to the minute, so a
// start at 10:00:30 is equal to "10:00 AM".
bool ItemFilter::matchesStart(const QDateTime& start) const
{
    // Compared to the minute, as the filter's times are written.
    for (const Term& term : m_terms)
        if (!term.status && !compare(term.op, start.toLocalTime().toSecsSinceEpoch() / 60,
                                     term.time.toSecsSinceEpoch() / 60))
            return false;
    return true;
}

bool ItemFilter::matches(const Item& item) const
{
    // Every status term is checked first; a status term fails any item that is not a TaskItem.
    bool hasStart = false;
    for (const Term& term : m_terms) {
        if (!term.status) {
            hasStart = true;
            continue;
        }
        const auto* task = dynamic_cast<const TaskItem*>(&item);
        if (!task || !compare(term.op, task->status(), term.number))
            return false;
    }
    if (!hasStart)
        return true;
    // Only appointments and journal entries have a start; any other item fails a [Start] term, as
    // does one whose start is invalid.
    QDateTime start;
    const auto* event = dynamic_cast<const AppointmentItem*>(&item);
    if (event)
        start = event->start();
    else if (const auto* journal = dynamic_cast<const JournalItem*>(&item))
        start = journal->start();
    if (!start.isValid())
        return false;
    // A journal entry or a single appointment is tested by its one start.
    if (!event || !event->recurs())
        return matchesStart(start);
    // A repeating event starts at each of its occurrences: it matches when
    // one of them does. The terms bound the occurrences worth looking at;
    // without an upper bound the ten years after the lower one do.
    QDateTime from = start.addDays(-1), to;
    // Lower bounds come from >, >= and =, upper ones from <, <= and =, adding 59 seconds to cover
    // the whole minute; <> bounds nothing. Example: >= "12/13/2026 12:00 AM" and < "12/20/2026
    // 12:00 AM" give 12/13 00:00 to 12/20 00:00:59.
    for (const Term& term : m_terms) {
        if (term.status)
            continue;
        if (term.op == Op::Greater || term.op == Op::GreaterEqual || term.op == Op::Equal)
            from = std::max(from, term.time);
        if (term.op == Op::Less || term.op == Op::LessEqual || term.op == Op::Equal)
            to = to.isValid() ? std::min(to, term.time.addSecs(59)) : term.time.addSecs(59);
    }
    if (!to.isValid())
        to = from.addYears(10);
    // The window only limits the search: each start returned is still tested against every term,
    // so one at 12/20 00:00 in the example fails the < term.
    const QList<QDateTime> starts = event->occurrences(from, to);
    return std::any_of(starts.begin(), starts.end(),
                       [this](const QDateTime& at) { return matchesStart(at); });
}

} // namespace outlook
