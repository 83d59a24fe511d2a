/*
 * Builds demo items' text in the store's formats. A CalendarText's constructor writes the opening
 * lines with UID and DTSTAMP, each text() or value() call appends one property through line(), and
 * finish() closes both blocks. It comes once, after every property. The free functions fill
 * templates, build mail headers and reduce names to slugs.
 */
#include "platform/outlook/demo/DemoText.h"

#include "platform/outlook/VCard.h"

namespace demo {

namespace {

const QString calendarVersion = QStringLiteral("2.0");

// A valueType adds a VALUE parameter: value("DUE", day, "DATE") marks a date, not a date-time.
QByteArray line(const char* name, const QString& value, const char* valueType = nullptr)
{
    outlook::VCardLine l;
    l.name = QLatin1String(name);
    if (valueType)
        l.params.append({QStringLiteral("VALUE"), QLatin1String(valueType)});
    l.value = value;
    return outlook::VCard::serializeLine(l, calendarVersion);
}

} // namespace

// m_component keeps the pointer, which finish() reads, so component must outlive the object.
// DTSTAMP is noon UTC of the given day, keeping the bytes fixed.
CalendarText::CalendarText(const char* component, const QString& uid, const QDate& stamped)
    : m_component(component)
{
    m_text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kestrova//Kestrova 1.8//EN\r\nBEGIN:" +
             QByteArray(component) + "\r\n";
    m_text += line("UID", outlook::VCard::escape(uid));
    m_text += line("DTSTAMP", date(stamped) + QStringLiteral("T120000Z"));
}

void CalendarText::text(const char* name, const QString& text)
{
    m_text += line(name, outlook::VCard::escape(text));
}

// Unlike text(), the value skips VCard::escape, for values such as FREQ=WEEKLY;COUNT=n.
void CalendarText::value(const char* name, const QString& value, const char* valueType)
{
    m_text += line(name, value, valueType);
}

// Appends the END lines each time it is called.
QByteArray CalendarText::finish()
{
    m_text += "END:" + QByteArray(m_component) + "\r\nEND:VCALENDAR\r\n";
    return m_text;
}

QString CalendarText::floating(const QDateTime& local)
{
    return local.toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
}

QString CalendarText::date(const QDate& day)
{
    return day.toString(QStringLiteral("yyyyMMdd"));
}

QString fill(const char* pattern, const Placeholders& values)
{
    QString text = QString::fromUtf8(pattern);
    text.replace(QLatin1String("{person}"), values.person);
    text.replace(QLatin1String("{given}"), values.given);
    text.replace(QLatin1String("{company}"), values.company);
    text.replace(QLatin1String("{topic}"), values.topic);
    text.replace(QLatin1String("{city}"), values.city);
    // A topic opening a sentence ("{topic} review") reads better capitalised.
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

QByteArray encodedWord(const QString& text)
{
    // Every byte of a multi-byte UTF-8 character is 128 or more, so any such byte makes the whole
    // text one base64 word.
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) > 126)
            return "=?UTF-8?B?" + utf8.toBase64() + "?=";
    return utf8;
}

QByteArray mailbox(const QString& name, const QString& address)
{
    const QByteArray encoded = encodedWord(name);
    // Encoded words stand bare; a plain name is quoted, as its dots and
    // apostrophes would otherwise need care.
    const QByteArray display = encoded == name.toUtf8() ? '"' + encoded + '"' : encoded;
    return display + " <" + address.toUtf8() + '>';
}

QByteArray mailDate(const QDateTime& moment, int offsetMinutes)
{
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Weekday and time are those of the offset's zone. Qt counts Monday as 1. Offset -240 gives
    // "-0400", 60 gives "+0100", 0 gives "+0000".
    const QDateTime there = moment.toOffsetFromUtc(offsetMinutes * 60);
    const QDate d = there.date();
    const QTime t = there.time();
    const int offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    return QString::asprintf("%s, %d %s %04d %02d:%02d:%02d %c%02d%02d", days[d.dayOfWeek() - 1],
                             d.day(), months[d.month() - 1], d.year(), t.hour(), t.minute(),
                             t.second(), offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60)
        .toLatin1();
}

QString slug(const QString& name)
{
    QString result;
    // NFKD splits accented letters into base and mark. Marks, spaces and other scripts are
    // dropped, so a slug can be empty.
    for (const QChar c : name.normalized(QString::NormalizationForm_KD))
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            result.append(c);
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            result.append(c.toLower());
    return result;
}

} // namespace demo
