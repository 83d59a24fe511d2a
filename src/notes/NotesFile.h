#pragma once

#include "notes/NoteRecord.h"
#include "platform/records/RecordTypes.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace records {
class RecordFile;
}

// The notes file: one record file of notes under their note keys, with
// index 1 over the owning contact's key.
class NotesFile
{
public:
    // Five text fields; index 1 over field 1, keys of 100 characters.
    static constexpr const char* Layout = "x100$$$$$";

    NotesFile();
    ~NotesFile();
    NotesFile(const NotesFile&) = delete;
    NotesFile& operator=(const NotesFile&) = delete;

    // Opens the file for writing, read-only when writing is refused, and
    // creates it when it does not exist. Anything else leaves it closed:
    // reads then find nothing and writes fail.
    records::Answer open(const QString& path);
    // The notes file the program uses: the "Notes DB File" setting, else
    // the default file in the data folder.
    static QString configuredPath();
    // Whether a running Kestrova holds `path` as its notes file. The program
    // takes a lock file in the data folder for as long as it runs and writes
    // the configured notes file, so this is true when `path` is that file
    // and a live process holds that lock. Other tools must not write then:
    // the program keeps notes in its windows and would write over them.
    static bool heldByProgram(const QString& path);
    // The lock file the program holds while it runs.
    static QString programLockPath();
    void close();
    bool isOpen() const { return m_file != nullptr; }
    bool isWritable() const;
    // SQLite's quick storage check of the file at path, opened only for
    // reading so that a damaged file is not touched: false, with what it
    // found, when it must not be written to or trusted for a full export. A
    // file that does not exist yet is sound.
    static bool isSound(const QString& path, QStringList& problems);
    QString path() const { return m_path; }

    struct Note
    {
        QString key;
        NoteRecord record;
    };
    // The notes of one contact, in the order of index 1 (their note keys).
    std::vector<Note> notesOf(const QString& contactKey) const;
    // Every note of the file, contact by contact; stops when `visit` says so.
    void forEach(const std::function<bool(const Note&)>& visit) const;

    std::optional<NoteRecord> read(const QString& noteKey) const;
    bool contains(const QString& noteKey) const;
    // Writes (replaces) the note and makes it durable; bulk writers may
    // leave the last step to flush() or close().
    records::Answer write(const QString& noteKey, const NoteRecord& note, bool durable = true);
    // Adds a note under a key no note holds yet; AlreadyExists when one
    // does, so that writers racing for a key never replace each other.
    records::Answer insert(const QString& noteKey, const NoteRecord& note, bool durable = true);
    // The keys of every note whose key starts with `prefix`.
    QStringList keysStartingWith(const QString& prefix) const;
    records::Answer flush();
    records::Answer remove(const QString& noteKey);

    // A key for a note created now: the moment in the general date-time form
    // (short date, time to the second). When a note of the same second holds
    // that key already, " #2", " #3"... is added, so no note is overwritten.
    QString newNoteKey() const;
    static QString keyForMoment(const QDateTime& moment);

    static NoteRecord toNote(const records::Record& record);
    static records::Record toRecord(const NoteRecord& note);

private:
    std::unique_ptr<records::RecordFile> m_file;
    QString m_path;
};
