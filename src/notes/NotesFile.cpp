/*
 * Keeps notes in one record file under their note keys, with index 1 over field 1, the owning
 * contact's key. `open` tries read-write, then read-only, and creates the file when it is missing;
 * a failed open leaves `m_file` null. With `m_file` null, reads return nothing and writes return
 * NotOpen. Notes go to and from five-field records through `toNote` and `toRecord`. Keys are built
 * from the clock, and `newNoteKey` adds " #n" until `contains` finds the key free.
 */
#include "notes/NotesFile.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/DateForms.h"
#include "platform/records/RecordFile.h"

#include <QDir>
#include <QFileInfo>

using namespace records;

NotesFile::NotesFile() = default;
NotesFile::~NotesFile() = default;

Answer NotesFile::open(const QString& path)
{
    close();
    m_path = path;
    Answer answer = RecordFile::open(path, Access::ReadWrite, m_file);
    // Only CannotWrite falls back to read-only; any other failure goes on to the checks below.
    if (answer == CannotWrite)
        answer = RecordFile::open(path, Access::ReadOnly, m_file);
    if (answer == NoSuchFile) {
        // After creating the file with `Layout`, the recursive `open` runs the read-write attempt
        // again on the new file.
        answer = RecordFile::create(path, QString::fromLatin1(Layout));
        // AlreadyExists: another writer made the file in the meantime, and
        // opening theirs is what this caller wanted anyway.
        if (answer == Ok || answer == AlreadyExists)
            return open(path);
    }
    // Resetting makes `isOpen` false, so every other method takes its not-open path.
    if (answer != Ok)
        m_file.reset();
    return answer;
}

QString NotesFile::configuredPath()
{
    return AppPaths::notesFile();
}

QString NotesFile::programLockPath()
{
    return AppPaths::programLockFile();
}

bool NotesFile::heldByProgram(const QString& path)
{
    // Compared as whole absolute paths with the folders resolved, so that a
    // link or a relative path to the program's file is recognised; the file
    // itself may not exist yet.
    const auto resolved = [](const QString& file) {
        const QFileInfo info(file);
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        const QString whole = info.canonicalFilePath();
        // An existing file resolves fully, links included.
        if (!whole.isEmpty())
            return whole;
        // A file not yet made has no canonical path, so its resolved folder is joined with its
        // name: "./notes.db" in an existing folder "/data" becomes "/data/notes.db". When the
        // folder is missing too, the plain absolute path is used.
        return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
    };
    // The process check runs only when the paths match.
    return resolved(path) == resolved(configuredPath()) && AppPaths::programRunning();
}

void NotesFile::close()
{
    if (m_file)
        m_file->close();
    m_file.reset();
}

bool NotesFile::isSound(const QString& path, QStringList& problems)
{
    problems.clear();
    // A missing file has nothing to check, so it passes with no problems.
    if (!QFileInfo::exists(path))
        return true;
    std::unique_ptr<records::RecordFile> file;
    const records::Answer answer = records::RecordFile::open(path, records::Access::ReadOnly, file);
    if (answer != records::Ok) {
        problems << records::describe(answer);
        return false;
    }
    return file->quickCheck(problems) == records::Ok;
}

bool NotesFile::isWritable() const
{
    return m_file && m_file->isWritable();
}

NoteRecord NotesFile::toNote(const Record& record)
{
    return {record.text(1), record.text(2), record.text(3), record.text(4), record.text(5)};
}

Record NotesFile::toRecord(const NoteRecord& note)
{
    // The contact key is cut to 100 characters, the index key width in `Layout`; `notesOf` cuts
    // its lookup value the same way so the two match.
    return Record(
        {note.contactKey.left(100), note.company, note.fileAs, note.titleField, note.contents});
}

std::vector<NotesFile::Note> NotesFile::notesOf(const QString& contactKey) const
{
    std::vector<Note> notes;
    // An empty value would walk the whole index: a contact without a key
    // owns nothing.
    if (!m_file || contactKey.isEmpty())
        return notes;
    const QString value = contactKey.left(100);
    QString key;
    Record record;
    m_file->bof(1);
    // If GetEqual finds no first match, the contact has no notes.
    if (m_file->get(1, GetEqual, value, key, record) != Ok)
        return notes;
    // Steps back one record so that the GetNextEqual loop also returns the match GetEqual just
    // found.
    m_file->get(1, GetPrevious, value, key, record);
    while (m_file->get(1, GetNextEqual, value, key, record) == Ok)
        notes.push_back({key, toNote(record)});
    return notes;
}

void NotesFile::forEach(const std::function<bool(const Note&)>& visit) const
{
    if (!m_file)
        return;
    QString key;
    Record record;
    m_file->bof(1);
    Answer answer = m_file->get(1, GetEqual, QString(), key, record);
    // Any answer other than Ok, such as the end of the index, ends the walk.
    while (answer == Ok) {
        if (!visit({key, toNote(record)}))
            return;
        answer = m_file->get(1, GetNext, QString(), key, record);
    }
}

std::optional<NoteRecord> NotesFile::read(const QString& noteKey) const
{
    if (!m_file || noteKey.isEmpty())
        return std::nullopt;
    QString key;
    Record record;
    if (m_file->get(0, GetEqual, noteKey, key, record) != Ok)
        return std::nullopt;
    return toNote(record);
}

bool NotesFile::contains(const QString& noteKey) const
{
    return read(noteKey).has_value();
}

Answer NotesFile::write(const QString& noteKey, const NoteRecord& note, bool durable)
{
    if (!m_file)
        return NotOpen;
    const Answer answer = m_file->put(noteKey, toRecord(note));
    // A failed put is returned without flushing; with `durable` false the note may stay unflushed
    // until `flush` or `close`.
    if (answer != Ok || !durable)
        return answer;
    return m_file->flush();
}

Answer NotesFile::insert(const QString& noteKey, const NoteRecord& note, bool durable)
{
    if (!m_file)
        return NotOpen;
    const Answer answer = m_file->insert(noteKey, toRecord(note));
    if (answer != Ok || !durable)
        return answer;
    return m_file->flush();
}

QStringList NotesFile::keysStartingWith(const QString& prefix) const
{
    QStringList keys;
    if (m_file)
        m_file->keysStartingWith(prefix, keys);
    return keys;
}

Answer NotesFile::flush()
{
    return m_file ? m_file->flush() : NotOpen;
}

Answer NotesFile::remove(const QString& noteKey)
{
    if (!m_file)
        return NotOpen;
    const Answer answer = m_file->remove(noteKey);
    if (answer != Ok)
        return answer;
    // Unlike `write`, a removal is always flushed.
    return m_file->flush();
}

QString NotesFile::keyForMoment(const QDateTime& moment)
{
    return DateForms::shortDate(moment.date()) + QLatin1Char(' ') +
           DateForms::longTime(moment.time());
}

QString NotesFile::newNoteKey() const
{
    const QString base = keyForMoment(Clock::now());
    QString key = base;
    // If the base key and base " #2" are both taken, the loop tries " #3" and returns it. A writer
    // racing for the same key is caught by `insert`, which answers AlreadyExists.
    for (int n = 2; contains(key); ++n)
        key = base + QStringLiteral(" #") + QString::number(n);
    return key;
}
