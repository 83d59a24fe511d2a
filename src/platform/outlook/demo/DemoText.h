#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The file formats the demo writes, in the same form the store writes its own
// items: iCalendar lines through the store's line writer (escaping and folding
// as it does them), and messages as plain RFC 5322 text.
namespace demo {

// One task, event or journal entry in a calendar of its own.
class CalendarText
{
public:
    CalendarText(const char* component, const QString& uid, const QDate& stamped);
    // A property with a text value, escaped.
    void text(const char* name, const QString& text);
    // A property whose value is written as given (dates, numbers, keywords).
    void value(const char* name, const QString& value, const char* valueType = nullptr);
    QByteArray finish();

    // Local date-times are written floating (no zone): nine o'clock is nine
    // o'clock wherever the store is opened, and the file is the same in any zone.
    static QString floating(const QDateTime& local);
    static QString date(const QDate& day);

private:
    QByteArray m_text;
    const char* m_component;
};

// The values that fill the {person}, {given}, {company}, {topic} and {city}
// placeholders of the word lists' templates.
struct Placeholders
{
    QString person, given, company, topic, city;
};
QString fill(const char* pattern, const Placeholders& values);

// Mail header helpers.
QByteArray encodedWord(const QString& text); // RFC 2047 where the text is not plain ASCII
QByteArray mailbox(const QString& name, const QString& address);
// "Tue, 10 Jun 2025 09:14:00 -0400": moment in the zone offsetMinutes east of UTC.
QByteArray mailDate(const QDateTime& moment, int offsetMinutes);

// The lower-case letters and digits of a name, accents dropped: "Núñez" -> "nunez".
QString slug(const QString& name);

} // namespace demo
