// Import and export of address books and calendars against a real store
// root, read back with the store, KContacts, KCalendarCore, khard and khal.

#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/TaskItem.h"
#include "support/TestMain.h"
#include "transfer/data/ItemExport.h"
#include "transfer/data/ItemImport.h"

#include <KCalendarCore/Event>
#include <KCalendarCore/ICalFormat>
#include <KCalendarCore/MemoryCalendar>
#include <KCalendarCore/Todo>
#include <KContacts/VCardConverter>
#include <QProcess>
#include <QStandardPaths>
#include <QTimeZone>

namespace {

QString fixture(const QString& name)
{
    // Same fixture folder as the tool tests, so both suites read the same files.
    return QStringLiteral(KESTROVA_TEST_DATA "/transfer/") + name;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable path gives an empty array instead of an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A store root with the usual folders, and the import's targets in it.
struct Store
{
    QTemporaryDir dir;
    // Member order matters here: dir is made first, root is taken from it, and pim below is built
    // on root.
    QString root = dir.filePath("stores");
    outlook::PimStore pim{root};

    Store() { pim.ensureDefaultStore(); }

    // Finds a folder under "Personal Folders" of the store; the returned pointer comes from pim
    // and is used only while this Store lives.
    outlook::Folder* folder(const QString& name)
    {
        return pim.folders("Personal Folders")->folders(name);
    }
    transfer::ImportTargets targets()
    {
        // Positional: the three folders must stay in the order of ImportTargets' members,
        // contacts, tasks, calendar.
        return {folder("Contacts"), folder("Tasks"), folder("Calendar")};
    }
    QStringList files(const QString& name) const
    {
        return QDir(root + "/Personal Folders/" + name).entryList(QDir::Files);
    }
    int fileCount() const
    {
        // Sums the files of all three folders, so one check covers every kind an import can write.
        return int(files("Contacts").size() + files("Tasks").size() + files("Calendar").size());
    }
    bool import(const QStringList& paths, transfer::ImportSummary* summary = nullptr)
    {
        transfer::ItemImport import(targets());
        // && stops at a failed read, so write is never tried on a partial reading.
        const bool ok = import.read(paths) && import.write();
        if (!ok)
            qWarning() << import.error();
        // The summary is handed back whether or not the import succeeded.
        if (summary)
            *summary = import.summary();
        return ok;
    }
};

// Returns the first item in the folder whose subject matches, cast to T; the result is null when
// no subject matches or when the first match is not a T.
template <typename T> std::shared_ptr<T> itemNamed(outlook::Folder* folder, const QString& subject)
{
    for (const auto& item : folder->items())
        if (item->subject() == subject)
            return std::dynamic_pointer_cast<T>(item);
    return nullptr;
}

// A program of the person's own, run on the exported file with a
// configuration of its own; empty output when it is not installed.
bool have(const char* program)
{
    // findExecutable searches PATH and returns an empty string when the program is not found.
    return !QStandardPaths::findExecutable(QLatin1String(program)).isEmpty();
}

} // namespace

class TransferDataTest : public QObject
{
    Q_OBJECT

private slots:
    void importsEveryVersionAndKind()
    {
        Store store;
        transfer::ImportSummary summary;
        QVERIFY(store.import({fixture("mixed-versions.vcf"), fixture("events-and-tasks.ics")},
                             &summary));
        QCOMPARE(summary.contacts, 3);
        QCOMPARE(summary.events, 2);
        QCOMPARE(summary.tasks, 1);
        // A fresh store holds nothing to match, so no item counts as already present and none is
        // skipped.
        QCOMPARE(summary.alreadyPresent, 0);
        QVERIFY(summary.skipped.isEmpty());
        // One file per item, as the store keeps them.
        QCOMPARE(store.files("Contacts").size(), 3);
        QCOMPARE(store.files("Calendar").size(), 2);
        QCOMPARE(store.files("Tasks").size(), 1);

        // Quoted-printable UTF-8 of the 2.1 card, soft line break included.
        auto muller = itemNamed<outlook::ContactItem>(store.folder("Contacts"),
                                                      QString::fromUtf8("Jürgen Müller"));
        QVERIFY(muller);
        // The street reads back decoded from the 2.1 card's quoted-printable text.
        QVERIFY(muller->businessAddress().contains(QString::fromUtf8("Straße des 17. Juni 135")));
        // The card keeps the version it was written in; it is not raised to a later one.
        QCOMPARE(muller->vcard().version(), QStringLiteral("2.1"));
        // Lines the program does not know go in as they were written.
        auto ada = itemNamed<outlook::ContactItem>(store.folder("Contacts"), "Ada Okafor");
        QVERIFY(ada);
        // Checks the raw file bytes, CRLF included, not a parsed card, so any rewriting of the
        // line would show.
        QVERIFY(readAll(ada->filePath()).contains("X-KESTROVA-TEST:kept as written\r\n"));
        QVERIFY(itemNamed<outlook::ContactItem>(store.folder("Contacts"), "Sara Lindqvist"));

        // The event keeps its own zone, which travels with it into its file.
        auto planning =
            itemNamed<outlook::AppointmentItem>(store.folder("Calendar"), "Planning in Berlin");
        QVERIFY(planning);
        // Compared in UTC, so the check holds whatever zone the machine runs in.
        QCOMPARE(planning->start().toUTC(), QDateTime(QDate(2026, 12, 15), QTime(9, 0), Qt::UTC));
        const QByteArray planningFile = readAll(planning->filePath());
        QVERIFY(planningFile.contains("BEGIN:VTIMEZONE"));
        // One event a file: the other event's "Holidays" text is not in the Berlin event's file.
        QVERIFY(!planningFile.contains("Holidays"));
        auto report = itemNamed<outlook::TaskItem>(store.folder("Tasks"), "Send the year report");
        QVERIFY(report);
        // Only the date part of the due time is checked.
        QCOMPARE(report->dueDate().date(), QDate(2026, 12, 20));
    }

