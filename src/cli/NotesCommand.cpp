// kestrova-tool notes: back the notes up into readable files and restore them.

#include "cli/Command.h"
#include "core/Clock.h"
#include "notes/NotePrinting.h"
#include "notes/NotesBackup.h"
#include "notes/NotesFile.h"
#include "platform/printing/PrintDestination.h"
#include "platform/printing/PrintEngine.h"

#include <QDir>
#include <QPrinter>
#include <QTextDocument>
#include <cstdio>

namespace cli {

namespace {

// Help for the whole notes command. %1 is the configured notes file, shown in native separators.
QString usage()
{
    return QStringLiteral(
               "Usage: kestrova-tool notes export DIR [--file NOTESFILE]\n"
               "       kestrova-tool notes import DIR [--file NOTESFILE]\n"
               "       kestrova-tool notes search TEXT [--case] [--whole-word] [--file NOTESFILE]\n"
               "       kestrova-tool notes print KEY --pdf FILE [--file NOTESFILE]\n"
               "\n"
               "export writes every note into DIR (new or empty): a folder per contact\n"
               "holding each note as an .rtf file (opens in any word processor) and a .txt\n"
               "file, and kestrova-notes.json with what a restore needs (keys, titles,\n"
               "linked files). import restores such a backup into the notes file: notes\n"
               "already there are left alone, so importing twice adds nothing twice; a note\n"
               "whose key another note holds is added under a key of its own.\n"
               "search lists the notes whose text (as a reader sees it, never the RTF\n"
               "codes) holds TEXT: File As, company, note key and title, tab-separated, in\n"
               "the contact list's order; exit status 1 when none does. print prints one\n"
               "note into a PDF file with the header, footer and margins of the program's\n"
               "printing settings.\n"
               "\n"
               "  --file NOTESFILE  the notes file (default: the program's, now %1)\n"
               "  --salvage         export what can still be read from a damaged notes file\n"
               "  --case            search: letter case counts\n"
               "  --whole-word      search: only whole words match\n"
               "\n"
               "The notes file's storage is checked first: a damaged file is neither\n"
               "written to nor exported (unless --salvage is given), and the message points\n"
               "to \"kestrova-tool records check\".\n"
               "An import refuses to run while Kestrova has the notes file open; an export\n"
               "always runs. Exit status: 0 success, 1 failure, 2 wrong usage.\n")
        .arg(QDir::toNativeSeparators(NotesFile::configuredPath()));
}

// Reports a usage problem together with the notes help, and returns usageError's result as the
// exit status.
int wrongUsage(const QString& problem)
{
    return usageError("notes", problem, usage());
}

// Help for "notes print" only, shown by its own --help and by its usage errors.
QString printUsage()
{
    return QStringLiteral(
               "Usage: kestrova-tool notes print KEY --pdf FILE [--file NOTESFILE]\n"
               "\n"
               "Prints the note KEY into the PDF file FILE as the program prints it: the\n"
               "margins, indents and header font of the \"Printing\" settings, a header with\n"
               "the company and File As name kept with the note and its title, and a\n"
               "footer with the page number and the moment of printing. FILE is replaced\n"
               "only once the print is complete.\n"
               "\n"
               "  --file NOTESFILE  the notes file (default: the program's, now %1)\n"
               "\n"
               "Exit status: 0 success, 1 failure, 2 wrong usage.\n")
        .arg(QDir::toNativeSeparators(NotesFile::configuredPath()));
}

// kestrova-tool notes print: one note into a PDF file through the same
// engine as the program. The note's record carries a copy of the company and
// of the File As name; the header takes those, so printing needs no store.
int printNote(const QStringList& arguments)
{
    // Each problem with the print arguments shows the print help rather than the help for every
    // notes action.
    const auto wrong = [](const QString& problem) {
        return usageError("notes print", problem, printUsage());
    };
    QString key;
    QString pdf;
    QString path = NotesFile::configuredPath();
    // --pdf and --file both take the next argument. The conditional expression picks which string
    // receives it. The first bare argument is the key, and a second one is refused.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            print(printUsage());
            return Success;
        }
        if (argument == QLatin1String("--pdf") || argument == QLatin1String("--file")) {
            if (++i >= arguments.size())
                return wrong(QStringLiteral("%1 needs a value").arg(argument));
            (argument == QLatin1String("--pdf") ? pdf : path) = arguments.at(i);
        } else if (argument.startsWith(QLatin1String("--")) || !key.isEmpty()) {
            return wrong(QStringLiteral("cannot understand \"%1\"").arg(argument));
        } else {
            key = argument;
        }
    }
    // Both checks run after the loop, so the key and --pdf may come in any order.
    if (key.isEmpty())
        return wrong(QStringLiteral("say which note to print"));
    if (pdf.isEmpty())
        return wrong(QStringLiteral("--pdf names the file to print into"));

