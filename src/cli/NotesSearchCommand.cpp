// kestrova-tool notes search: the notes whose text holds a word, as the
// program's text search finds them.

#include "cli/Command.h"
#include "contacts/ContactOrder.h"
#include "notes/NoteScan.h"
#include "notes/NotesFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>

namespace cli {

namespace {

// Help for "notes search". %1 is the configured notes file.
QString usage()
{
    return QStringLiteral(
               "Usage: kestrova-tool notes search TEXT [--case] [--whole-word]\n"
               "                                  [--file NOTESFILE]\n"
               "\n"
               "List the notes whose text holds TEXT, as the program's Text Search finds\n"
               "them: only the text a reader sees counts, never the RTF markup. One line a\n"
               "note: the contact's File As name, the company, the note key and the title,\n"
               "separated by tabs; inside a value a tab, line feed, carriage return and\n"
               "backslash are written \\t, \\n, \\r and \\\\. Contacts come in the order of\n"
               "the program's contact list, each contact's notes in the order of its note\n"
               "list. Use -- before a TEXT that starts with \"-\".\n"
               "\n"
               "  --case            letter case counts (\"Check Case\")\n"
               "  --whole-word      only whole words match (\"Find Whole Word Only\")\n"
               "  --file NOTESFILE  the notes file (default: the program's, now %1)\n"
               "\n"
               "It only reads, so it runs while Kestrova is open.\n"
               "Exit status: 0 notes found, 1 none found or the notes file could not be\n"
               "read, 2 wrong usage.\n")
        .arg(QDir::toNativeSeparators(NotesFile::configuredPath()));
}

// Reports a usage problem with the search help and returns usageError's result.
int wrongUsage(const QString& problem)
{
    return usageError("notes search", problem, usage());
}

// One contact's matching notes, listed together.
struct Owner
{
    // Taken from the first matching note found for this contact.
    QString fileAs;
    // These point into the found vector in notesSearchCommand and are valid only while it exists.
    std::vector<const NotesFile::Note*> notes;
};

// The notes of one contact in the order of its note list, which keeps its
// titles sorted, letter case ignored, and puts each note added before the
// ones already listed under an equal title.
void sortAsNoteList(std::vector<const NotesFile::Note*>& notes)
{
    // Each note is inserted at the first entry whose title is not less than its own, ignoring
    // case. So a note goes before the earlier ones with an equal title. For A "Call", B "call", C
    // "Agenda" in that order, the result is C, B, A.
    std::vector<std::pair<QString, const NotesFile::Note*>> listed;
    listed.reserve(notes.size());
    for (const NotesFile::Note* note : notes) {
        QString title = NoteTitle::titleOf(note->record.titleField);
        const auto at = std::lower_bound(listed.begin(), listed.end(), title,
                                         [](const auto& entry, const QString& t) {
                                             return entry.first.compare(t, Qt::CaseInsensitive) < 0;
                                         });
        listed.insert(at, {std::move(title), note});
    }
    // listed holds exactly as many entries as notes, so the vector is overwritten in place.
    for (size_t i = 0; i < listed.size(); ++i)
        notes[i] = listed[i].second;
}

} // namespace

int notesSearchCommand(const QStringList& arguments)
{
    QString text;
    bool haveText = false;
    SearchOptions options;
    QString path = NotesFile::configuredPath();
    bool optionsEnded = false;
    // After "--", every argument is text, even if it starts with "-". Before it, any unknown dash
    // argument is refused. A second text argument is refused too.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!optionsEnded && argument.startsWith(QLatin1Char('-'))) {
            if (argument == QLatin1String("--")) {
                optionsEnded = true;
            } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
                print(usage());
                return Success;
            } else if (argument == QLatin1String("--case")) {
                options.matchCase = true;
            } else if (argument == QLatin1String("--whole-word")) {
                options.wholeWord = true;
            } else if (argument == QLatin1String("--file")) {
                if (++i >= arguments.size())
                    return wrongUsage(QStringLiteral("--file needs a value"));
                path = arguments.at(i);
            } else {
                return wrongUsage(QStringLiteral("cannot understand \"%1\"").arg(argument));
            }
        } else if (!haveText) {
            text = argument;
            haveText = true;
        } else {
            return wrongUsage(
                QStringLiteral("say one text to search for; \"%1\" is one too many").arg(argument));
        }
    }
    // Covers both no text argument and an empty "" text.
    if (text.isEmpty())
        return wrongUsage(QStringLiteral("say what text to search for"));

    NotesFile notes;
    if (!openExistingNotes(path, notes))
        return Failure;
    // The matches are copied into found, so nothing below reads the file and it is closed straight
    // away.
    const std::vector<NotesFile::Note> found =
        NoteScan::matching(notes, NoteMatcher(text, options));
    notes.close();
    // No match means no output and a status of Failure.
    if (found.empty())
        return Failure;

    // The contact list lists each contact once, sorted by File As; the
    // contacts come to it in the order their notes were found.
    std::vector<Owner> owners;
    // Maps a contact key to its index in owners, so each contact appears once, in the order its
    // first note was found.
    QHash<QString, size_t> ownerOf;
    for (const NotesFile::Note& note : found) {
        const QString& key = note.record.contactKey;
        auto it = ownerOf.find(key);
        if (it == ownerOf.end()) {
            it = ownerOf.insert(key, owners.size());
            owners.push_back({note.record.fileAs, {}});
        }
        owners[*it].notes.push_back(&note);
    }
    QStringList names;
    names.reserve(qsizetype(owners.size()));
    for (const Owner& owner : owners)
        names.append(owner.fileAs);

    QString out;
    // sorted returns indices into names. names was filled in the same order as owners, so each
    // index also selects the matching Owner.
    for (const int i : ContactOrder::sorted(names)) {
        Owner& owner = owners[size_t(i)];
        sortAsNoteList(owner.notes);
        for (const NotesFile::Note* note : owner.notes) {
            const NoteRecord& record = note->record;
            out += escaped(record.fileAs) + QLatin1Char('\t') + escaped(record.company) +
                   QLatin1Char('\t') + escaped(note->key) + QLatin1Char('\t') +
                   escaped(NoteTitle::titleOf(record.titleField)) + QLatin1Char('\n');
        }
        // The buffer is checked once per contact, so a printed chunk can run past 65536 characters
        // by one contact's lines.
        if (out.size() > 65536) {
            print(out);
            out.clear();
        }
    }
    print(out);
    return Success;
}

} // namespace cli