    void skipsWhatIsAlreadyThere()
    {
        Store store;
        QVERIFY(store.import({fixture("mixed-versions.vcf")}));
        transfer::ImportSummary again;
        // The same cards twice in one go and once more from before.
        QVERIFY(store.import({fixture("mixed-versions.vcf"), fixture("mixed-versions.vcf"),
                              fixture("events-and-tasks.ics")},
                             &again));
        QCOMPARE(again.contacts, 0);
        // 6 = 3 cards matched against the earlier import plus 3 more from the second copy in the
        // same run.
        QCOMPARE(again.alreadyPresent, 6);
        // The calendar had not been imported before, so both events are new here.
        QCOMPARE(again.events, 2);
        QCOMPARE(store.files("Contacts").size(), 3);
    }

    void skipsKindsWithoutAFolder()
    {
        Store store;
        transfer::ImportTargets targets = store.targets();
        // With no tasks folder the task is skipped and noted, while the events still go in.
        targets.tasks = nullptr;
        transfer::ItemImport import(targets);
        QVERIFY(import.read({fixture("events-and-tasks.ics")}));
        QVERIFY(import.write());
        QCOMPARE(import.summary().events, 2);
        QCOMPARE(import.summary().skipped.size(), 1);
        // A skipped item is named by its kind and its subject in quotes.
        QCOMPARE(import.summary().skipped.first().item, "task \"Send the year report\"");
        QVERIFY(import.summary().text().contains("there is no Tasks folder to put it in"));
        QVERIFY(store.files("Tasks").isEmpty());
    }

    void refusesUnsoundFiles_data()
    {
        // content is written to a file called name; reason is a part the error text must contain.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("card cut off") << readAll(fixture("unterminated.vcf")) << "cards.vcf"
                                      << "card 2 of 2 is not well-formed";
        QTest::newRow("calendar cut off") << readAll(fixture("unterminated.ics")) << "events.ics"
                                          << "is not a calendar";
        QTest::newRow("text between cards")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nEND:VCARD\r\nstray words\r\n")
            << "cards.vcf"
            << "text outside its cards";
        QTest::newRow("no cards") << QByteArray("hello\n") << "cards.vcf"
                                  << "holds no cards";
        // An empty .ics is refused with the same reason as a cut-off calendar.
        QTest::newRow("empty") << QByteArray() << "events.ics"
                               << "is not a calendar";
        QTest::newRow("neither") << QByteArray("Dear Ada,\r\n") << "notes.txt"
                                 << "neither an address book";
    }

    void refusesUnsoundFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        Store store;
        const QString bad = store.dir.filePath(name);
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // The sound file before it does not go in either.
        transfer::ItemImport import(store.targets());
        // The sound address book is read first; the bad file after it makes the whole read fail.
        QVERIFY(!import.read({fixture("mixed-versions.vcf"), bad}));
        QVERIFY2(import.error().contains(reason), qPrintable(import.error()));
        // Nothing is left queued from the sound file, so the write that follows has nothing to do.
        QCOMPARE(import.pending(), 0);
        // The write succeeds with nothing queued, and the store stays empty.
        QVERIFY(import.write());
        QCOMPARE(store.fileCount(), 0);
    }

