#pragma once

#include <QString>

class NotesFile;

// A backup of the notes file that a person can read anywhere: one folder per
// contact with every note as an .rtf and a .txt file, and an index
// (kestrova-notes.json) that holds what a restore needs beyond the texts:
// note keys, contact keys, company and File As, title fields.
namespace NotesBackup {

inline constexpr char IndexName[] = "kestrova-notes.json";

struct Result
{
    bool ok = false;
    QString error;   // what went wrong, when not ok
    int written = 0; // notes exported or imported
    int skipped = 0; // import: notes already there, unchanged
    int renamed = 0; // import: notes whose key was taken by another note
};

// Exports every note into `folder`, which must be empty or not yet exist.
Result exportNotes(const NotesFile& notes, const QString& folder);
// Restores a backup. A note already stored under its key with the same
// record is skipped, so importing twice adds nothing twice; a key taken by
// a different note gets the next free " #n" key, so nothing is overwritten,
// not even by another import running at the same time. A damaged index (no
// list of notes, a key with a control character, a file named twice) or a
// note file that is not a regular file or is too large fails the whole
// import before anything is written.
Result importNotes(NotesFile& notes, const QString& folder);

// A name that is safe as one file name: no separators or control
// characters, no leading dot, at most `maximum` characters.
QString safeFileName(const QString& name, int maximum = 60);

} // namespace NotesBackup
