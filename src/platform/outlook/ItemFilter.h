#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace outlook {

class Item;

// The filters Items.Restrict understands: terms joined by "and", each
// [Status] compared with a whole number or [Start] compared with a date and
// time in double quotes ("12/13/2026 12:00 AM"). Anything else is refused
// rather than read as a filter that lets everything through. A repeating
// event passes the [Start] terms when one of its occurrences does.
class ItemFilter
{
public:
    // Throws OutlookError for a filter outside that grammar.
    static ItemFilter parse(const QString& filter);
    bool matches(const Item& item) const;

    // A date and time as the short date and 12-hour time forms write it.
    static QDateTime parseDateTime(const QString& text);

private:
    enum class Op
    {
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual
    };
    struct Term
    {
        bool status = false; // else [Start]
        Op op = Op::Equal;
        int number = 0;
        QDateTime time;
    };
    static bool compare(Op op, qint64 left, qint64 right);
    // Whether a start passes every [Start] term.
    bool matchesStart(const QDateTime& start) const;
    QList<Term> m_terms;
};

} // namespace outlook