    void takesBackWhenAWriteFails()
    {
        Store store;
        transfer::ItemImport import(store.targets());
        QVERIFY(import.read({fixture("mixed-versions.vcf"), fixture("events-and-tasks.ics")}));
        // The Tasks folder goes away after the reading: the cards and the
        // first event are written, then the task cannot be.
        QVERIFY(QDir(store.root + "/Personal Folders/Tasks").removeRecursively());
        QVERIFY(!import.write());
        QVERIFY(import.error().contains("Nothing was imported"));
        // The files written before the failure were taken back; the removed Tasks folder counts as
        // 0 files.
        QCOMPARE(store.fileCount(), 0);
    }

    void takesBackWhenStopped()
    {
        Store store;
        transfer::ItemImport import(store.targets());
        QVERIFY(import.read({fixture("mixed-versions.vcf"), fixture("events-and-tasks.ics")}));
        // 6 = 3 contacts + 2 events + 1 task from the two fixtures.
        QCOMPARE(import.pending(), 6);
        QList<int> seen;
        // The callback gets the count written so far and the total; false stops the write. At done
        // = 4, 4 < 4 is false, so the fourth call is the last one.
        QVERIFY(!import.write([&](int done, int total) {
            seen.append(done);
            return total == 6 && done < 4;
        }));
        // Exactly four progress calls, 1 to 4, so the write stopped where the callback asked.
        QCOMPARE(seen, QList<int>({1, 2, 3, 4}));
        QCOMPARE(store.fileCount(), 0);
        // The folder's own item list is empty too, not just its directory.
        QCOMPARE(store.folder("Contacts")->items().count(), 0);
    }

    void exportReadsBackWithTheLibraries()
    {
        Store store;
        QVERIFY(store.import({fixture("mixed-versions.vcf"), fixture("events-and-tasks.ics")}));
        QString error;
        const QString vcf = store.dir.filePath("out/contacts.vcf");
        // The output directory is made before the export writes into it.
        QDir().mkpath(store.dir.filePath("out"));
        // exportContacts returns the number of cards written, 3 here.
        QCOMPARE(transfer::exportContacts(*store.folder("Contacts"), vcf, error), 3);
        const KContacts::Addressee::List people =
            KContacts::VCardConverter().parseVCards(readAll(vcf));
        QStringList names;
        for (const KContacts::Addressee& a : people)
            names.append(a.formattedName());
        // Sorted, so the check does not depend on the order the cards are exported in.
        names.sort();
        QCOMPARE(names,
                 QStringList({"Ada Okafor", QString::fromUtf8("Jürgen Müller"), "Sara Lindqvist"}));
        const auto muller = std::find_if(people.begin(), people.end(), [](const auto& a) {
            return a.familyName() == QString::fromUtf8("Müller");
        });
        QVERIFY(muller != people.end());
        QCOMPARE(muller->organization(), QString::fromUtf8("Krämer GmbH"));
        QCOMPARE(muller->address(KContacts::Address::Work).street(),
                 QString::fromUtf8("Straße des 17. Juni 135"));

        const QString ics = store.dir.filePath("out/calendar.ics");
        QCOMPARE(
            transfer::exportCalendar({store.folder("Calendar"), store.folder("Tasks")}, ics, error),
            3);
        const QByteArray icsData = readAll(ics);
        // The two folders go into one calendar file, and the Berlin zone appears in it once.
        QCOMPARE(icsData.count("BEGIN:VTIMEZONE"), 1);
        auto calendar = KCalendarCore::MemoryCalendar::Ptr::create(QTimeZone::utc());
        QVERIFY(KCalendarCore::ICalFormat().fromRawString(calendar, icsData));
        QCOMPARE(calendar->events().size(), 2);
        QCOMPARE(calendar->todos().size(), 1);
        // Looked up by the UID the event has in the fixture.
        const auto planning = calendar->event("import-event-berlin");
        QVERIFY(planning);
        // The zone id itself survives the export, not just the UTC instant.
        QCOMPARE(planning->dtStart().timeZone().id(), QByteArray("Europe/Berlin"));
        QCOMPARE(planning->dtStart().toUTC(), QDateTime(QDate(2026, 12, 15), QTime(9, 0), Qt::UTC));

        // A second export replaces the file whole.
        QVERIFY(store.import({}));
        // The same 3 cards and not 6 show the file was replaced, not added to.
        QCOMPARE(transfer::exportContacts(*store.folder("Contacts"), vcf, error), 3);
        QCOMPARE(KContacts::VCardConverter().parseVCards(readAll(vcf)).size(), 3);
    }

