// kestrova-tool demo: fill a PIM store with believable made-up data.

#include "cli/Command.h"
#include "core/Clock.h"
#include "notes/DemoNotes.h"
#include "notes/NotesFile.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/demo/DemoFill.h"
#include "session/OutlookSession.h"
#include "session/StoreRoot.h"
#include "tracker/data/OpportunityFile.h"

#include <QDir>
#include <cstdio>
#include <unistd.h>

namespace cli {

// In OpportunitiesCommand.cpp: how many were added, or -1 after saying why.
int addDemoOpportunities(const QString& root, const QString& path, int count, quint64 seed,
                         const QDate& today);

namespace {

// Parses the demo command's options, then has demo::fill write the generated items of each kind
// into the store root and collects one report line per Filled entry it returns. Notes and then
// opportunities come after the items, and both read the store's Contacts folder, so they can draw
// on contacts filled in the same run. Whether notes are asked for while the running program holds
// the notes file is checked before anything is written. A failure in notes or opportunities
// returns Failure without printing the report, and the items already filled stay in the store.
QString usage()
{
    // Default-constructed counts give the defaults shown for each kind, the same ones demoCommand
    // starts from when an option is left out.
    const demo::Counts defaults;
    // Each .arg call fills the lowest-numbered placeholder still left, so the calls go %1 to %8 in
    // order even though %7 and %8 stand above %6 in the text.
    return QStringLiteral(
               "Usage: kestrova-tool demo [--contacts N] [--tasks N] [--events N] [--mails N]\n"
               "                          [--journal N] [--notes N] [--notes-file FILE]\n"
               "                          [--opportunities N] [--opportunities-file FILE]\n"
               "                          [--seed S] [--today DATE] [--store DIR]\n"
               "\n"
               "Fill the PIM store with believable made-up data, each kind in its folder of\n"
               "\"Personal Folders\": people, most of them at companies, with job titles,\n"
               "business, home and other addresses, phone numbers, e-mail addresses and web\n"
               "pages; tasks of every status and importance, due around today or not at all;\n"
               "calendar events over the weeks around today; received mail; journal entries.\n"
               "\n"
               "  --contacts N  contacts to make (default %1)\n"
               "  --tasks N     tasks (default %2)\n"
               "  --events N    calendar events (default %3)\n"
               "  --mails N     received messages in the Inbox (default %4)\n"
               "  --journal N   journal entries (default %5)\n"
               "  --notes N     notes of formatted text for the contacts of the Contacts\n"
               "                folder, in the notes file (default 0)\n"
               "  --notes-file FILE  the notes file (default: the program's, now %7)\n"
               "  --opportunities N  sales opportunities for the contacts of the Contacts\n"
               "                folder, in the tracker's file (default 0)\n"
               "  --opportunities-file FILE  that file (default: the tracker's, now %8)\n"
               "  --seed S      a whole number that picks the data (default 1): the same seed,\n"
               "                counts and day give the same items, file for file\n"
               "  --today DATE  the day (YYYY-MM-DD) the dates are spread around (default today)\n"
               "  --store DIR   the store root (default: the program's, now %6)\n"
               "\n"
               "Only new files are added: an empty store root first gets \"Personal Folders\",\n"
               "a missing folder is made, and nothing already in the store is changed. A\n"
               "run stopped part way is completed by the same command; a store whose files\n"
               "of the demo's names hold anything else is refused before anything is\n"
               "written. Exit status: 0 success, 1 the store could not be written, 2 wrong\n"
               "usage.\n")
        .arg(defaults.contacts)
        .arg(defaults.tasks)
        .arg(defaults.events)
        .arg(defaults.mails)
        .arg(defaults.journal)
        .arg(QDir::toNativeSeparators(configuredStoreRoot()))
        .arg(QDir::toNativeSeparators(NotesFile::configuredPath()))
        .arg(QDir::toNativeSeparators(OpportunityFile::configuredPath()));
}

// Passes the usage text along so that a wrong option prints it together with the problem;
// demoCommand returns whatever code comes back.
int wrongUsage(const QString& problem)
{
    return usageError("demo", problem, usage());
}

// Names a count of items of kind for the report: 1 contact, 2 messages, 3 journal entries, and 0
// contacts, since only a count of exactly one stays singular. Any kind not listed falls to the
// journal wording.
QString plural(outlook::ItemKind kind, int count)
{
    const char* one = kind == outlook::ItemKind::Contact       ? "contact"
                      : kind == outlook::ItemKind::Task        ? "task"
                      : kind == outlook::ItemKind::Appointment ? "event"
                      : kind == outlook::ItemKind::Mail        ? "message"
                                                               : "journal entry";
    const QString word = QLatin1String(one);
    return count == 1                           ? word
           : kind == outlook::ItemKind::Journal ? QStringLiteral("journal entries")
                                                : word + QLatin1Char('s');
}

// Big runs tell how far they are: on a terminal in one line that keeps
// changing, elsewhere a line now and then.
demo::Progress progressReport(const demo::Counts& counts)
{
    int total = 0;
    for (const outlook::ItemKind kind : demo::allKinds)
        total += counts.of(kind);
    // Below 2000 items in all, an empty Progress is returned and small runs print nothing while
    // filling; for example, 1500 contacts and 400 tasks make 1900 and stay silent.
    if (total < 2000)
        return {};
    // Decided once here and captured by the lambda, so each call only formats and writes.
    const bool terminal = isatty(fileno(stderr));
    return [terminal](outlook::ItemKind kind, int done, int all) {
        // Off a terminal, only every 2500th item of a kind and its last are written: for all =
        // 6000, lines come at 2500, 5000 and 6000.
        if (!terminal && done % 2500 != 0 && done != all)
            return;
        const QByteArray line =
            QStringLiteral("%1 %2 of %3").arg(demo::folderName(kind)).arg(done).arg(all).toUtf8();
        // On a terminal the carriage return rewrites the same line, padded to 40 columns so a
        // shorter line covers a longer one's tail. The newline is added only at done == all, so
        // the next kind starts on a fresh line.
        std::fprintf(stderr, terminal ? "\r%-40s%s" : "%s%s\n", line.constData(),
                     terminal && done == all ? "\n" : "");
        // Flushed at each report so the line appears while filling goes on.
        std::fflush(stderr);
    };
}

// Notes for the contacts of the store's Contacts folder; -1 after saying
// why when they could not be written.
int addNotes(const QString& root, const QString& notesPath, int count, quint64 seed,
             const QDate& today)
{
    // Each contact's key, company and file-as name become an owner that the generated notes are
    // written for.
    std::vector<DemoNotes::Owner> owners;
    try {
        // The store is opened and read afresh after demo::fill has run, so contacts added by this
        // run are among the owners.
        outlook::PimStore store(root);
        const outlook::Items items = store.folders(QStringLiteral("Personal Folders"))
                                         ->folders(QStringLiteral("Contacts"))
                                         ->items();
        for (const auto& item : items) {
            const auto& contact = static_cast<const outlook::ContactItem&>(*item);
            owners.push_back({OutlookSession::contactKeyOf(contact.entryId()),
                              contact.companyName(), contact.fileAs()});
        }
    } catch (const outlook::OutlookError& error) {
        complain(error.message());
        return -1;
    }
    // An empty folder counts as a failure, not as zero notes: notes were asked for, so -1 comes
    // back and the command fails.
    if (owners.empty()) {
        complain(QStringLiteral("the Contacts folder has no contacts to write notes for"));
        return -1;
    }
    // Checked before the file is opened, so nothing is added to a damaged file; only the first
    // problem is named in the message.
    if (QStringList problems; !NotesFile::isSound(notesPath, problems)) {
        complain(QStringLiteral("the notes file \"%1\" is damaged (%2); nothing was written; "
                                "\"kestrova-tool records check %1\" tells more")
                     .arg(QDir::toNativeSeparators(notesPath), problems.value(0)));
        return -1;
    }
    NotesFile file;
    // A file that opens but cannot be written is reported as CannotWrite, since answer alone would
    // say Ok.
    if (const auto answer = file.open(notesPath); answer != records::Ok || !file.isWritable()) {
        complain(QStringLiteral("cannot write the notes file \"%1\": %2")
                     .arg(notesPath, records::describe(answer == records::Ok ? records::CannotWrite
                                                                             : answer)));
        return -1;
    }
    // A negative result is passed up unchanged after the message, and demoCommand treats any value
    // below zero as failure.
    const int written = DemoNotes::fill(file, owners, count, seed, today);
    if (written < 0)
        complain(QStringLiteral("writing the notes file \"%1\" failed").arg(notesPath));
    return written;
}

} // namespace

int demoCommand(const QStringList& arguments)
{
    // Counts start at their defaults, and the options below overwrite single kinds.
    demo::Counts counts;
    quint64 seed = 1;
    QDate today;
    QString root;
    int notes = 0;
    QString notesFile = NotesFile::configuredPath();
    int opportunities = 0;
    QString opportunitiesFile = OpportunityFile::configuredPath();
    // Every option except --help and -h takes the following word as its value, and the loop
    // consumes that word.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            print(usage());
            return Success;
        }
        // Checked before the option is known: a last --tasks with nothing after it is told it
        // needs a value, while a last stray word such as foo is not understood.
        if (i + 1 >= arguments.size())
            return wrongUsage(option.startsWith(QLatin1String("--"))
                                  ? QStringLiteral("%1 needs a value").arg(option)
                                  : QStringLiteral("cannot understand \"%1\"").arg(option));
        const QString value = arguments.at(++i);
        bool ok = false;
        // The seven count options share one conversion and one range check through a pointer to
        // the field they set; a null pointer means the option is something else.
        int* count = option == QLatin1String("--contacts")        ? &counts.contacts
                     : option == QLatin1String("--tasks")         ? &counts.tasks
                     : option == QLatin1String("--events")        ? &counts.events
                     : option == QLatin1String("--mails")         ? &counts.mails
                     : option == QLatin1String("--journal")       ? &counts.journal
                     : option == QLatin1String("--notes")         ? &notes
                     : option == QLatin1String("--opportunities") ? &opportunities
                                                                  : nullptr;
        if (count) {
            *count = value.toInt(&ok);
            // A million of a kind is far beyond any real store; more is a typing slip.
            if (!ok || *count < 0 || *count > 1000000)
                return wrongUsage(QStringLiteral("%1 takes a count from 0 to 1000000, not \"%2\"")
                                      .arg(option, value));
        } else if (option == QLatin1String("--seed")) {
            // Text that does not convert leaves ok false and is refused as wrong usage.
            seed = value.toULongLong(&ok);
            if (!ok)
                return wrongUsage(
                    QStringLiteral("--seed takes a whole number, not \"%1\"").arg(value));
        } else if (option == QLatin1String("--today")) {
            // Only the ISO form YYYY-MM-DD gives a valid date; anything else, such as 15.12.2026,
            // is refused.
            today = QDate::fromString(value, Qt::ISODate);
            if (!today.isValid())
                return wrongUsage(
                    QStringLiteral("--today takes a date as YYYY-MM-DD, not \"%1\"").arg(value));
        } else if (option == QLatin1String("--store")) {
            // Taken as given; an empty value here also falls back to the configured root further
            // down.
            root = value;
        } else if (option == QLatin1String("--notes-file")) {
            notesFile = value;
        } else if (option == QLatin1String("--opportunities-file")) {
            opportunitiesFile = value;
        } else {
            return wrongUsage(QStringLiteral("cannot understand \"%1\"").arg(option));
        }
    }
    // The running program keeps the notes it shows in memory and writes them
    // back; notes written under it would be lost or never shown. Refused
    // before anything, so that no half of the demo is written.
    if (notes > 0 && NotesFile::heldByProgram(notesFile)) {
        complain(QStringLiteral("Kestrova is running with the notes file \"%1\"; close it "
                                "before adding demo notes")
                     .arg(QDir::toNativeSeparators(notesFile)));
        // Failure rather than wrong usage: the options are fine, but the file is in use.
        return Failure;
    }
    // A missing root is no fault here: the demo makes it.
    if (root.isEmpty())
        root = configuredStoreRoot();
    // Invalid only when --today was not given, since a date that was given but invalid was already
    // refused during parsing.
    if (!today.isValid())
        today = Clock::today();

    const demo::Generator generator(seed, today, counts);
    std::vector<demo::Filled> filled;
    try {
        // Any OutlookError stops the run with Failure before the report is built; otherwise each
        // Filled carries the kind, count and folder path for one report line.
        filled = demo::fill(root, generator, counts, progressReport(counts));
    } catch (const outlook::OutlookError& error) {
        complain(error.message());
        return Failure;
    }
    QString report = QStringLiteral("Store root %1 (seed %2, around %3)\n")
                         .arg(QDir::toNativeSeparators(root))
                         .arg(seed)
                         .arg(today.toString(Qt::ISODate));
    // Counts are right-aligned in seven columns, as in "     25 contacts in ...", and the
    // nothing-to-write line below keeps the same width.
    for (const demo::Filled& f : filled)
        report += QStringLiteral("%1 %2 in %3\n")
                      .arg(f.count, 7)
                      .arg(plural(f.kind, f.count), f.folderPath);
    // Printed only when fill wrote nothing and neither notes nor opportunities were asked for,
    // because those print their own lines.
    if (filled.empty() && notes == 0 && opportunities == 0)
        report += QStringLiteral("      0 items: nothing to write\n");
    // A failure here returns before the report is printed, so the items already written by fill
    // are not summarised.
    if (notes > 0) {
        const int written = addNotes(root, notesFile, notes, seed, today);
        if (written < 0)
            return Failure;
        report += QStringLiteral("%1 notes in %2\n")
                      .arg(written, 7)
                      .arg(QDir::toNativeSeparators(notesFile));
    }
    // addDemoOpportunities has already said why when it returns below zero, so only the exit code
    // is left to give.
    if (opportunities > 0) {
        const int written =
            addDemoOpportunities(root, opportunitiesFile, opportunities, seed, today);
        if (written < 0)
            return Failure;
        report += QStringLiteral("%1 opportunities in %2\n")
                      .arg(written, 7)
                      .arg(QDir::toNativeSeparators(opportunitiesFile));
    }
    // The whole report goes out at once, and only after every step has succeeded.
    print(report);
    return Success;
}

} // namespace cli