    NotesFile notes;
    // openExistingNotes has already reported the reason when it returns false.
    if (!openExistingNotes(path, notes))
        return Failure;
    // The result is empty when the file holds no note under this key.
    const auto note = notes.read(key);
    if (!note) {
        complain(QStringLiteral("there is no note \"%1\" in \"%2\"")
                     .arg(key, QDir::toNativeSeparators(path)));
        return Failure;
    }
    // The RTF is parsed into a document. If a reader would see no text at all, the command stops
    // before the PDF destination is created.
    const auto document = printing::PrintEngine::readRtf(note->rtf());
    if (document->toPlainText().isEmpty()) {
        complain(QStringLiteral("the note \"%1\" is empty; nothing was printed").arg(key));
        return Failure;
    }
    QString error;
    // Uses the page layout of a default QPrinter. On failure nothing is returned and error holds
    // the message that is printed.
    const auto destination =
        printing::PrintDestination::pdfFile(pdf, QPrinter().pageLayout(), &error);
    if (!destination) {
        complain(error);
        return Failure;
    }
    const QString title = NoteTitle::titleOf(note->titleField);
    // The header is fixed once from the copies stored with the note. The footer is a function, so
    // Clock::now() is read when the engine calls it rather than when decor is built.
    const printing::PageDecor decor{NotePrinting::headerFor(note->company, note->fileAs, title),
                                    [] { return NotePrinting::footerAt(Clock::now()); }};
    const printing::PrintEngine engine(printing::PrintSettings::fromSettings());
    const printing::PrintOutcome outcome = engine.print(*destination, *document, decor, 1);
    // The engine's own error text is printed as it stands.
    if (!outcome.ok()) {
        complain(outcome.error);
        return Failure;
    }
    // QString::arg fills the lowest-numbered placeholder first, so the title goes to %1, the page
    // count to %2 and the absolute path to %3. pagesPerJob.value(0) gives 0 when the list is
    // empty.
    print(QStringLiteral("printed \"%1\" to %3 (pages: %2)\n")
              .arg(title)
              .arg(outcome.pagesPerJob.value(0))
              .arg(QDir::toNativeSeparators(QFileInfo(pdf).absoluteFilePath())));
    return Success;
}

} // namespace

// Checks run in order: the file exists, its storage is sound, it opens. The first check that fails
// prints one complaint and returns false. Only the first problem found is quoted;
// problems.value(0) gives an empty string if the list is empty.
bool openExistingNotes(const QString& path, NotesFile& notes)
{
    if (!QFile::exists(path)) {
        complain(QStringLiteral("there is no notes file \"%1\"").arg(path));
        return false;
    }
    QStringList problems;
    if (!NotesFile::isSound(path, problems)) {
        complain(QStringLiteral("the notes file \"%1\" is damaged (%2); \"kestrova-tool records "
                                "check %1\" tells more")
                     .arg(QDir::toNativeSeparators(path), problems.value(0)));
        return false;
    }
    // Any answer other than records::Ok is described in words and the open counts as failed.
    if (const auto answer = notes.open(path); answer != records::Ok) {
        complain(QStringLiteral("cannot open the notes file \"%1\": %2")
                     .arg(path, records::describe(answer)));
        return false;
    }
    return true;
}

// Defined in NotesSearchCommand.cpp.
int notesSearchCommand(const QStringList& arguments); // NotesSearchCommand.cpp

