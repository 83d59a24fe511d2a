/*
 * Turns a seed, a day and the counts into the bytes of each demo item. Each item method seeds its
 * own Random from the seed, a stream number and the index. It draws the shared values through
 * placeholders() first, then its own fields, and writes them through CalendarText or as mail
 * headers. The order of draws inside a method fixes the output, so moving or adding a draw changes
 * every later value of that item. The constructor's shuffled word orders and stride are the only
 * state shared across items, and nothing changes them afterwards.
 */
#include "platform/outlook/demo/DemoGenerator.h"

#include "platform/outlook/demo/DemoRandom.h"
#include "platform/outlook/demo/DemoWords.h"

#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <numeric>

namespace demo {

using words::text;

namespace {

// The namespace of the demo's name-based UIDs.
const QUuid uidNamespace(QStringLiteral("{6f1c2a4e-93b7-4d0a-b8e5-2c7d41f9a6b3}"));

// Greedy wrapping. With width 72, a 70-character line and a 5-character word give 70 + 1 + 5 = 76,
// so the word starts a new line. A longer word sits alone on its line, runs of spaces collapse,
// and the last line gets no newline.
QString wrapped(const QString& paragraph, int width = 72)
{
    QString result, line;
    for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            result += line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return result + line;
}

} // namespace

// A kind outside the switch counts 0, which fill() skips.
int Counts::of(outlook::ItemKind kind) const
{
    switch (kind) {
    case outlook::ItemKind::Contact:
        return contacts;
    case outlook::ItemKind::Task:
        return tasks;
    case outlook::ItemKind::Appointment:
        return events;
    case outlook::ItemKind::Mail:
        return mails;
    case outlook::ItemKind::Journal:
        return journal;
    }
    return 0;
}

// One company per five contacts, at least three: 200 contacts give 40, and 10 give 3.
Generator::Generator(quint64 seed, const QDate& today, const Counts& counts)
    : m_seed(seed), m_today(today), m_counts(counts), m_companies(std::max(3, counts.contacts / 5))
{
    // The company names pair a first word with a trade; shuffled lists and a
    // stride prime to the number of pairs give every seed its own companies.
    Random random(seed, Shuffle, 0);
    // Fisher–Yates shuffle of each list's indices, both from the one Shuffle stream, first words
    // before trades.
    for (auto [list, order] : {std::pair{words::companyFirstWords, &m_firstWordOrder},
                               std::pair{words::companyTrades, &m_tradeOrder}}) {
        order->resize(list.size());
        std::iota(order->begin(), order->end(), 0);
        for (int i = int(order->size()) - 1; i > 0; --i)
            std::swap((*order)[size_t(i)], (*order)[size_t(random.below(i + 1))]);
    }
    // The stride is raised until it shares no factor with pairs, so stepping by it modulo pairs
    // reaches each pair once. With 12 pairs: 8 plus a draw of 0 to 2, say 9; gcd 3, then 10 (gcd
    // 2), then 11 (gcd 1) is kept.
    const int pairs = int(m_firstWordOrder.size() * m_tradeOrder.size());
    m_companyStride = pairs * 2 / 3 + random.below(pairs / 4);
    while (std::gcd(m_companyStride, pairs) != 1)
        ++m_companyStride;
}

// A name-based version 5 UUID of "seed/kind number/index": the same three always give the same
// UID, so fill() can recognise an earlier run's files by name.
QString Generator::uid(outlook::ItemKind kind, int index) const
{
    return QUuid::createUuidV5(uidNamespace,
                               QStringLiteral("%1/%2/%3").arg(m_seed).arg(int(kind)).arg(index))
        .toString(QUuid::WithoutBraces);
}

// Must match the extension each item method appends, since fill() looks files up by this name and
// compares them with make()'s data.
QString Generator::fileName(outlook::ItemKind kind, int index) const
{
    const char* extension = kind == outlook::ItemKind::Contact ? ".vcf"
                            : kind == outlook::ItemKind::Mail  ? ".eml"
                                                               : ".ics";
    return uid(kind, index) + QLatin1String(extension);
}

ItemFile Generator::make(outlook::ItemKind kind, int index) const
{
    switch (kind) {
    case outlook::ItemKind::Contact:
        return contact(index);
    case outlook::ItemKind::Task:
        return task(index);
    case outlook::ItemKind::Appointment:
        return event(index);
    case outlook::ItemKind::Mail:
        return mail(index);
    case outlook::ItemKind::Journal:
        return journal(index);
    }
    return {};
}

// Draws from the caller's stream. With no contacts it still takes person 0, as below(1) is 0, and
// a person without a company gets one of the m_companies.
Placeholders Generator::placeholders(Random& random) const
{
    const Person p = person(random.below(std::max(1, m_counts.contacts)));
    Placeholders values;
    values.person = p.fullName;
    values.given = p.given;
    values.company = p.company ? p.company->name : company(random.below(m_companies)).name;
    values.topic = text(random.pick(words::topics));
    values.city = text(words::cities[size_t(random.below(int(words::cities.size())))].name);
    return values;
}

ItemFile Generator::task(int index) const
{
    // Status and importance come from the index alone: status 0 needs action, 1 in process, 2
    // completed, 3 waiting, 4 deferred.
    Random random(m_seed, Tasks, quint64(index));
    const QString id = uid(outlook::ItemKind::Task, index);
    // Every status with every importance among any fifteen tasks in a row.
    const int status = index % 5;
    const int importance = (index / 5) % 3;
    const Placeholders values = placeholders(random);
    CalendarText ics("VTODO", id, m_today);
    ics.text("SUMMARY", fill(random.pick(words::taskSubjects), values));
    if (random.percent(40))
        ics.text("DESCRIPTION", fill(random.pick(words::taskNotes), values));
    // iCalendar ranks lower numbers higher, so importance 2 becomes 1 and importance 0 becomes 9.
    ics.value("PRIORITY", QLatin1String(importance == 2 ? "1" : importance == 1 ? "5" : "9"));
    QDate due;
    // Completed tasks fall due from 30 days back to 3 ahead, the rest from 10 back to 45 ahead;
    // without this branch due stays invalid.
    if (!random.percent(15)) {
        due = m_today.addDays(status == 2 ? random.between(-30, 3) : random.between(-10, 45));
        ics.value("DUE", CalendarText::date(due), "DATE");
    }
    switch (status) {
    case 1:
        ics.value("STATUS", QStringLiteral("IN-PROCESS"));
        ics.value("PERCENT-COMPLETE", QString::number(random.between(1, 3) * 25));
        break;
    case 2: {
        // Never after the due day or today: a due day three days ahead gives today minus 0 to 6.
        const QDate done =
            (due.isValid() ? std::min(due, m_today) : m_today).addDays(-random.between(0, 6));
        ics.value("STATUS", QStringLiteral("COMPLETED"));
        ics.value("COMPLETED", CalendarText::date(done) + QStringLiteral("T160000Z"));
        ics.value("PERCENT-COMPLETE", QStringLiteral("100"));
        break;
    }
    default:
        ics.value("STATUS", QStringLiteral("NEEDS-ACTION"));
        // Waiting and deferred have no iCalendar status; the store keeps them in its own.
        if (status == 3)
            ics.value("X-KESTROVA-STATUS", QStringLiteral("WAITING"));
        else if (status == 4)
            ics.value("X-KESTROVA-STATUS", QStringLiteral("DEFERRED"));
    }
    return {id + QStringLiteral(".ics"), ics.finish()};
}

QDate Generator::eventDay(int index) const
{
    // Every third event shares the day of the one before it.
    if (index % 3 == 1)
        return eventDay(index - 1);
    // A stream apart from Events, so the day of index - 1 is made again here without its event's
    // draws; the recursion stops after one step, as index - 1 has remainder 0.
    Random random(m_seed, EventDays, quint64(index));
    // Three weeks back to five ahead; Saturday moves to Friday and Sunday to Monday three times in
    // four.
    QDate day = m_today.addDays(random.between(-21, 35));
    // Mostly working days.
    if (day.dayOfWeek() > 5 && random.percent(75))
        day = day.addDays(day.dayOfWeek() == 6 ? -1 : 1);
    return day;
}

ItemFile Generator::event(int index) const
{
    Random random(m_seed, Events, quint64(index));
    const QString id = uid(outlook::ItemKind::Appointment, index);
    const Placeholders values = placeholders(random);
    const QDate day = eventDay(index);
    CalendarText ics("VEVENT", id, m_today);
    // An all-day DTEND is exclusive, so it is the day after the last day: one day long, or two in
    // 30 of 100.
    const bool allDay = random.percent(8);
    if (allDay) {
        ics.text("SUMMARY", fill(random.pick(words::allDaySubjects), values));
        ics.value("DTSTART", CalendarText::date(day), "DATE");
        ics.value("DTEND", CalendarText::date(day.addDays(random.percent(30) ? 2 : 1)), "DATE");
    } else {
        ics.text("SUMMARY", fill(random.pick(words::eventSubjects), values));
        const QDateTime start(day, QTime(random.between(8, 16), random.below(4) * 15));
        // 60 appears twice, so an hour is twice as likely as any other length; a 16:45 start with
        // 120 minutes ends at 18:45.
        static constexpr int minutes[] = {30, 45, 60, 60, 90, 120};
        ics.value("DTSTART", CalendarText::floating(start));
        ics.value("DTEND", CalendarText::floating(
                               start.addSecs(60 * minutes[random.below(int(std::size(minutes)))])));
        if (random.percent(70))
            ics.text("LOCATION", fill(random.pick(words::eventLocations), values));
    }
    if (random.percent(35))
        ics.text("DESCRIPTION", fill(random.pick(words::eventNotes), values));
    // A few meetings are weekly series.
    if (!allDay && random.percent(3))
        ics.value("RRULE", QStringLiteral("FREQ=WEEKLY;COUNT=%1").arg(random.between(4, 12)));
    return {id + QStringLiteral(".ics"), ics.finish()};
}

ItemFile Generator::mail(int index) const
{
    Random random(m_seed, Mails, quint64(index));
    const QString id = uid(outlook::ItemKind::Mail, index);
    Placeholders values = placeholders(random);
    // Minutes east of UTC; -300 is drawn twice as often. The same offset sets the QDateTime's zone
    // (in seconds) and the Date header.
    static constexpr int offsets[] = {-240, -300, -300, -360, -420, -480, 0, 60};
    const int offset = offsets[random.below(int(std::size(offsets)))];
    // The sender's clock: a working hour on one of the last three weeks.
    const QDateTime sent(m_today.addDays(-random.between(0, 20)),
                         QTime(random.between(7, 19), random.below(60), random.below(60)),
                         Qt::OffsetFromUTC, offset * 60);
    QString name, address, subject, body;
    // One mail in five is from an organisation, whose name replaces values.company, so {company}
    // in its subject names the sender.
    if (random.percent(20)) {
        const words::Organisation& from = random.pick(words::organisations);
        name = text(from.name);
        address = text(from.address);
        values.company = name;
        subject = fill(random.pick(words::organisationSubjects), values);
        body = QStringLiteral("Hello,\n\n") +
               wrapped(QStringLiteral("This is an automatic message from %1 about: %2. "
                                      "Sign in to your account for the details.")
                           .arg(name, subject)) +
               QStringLiteral("\n\nPlease do not reply to this message.\n");
    } else {
        // Mostly people of the address book, now and then a stranger.
        const int contacts = m_counts.contacts;
        // Strangers start at index contacts, past the address book. With no contacts, percent(80)
        // is not drawn and every person mail comes from a stranger.
        const Person p = person(contacts > 0 && random.percent(80) ? random.below(contacts)
                                                                   : contacts + random.below(1000));
        name = p.fullName;
        address = p.email;
        subject = fill(random.pick(words::mailSubjects), values);
        body = text(random.pick(words::mailOpenings)) + QStringLiteral("\n\n") +
               wrapped(fill(random.pick(words::mailMiddles), values)) + QStringLiteral("\n\n") +
               text(random.pick(words::mailClosings)) + QLatin1Char('\n') + p.given +
               QLatin1Char('\n');
    }
    // The Message-ID is built from the UID, so it stays as stable as the file name; the body's \n
    // become CRLF at the end.
    QByteArray eml;
    eml += "From: " + mailbox(name, address) + "\r\n";
    eml += "To: you@example.com\r\n";
    eml += "Subject: " + encodedWord(subject) + "\r\n";
    eml += "Date: " + mailDate(sent, offset) + "\r\n";
    eml += "Message-ID: <" + id.toLatin1() + "@demo.kestrova.invalid>\r\n";
    eml += "MIME-Version: 1.0\r\n";
    eml += "Content-Type: text/plain; charset=utf-8\r\n";
    eml += "Content-Transfer-Encoding: 8bit\r\n\r\n";
    eml += body.toUtf8().replace("\n", "\r\n");
    return {id + QStringLiteral(".eml"), eml};
}

ItemFile Generator::journal(int index) const
{
    Random random(m_seed, Journal, quint64(index));
    const QString id = uid(outlook::ItemKind::Journal, index);
    const Placeholders values = placeholders(random);
    const QDateTime start(m_today.addDays(-random.between(0, 30)),
                          QTime(random.between(8, 17), random.below(4) * 15));
    CalendarText ics("VJOURNAL", id, m_today);
    ics.text("SUMMARY", fill(random.pick(words::journalSubjects), values));
    ics.value("DTSTART", CalendarText::floating(start));
    ics.text("DESCRIPTION", fill(random.pick(words::journalNotes), values));
    return {id + QStringLiteral(".ics"), ics.finish()};
}

} // namespace demo
