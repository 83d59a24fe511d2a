/*
 * Checks that the calendar listing adds yearly birthday and anniversary lines, read from vCards
 * written straight into a planner store's contact folder, alongside ordinary events, and that
 * listing leaves the store untouched. Each data row gives a start date in short form, a number of
 * days and the expected lines. One-day windows print only the time, while longer ones prefix each
 * line with its date. Each row rewrites the same five cards and adds one event, then lists them.
 * It then checks that every contact line maps back to its card's entry id and that no file changed
 * or appeared.
 */
#include "PlannerStore.h"
#include "calendar/CalendarListing.h"
#include "platform/outlook/ContactItem.h"
#include "support/TestMain.h"

#include <QDirIterator>

namespace {

// Cards as other programs write them: 3.0 and 4.0 dates, a date with a
// time, a leap day, a year-less date that cannot be listed yearly by year.
const QList<QPair<QString, QByteArray>> cards{
    {QStringLiteral("ann.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann\r\nN:Able;Ann;;;\r\n"
                                "FN:Ann Able\r\nBDAY:1970-05-06\r\nEND:VCARD\r\n"},
    {QStringLiteral("bea.vcf"), "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:bea\r\nFN:Bea Baker\r\n"
                                "BDAY:19850507T120000Z\r\nANNIVERSARY:20101231\r\nEND:VCARD\r\n"},
    {QStringLiteral("lee.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:lee\r\nN:Lee;Leap;;;\r\n"
                                "FN:Leap Lee\r\nBDAY:2000-02-29\r\n"
                                "X-ANNIVERSARY:2020-05-06\r\nEND:VCARD\r\n"},
    {QStringLiteral("kde.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:kde\r\nFN:Kay Dee\r\n"
                                "X-KADDRESSBOOK-X-Anniversary:1999-05-06\r\nEND:VCARD\r\n"},
    {QStringLiteral("noyear.vcf"), "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:noyear\r\nFN:No Year\r\n"
                                   "BDAY:--0506\r\nEND:VCARD\r\n"},
};

} // namespace

class ContactDatesTest : public QObject
{
    Q_OBJECT

private slots:
    void listedYearly_data()
    {
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("lines");
        // Three cards share the listed day, two anniversaries from non-standard properties and a
        // 3.0 birthday, and each lists at 12:00 AM after the timed event.
        QTest::newRow("one day: birthdays, anniversaries and an event in order")
            << "5/6/2026" << 1
            << QStringList{"09:00 AM  Dentist", "12:00 AM  Anniversary: Kay Dee",
                           "12:00 AM  Anniversary: Leap Lee", "12:00 AM  Birthday: Ann Able"};
        // Three days reach the following day, where the 4.0 birthday that carries a time of day
        // still lists at 12:00 AM.
        QTest::newRow("a week across the two")
            << "5/5/2026" << 3
            << QStringList{"2026/05/06  09:00 AM  Dentist",
                           "2026/05/06  12:00 AM  Anniversary: Kay Dee",
                           "2026/05/06  12:00 AM  Anniversary: Leap Lee",
                           "2026/05/06  12:00 AM  Birthday: Ann Able",
                           "2026/05/07  12:00 AM  Birthday: Bea Baker"};
        // Four days carry the window past the year's end, and the anniversary still lists on its
        // own day of the month.
        QTest::newRow("across the year's end")
            << "12/30/2026" << 4 << QStringList{"2026/12/31  12:00 AM  Anniversary: Bea Baker"};
        // Outside leap years, a leap-day birthday falls on the 28th, so a two-day window from the
        // 28th shows it once.
        QTest::newRow("a leap day on the 28th in other years")
            << "2/28/2027" << 2 << QStringList{"2027/02/28  12:00 AM  Birthday: Leap Lee"};
        // In a leap year the same window shows it on the 29th and not on the 28th.
        QTest::newRow("a leap day on itself in leap years")
            << "2/28/2028" << 2 << QStringList{"2028/02/29  12:00 AM  Birthday: Leap Lee"};
        // A card whose year comes after the listed year is skipped, so only the two cards dated
        // earlier show here.
        QTest::newRow("not before the date's own year")
            << "5/6/2019" << 1
            << QStringList{"12:00 AM  Anniversary: Kay Dee", "12:00 AM  Birthday: Ann Able"};
    }
    void listedYearly()
    {
        QFETCH(QString, dateText);
        QFETCH(int, days);
        QFETCH(QStringList, lines);
        PlannerStore store;
        const QString contacts = store.folder(QStringLiteral("Contacts"))->path();
        // Cards are written as raw files with QFile, so the listing parses them exactly as another
        // program left them.
        for (const auto& [name, data] : cards) {
            QFile f(contacts + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        }
        store.addEvent(QStringLiteral("Dentist"), QDateTime(QDate(2026, 5, 6), QTime(9, 0)));
        // This form takes the contact rows as a second source; the form without them lists events
        // alone.
        const PairedList list = CalendarListing::fill(
            store.events(), store.folder(QStringLiteral("Contacts"))->contactRows(), dateText,
            days);
        QCOMPARE(list.lines(), lines);

        // Each line opens its contact.
        QHash<QString, QString> ids;
        for (const auto& item : store.folder(QStringLiteral("Contacts"))->items())
            ids.insert(item->subject(), item->entryId());
        // Each contact line ends in ": " and the name, so section(-1) gives the subject to look up
        // in ids; the event line has no card and is skipped.
        for (const PairedList::Row& row : list.rows())
            if (!row.line.contains(QLatin1String("Dentist")))
                QCOMPARE(list.entryIdOf(row.id),
                         ids.value(row.line.section(QStringLiteral(": "), -1)));
        // Listing writes nothing: the calendar holds the one event, the cards are as they were.
        int files = 0;
        // Exactly one file, the added event, shows no contact date was saved to the calendar.
        for (QDirIterator it(store.folder(QStringLiteral("Calendar"))->path(), QDir::Files);
             it.hasNext(); it.next())
            ++files;
        QCOMPARE(files, 1);
        // A byte comparison with the original cards proves listing rewrote none of them.
        for (const auto& [name, data] : cards) {
            QFile f(contacts + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), data);
        }
    }

    // The listing without contacts is the events alone, as before.
    void withoutContactsOnlyEvents()
    {
        PlannerStore store;
        QFile f(store.folder(QStringLiteral("Contacts"))->path() + QStringLiteral("/ann.vcf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The first card's birthday falls on the listed day, so its absence shows this form
        // ignores cards.
        f.write(cards.first().second);
        f.close();
        store.addEvent(QStringLiteral("Dentist"), QDateTime(QDate(2026, 5, 6), QTime(9, 0)));
        QCOMPARE(CalendarListing::fill(store.events(), QStringLiteral("5/6/2026"), 1).lines(),
                 QStringList{"09:00 AM  Dentist"});
    }
};

KESTROVA_TEST_MAIN(ContactDatesTest)
#include "ContactDatesTest.moc"