// print and search are sent off first with the remaining arguments, so their own parsers handle
// --help. Any other --help, wherever it stands, prints the full help.
int notesCommand(const QStringList& arguments)
{
    if (arguments.value(0) == QLatin1String("print"))
        return printNote(arguments.mid(1));
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("search"))
        return notesSearchCommand(arguments.mid(1));
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        print(usage());
        return Success;
    }
    QString action;
    QString folder;
    QString path = NotesFile::configuredPath();
    bool salvage = false;
    // The first bare argument becomes the action, the second the folder, and a third is refused.
    // --file may appear anywhere, and its last value wins.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--file")) {
            if (++i >= arguments.size())
                return wrongUsage(QStringLiteral("--file needs a value"));
            path = arguments.at(i);
        } else if (argument == QLatin1String("--salvage")) {
            salvage = true;
        } else if (argument.startsWith(QLatin1String("--"))) {
            return wrongUsage(QStringLiteral("cannot understand \"%1\"").arg(argument));
        } else if (action.isEmpty()) {
            action = argument;
        } else if (folder.isEmpty()) {
            folder = argument;
        } else {
            return wrongUsage(QStringLiteral("cannot understand \"%1\"").arg(argument));
        }
    }
    // The action is checked only after parsing, so "notes DIR export" fails here: DIR was taken as
    // the action.
    if (action != QLatin1String("export") && action != QLatin1String("import"))
        return wrongUsage(action.isEmpty() ? QStringLiteral("say export or import")
                                           : QStringLiteral("no action \"%1\"").arg(action));
    if (folder.isEmpty())
        return wrongUsage(QStringLiteral("%1 needs a folder").arg(action));

    const bool exporting = action == QLatin1String("export");
    // --salvage is refused with import, even when the file is sound.
    if (salvage && !exporting)
        return wrongUsage(QStringLiteral("--salvage goes with export only"));
    // A missing file stops an export here. An import goes on to the held-by-program and soundness
    // checks.
    if (exporting && !QFile::exists(path)) {
        complain(QStringLiteral("there is no notes file \"%1\"").arg(path));
        return Failure;
    }
    // The program keeps the notes it shows in memory and writes them back;
    // notes written under it would be lost or never shown. Reading is safe.
    if (!exporting && NotesFile::heldByProgram(path)) {
        complain(QStringLiteral("Kestrova is running with the notes file \"%1\"; close it "
                                "before an import")
                     .arg(QDir::toNativeSeparators(path)));
        return Failure;
    }
    // A damaged file would take more damage from writes, and an export of it
    // would quietly leave out or garble notes while reporting success.
    QStringList problems;
    // sound is used again below, so that a salvaged export ends with Failure.
    const bool sound = NotesFile::isSound(path, problems);
    if (!sound) {
        const QString damage =
            QStringLiteral("the notes file \"%1\" is damaged (%2); \"kestrova-tool records check "
                           "%1\" tells more")
                .arg(QDir::toNativeSeparators(path), problems.value(0));
        // Without --salvage, a damaged file stops both actions. The hint that follows depends on
        // the action.
        if (!salvage) {
            complain(damage + (exporting ? QStringLiteral("; --salvage exports what can still "
                                                          "be read")
                                         : QStringLiteral("; nothing was written")));
            return Failure;
        }
        // With --salvage, the export goes ahead after the damage is reported.
        complain(damage + QStringLiteral("; exporting what can still be read"));
    }
    NotesFile notes;
    if (const auto answer = notes.open(path); answer != records::Ok) {
        complain(QStringLiteral("cannot open the notes file \"%1\": %2")
                     .arg(path, records::describe(answer)));
        return Failure;
    }
    // Both directions return the same Result. ok and error decide success; written, renamed and
    // skipped feed the summary line.
    const NotesBackup::Result result = exporting ? NotesBackup::exportNotes(notes, folder)
                                                 : NotesBackup::importNotes(notes, folder);
    if (!result.ok) {
        complain(action + QStringLiteral(": ") + result.error);
        return Failure;
    }
    if (exporting && !sound) {
        print(QStringLiteral("%1 notes salvaged to %2\n")
                  .arg(result.written)
                  .arg(QDir::toNativeSeparators(folder)));
        return Failure; // the file is still damaged, whatever could be saved from it
    }
    // For an import, written counts the notes added, renamed those stored under a new key, and
    // skipped those already present.
    if (exporting)
        print(QStringLiteral("%1 notes exported to %2\n")
                  .arg(result.written)
                  .arg(QDir::toNativeSeparators(folder)));
    else
        print(QStringLiteral("%1 notes imported (%2 under a new key), %3 already there\n")
                  .arg(result.written)
                  .arg(result.renamed)
                  .arg(result.skipped));
    return Success;
}

} // namespace cli