    void exportOpensInKhardAndKhal()
    {
        Store store;
        QVERIFY(store.import({fixture("mixed-versions.vcf"), fixture("events-and-tasks.ics")}));
        QString error;
        QTemporaryDir home;
        // Scratch folders in the home directory given to khard and khal, one for cards and one for
        // the calendar.
        const QString books = home.filePath("books/exported");
        const QString calendars = home.filePath("calendars/exported");
        QDir().mkpath(books);
        QDir().mkpath(calendars);
        QCOMPARE(
            transfer::exportContacts(*store.folder("Contacts"), home.filePath("all.vcf"), error),
            3);
        // khard reads one card a file, as a vdir keeps them: the export is
        // cut at its END lines, each card left as written.
        const QByteArray cards = readAll(home.filePath("all.vcf"));
        int n = 0;
        // "END:VCARD\r\n" is 11 bytes, so start = end + 11 lands just past each card. For a first
        // card ending at e, bytes [0, e + 11) go to 1.vcf. The loop stops when indexOf returns -1.
        for (qsizetype start = 0, end; (end = cards.indexOf("END:VCARD\r\n", start)) >= 0;
             start = end + 11) {
            QFile card(QStringLiteral("%1/%2.vcf").arg(books).arg(++n));
            QVERIFY(card.open(QIODevice::WriteOnly));
            card.write(cards.mid(start, end + 11 - start));
        }
        // Three END lines, three card files.
        QCOMPARE(n, 3);
        QCOMPARE(transfer::exportCalendar({store.folder("Calendar"), store.folder("Tasks")},
                                          home.filePath("calendar.ics"), error),
                 3);

        // QSKIP ends the test function, so without khard the khal check below is skipped too.
        if (!have("khard"))
            QSKIP("khard is not installed: the address book was not checked with it");
        QFile khardConfig(home.filePath("khard.conf"));
        QVERIFY(khardConfig.open(QIODevice::WriteOnly));
        // khard reads the card folder as one address book called "exported".
        khardConfig.write("[addressbooks]\n[[exported]]\npath = " + books.toUtf8() +
                          "\n[general]\ndefault_action = list\n");
        khardConfig.close();
        QProcess khard;
        khard.start("khard", {"-c", khardConfig.fileName(), "list", "--parsable"});
        // waitForFinished returns false if khard has not finished within 60 seconds.
        QVERIFY(khard.waitForFinished(60000));
        const QString listed = QString::fromUtf8(khard.readAllStandardOutput());
        // The error text of khard is shown if it exits with a nonzero code.
        QVERIFY2(khard.exitCode() == 0, khard.readAllStandardError().constData());
        QVERIFY2(listed.contains("Ada Okafor") && listed.contains("Sara Lindqvist") &&
                     listed.contains(QString::fromUtf8("Jürgen Müller")),
                 qPrintable(listed));

        if (!have("khal"))
            QSKIP("khal is not installed: the calendar was not checked with it");
        QFile khalConfig(home.filePath("khal.conf"));
        QVERIFY(khalConfig.open(QIODevice::WriteOnly));
        // Fixed date and time formats and UTC as both zones make khal list events as "2026-12-15
        // 09:00 Title", the text the checks below look for; its database goes in the scratch home.
        khalConfig.write("[calendars]\n[[exported]]\npath = " + calendars.toUtf8() +
                         "\n[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                         "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
                         "longdatetimeformat = %Y-%m-%d %H:%M\nlocal_timezone = UTC\n"
                         "default_timezone = UTC\n"
                         "[sqlite]\npath = " +
                         home.filePath("khal.db").toUtf8() + "\n");
        khalConfig.close();
        QProcess khal;
        khal.setProcessEnvironment([&] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // HOME points at the scratch folder, and LC_ALL fixes the locale of the output.
            env.insert("HOME", home.path());
            env.insert("LC_ALL", "C.UTF-8");
            return env;
        }());
        // --batch runs the import without questions, into the calendar named "exported" in the
        // config.
        khal.start("khal", {"-c", khalConfig.fileName(), "import", "--batch", "-a", "exported",
                            home.filePath("calendar.ics")});
        QVERIFY(khal.waitForFinished(60000));
        QVERIFY2(khal.exitCode() == 0, khal.readAllStandardError().constData());
        // The same QProcess is started again now that the import has finished; it lists 14 days
        // from 15 December with start and title.
        khal.start("khal", {"-c", khalConfig.fileName(), "list", "--format", "{start} {title}",
                            "2026-12-15", "14d"});
        QVERIFY(khal.waitForFinished(60000));
        const QString shown = QString::fromUtf8(khal.readAllStandardOutput());
        QVERIFY2(khal.exitCode() == 0, khal.readAllStandardError().constData());
        // 10:00 in Berlin is 09:00 in UTC: khal read the exported zone.
        QVERIFY2(shown.contains("2026-12-15 09:00 Planning in Berlin"), qPrintable(shown));
        // The second event appears in the listing too.
        QVERIFY2(shown.contains("Holidays"), qPrintable(shown));
    }
};

KESTROVA_TEST_MAIN(TransferDataTest)
#include "TransferDataTest.moc"
