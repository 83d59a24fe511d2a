#include "notes/NotesBackup.h"

#include "notes/NotesFile.h"
#include "platform/richtext/RichText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NotesBackup {

namespace {

bool writeFile(const QString& path, const QByteArray& data, QString& error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        error = QStringLiteral("cannot write \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

Result failed(const QString& error)
{
    Result result;
    result.error = error;
    return result;
}

// The largest note file an import reads. Notes are a few kilobytes of RTF;
// pictures pasted into one are stored as hex, twice their size, so a note
// with a few photos reaches tens of megabytes. 64 MB is well above any note
// a person keeps, and stops a broken or hostile backup from filling the
// notes file (and memory) with one huge file.
constexpr qint64 kMaxNoteBytes = 64 * 1024 * 1024;

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Reads one note file of a backup. Only a regular file is read, and it is
// opened without blocking: a pipe or device named by the index would
// otherwise stop the import for good, waiting for a writer that never comes.
bool readNoteFile(const QString& path, QByteArray& data, QString& identity, QString& error)
{
    const auto refuse = [&](const QString& why) {
        error = QStringLiteral("cannot read \"%1\": %2").arg(path, why);
        return false;
    };
    if (!QFileInfo(path).isFile())
        return refuse(QStringLiteral("not a regular file"));
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(file.errorString());
    }
    // Checked again on what was opened: the name may have changed hands.
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return refuse(QStringLiteral("not a regular file"));
    const QString tooLarge = QStringLiteral("larger than %1 MB, more than any note holds")
                                 .arg(kMaxNoteBytes / (1024 * 1024));
    if (status.st_size > kMaxNoteBytes)
        return refuse(tooLarge);
    identity = QStringLiteral("%1:%2").arg(quint64(status.st_dev)).arg(quint64(status.st_ino));
    // Read as much as the file holds, not as much as it may hold: a buffer
    // of the bound per note would cost 64 MB each. A file still growing is
    // read on, up to the bound.
    data = file.read(status.st_size + 1);
    while (data.size() > status.st_size && data.size() <= kMaxNoteBytes) {
        const QByteArray more = file.read(64 * 1024);
        if (more.isEmpty())
            break;
        data += more;
    }
    if (data.size() > kMaxNoteBytes)
        return refuse(tooLarge);
    if (file.error() != QFileDevice::NoError)
        return refuse(file.errorString());
    return true;
}

struct Pending
{
    QString key;
    NoteRecord record;
};

// The notes that hold a key of the backup or one of its " #n" keys.
struct Family
{
    QSet<int> taken;                   // n of the keys held (1: the key itself)
    QHash<QByteArray, QString> stored; // digest of a stored note -> its key
    int firstFree = 1;                 // no free n lies below this
};

// 1 for the key itself, n for "key #n", 0 for any other key.
int suffixOf(const QString& base, const QString& key)
{
    if (key == base)
        return 1;
    const QString tail = key.mid(base.size());
    if (!key.startsWith(base) || !tail.startsWith(QLatin1String(" #")))
        return 0;
    bool ok = false;
    const int n = tail.mid(2).toInt(&ok);
    // Only the form this import writes: " #07" or " #+7" is another key.
    return ok && n >= 2 && tail.mid(2) == QString::number(n) ? n : 0;
}

// Notes compared as the bytes a backup holds: older notes keep their RTF as
// UTF-8 text, the backup gives it back byte for byte.
QByteArray digestOf(NoteRecord note)
{
    note.contents = NoteRecord::contentsOf(note.rtf());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString* field :
         {&note.contactKey, &note.company, &note.fileAs, &note.titleField, &note.contents}) {
        const QByteArray utf8 = field->toUtf8();
        const qint64 size = utf8.size();
        hash.addData(reinterpret_cast<const char*>(&size), sizeof size);
        hash.addData(utf8);
    }
    return hash.result();
}

} // namespace

QString safeFileName(const QString& name, int maximum)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c == QLatin1Char('/') ||
            c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('*') ||
            c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<') ||
            c == QLatin1Char('>') || c == QLatin1Char('|'))
            safe += QLatin1Char('_');
        else
            safe += c;
    }
    safe = safe.left(maximum).trimmed();
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

Result exportNotes(const NotesFile& notes, const QString& folder)
{
    QDir dir(folder);
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        return failed(
            QStringLiteral("\"%1\" is not empty; export into a new or empty folder").arg(folder));
    if (!dir.mkpath(QStringLiteral(".")))
        return failed(QStringLiteral("cannot make the folder \"%1\"").arg(folder));

    Result result;
    QJsonArray index;
    QHash<QString, QString> contactFolders; // contact key -> folder name
    QHash<QString, int> folderUse;          // folder name -> contacts using it
    QHash<QString, int> notesIn;            // folder name -> notes written so far
    QString error;
    notes.forEach([&](const NotesFile::Note& note) {
        const NoteRecord& r = note.record;
        QString sub = contactFolders.value(r.contactKey);
        if (sub.isEmpty()) {
            sub = safeFileName(r.fileAs.isEmpty() ? QStringLiteral("(no name)") : r.fileAs) +
                  QStringLiteral(" [") + safeFileName(r.contactKey.left(8), 8) + QLatin1Char(']');
            if (const int used = folderUse[sub]++; used > 0)
                sub += QStringLiteral(" (%1)").arg(used + 1);
            contactFolders.insert(r.contactKey, sub);
            if (!dir.mkpath(sub)) {
                error = QStringLiteral("cannot make the folder \"%1\"").arg(dir.filePath(sub));
                return false;
            }
        }
        const int number = ++notesIn[sub];
        const QString base = sub + QLatin1Char('/') +
                             QStringLiteral("%1 ").arg(number, 3, 10, QLatin1Char('0')) +
                             safeFileName(NoteTitle::titleOf(r.titleField));
        const QByteArray rtf = r.rtf();
        const QString rtfName = base + QStringLiteral(".rtf");
        if (!writeFile(dir.filePath(rtfName), rtf, error) ||
            !writeFile(dir.filePath(base + QStringLiteral(".txt")),
                       richtext::rtfToText(rtf).toUtf8(), error))
            return false;
        index.append(QJsonObject{{QStringLiteral("key"), note.key},
                                 {QStringLiteral("contactKey"), r.contactKey},
                                 {QStringLiteral("company"), r.company},
                                 {QStringLiteral("fileAs"), r.fileAs},
                                 {QStringLiteral("titleField"), r.titleField},
                                 {QStringLiteral("file"), rtfName}});
        ++result.written;
        return true;
    });
    if (!error.isEmpty())
        return failed(error);
    const QJsonObject top{{QStringLiteral("format"), 1}, {QStringLiteral("notes"), index}};
    if (!writeFile(dir.filePath(QLatin1String(IndexName)),
                   QJsonDocument(top).toJson(QJsonDocument::Indented), error))
        return failed(error);
    result.ok = true;
    return result;
}

Result importNotes(NotesFile& notes, const QString& folder)
{
    const QDir dir(folder);
    const QString indexPath = dir.filePath(QLatin1String(IndexName));
    QFile indexFile(indexPath);
    if (!QFileInfo(indexPath).isFile() || !indexFile.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("\"%1\" has no readable %2; is it a notes backup?")
                          .arg(folder, QLatin1String(IndexName)));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(indexFile.readAll(), &parseError);
    const auto damaged = [&](const QString& why) {
        return failed(QStringLiteral("the index \"%1\" is damaged: %2").arg(indexPath, why));
    };
    if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
        document.object().value(QStringLiteral("format")).toInt() != 1)
        return failed(QStringLiteral("%1 in \"%2\" is damaged or of an unknown format")
                          .arg(QLatin1String(IndexName), folder));
    // A missing or mistyped list would otherwise read as an empty one and
    // "restore" nothing with success.
    const QJsonValue list = document.object().value(QStringLiteral("notes"));
    if (!list.isArray())
        return damaged(QStringLiteral("\"notes\" is not a list"));
    if (!notes.isWritable())
        return failed(QStringLiteral("the notes file \"%1\" cannot be written").arg(notes.path()));

    // Everything is read and checked before the first note is written, so a
    // damaged backup changes nothing.
    std::vector<Pending> pending;
    QSet<QString> named; // the note files read so far, as device:inode
    const QString root = QDir(dir.absolutePath()).canonicalPath();
    const QJsonArray entries = list.toArray();
    for (int i = 0; i < entries.size(); ++i) {
        const QString entry = QStringLiteral("entry %1").arg(i + 1);
        if (!entries.at(i).isObject())
            return damaged(entry + QStringLiteral(" is not a note"));
        const QJsonObject o = entries.at(i).toObject();
        QString texts[6];
        static const char* const names[6] = {"key",     "file",   "contactKey",
                                             "company", "fileAs", "titleField"};
        for (int t = 0; t < 6; ++t) {
            const QJsonValue value = o.value(QLatin1String(names[t]));
            if (!value.isUndefined() && !value.isString())
                return damaged(
                    QStringLiteral("%1: \"%2\" is not a text").arg(entry, QLatin1String(names[t])));
            texts[t] = value.toString();
        }
        const QString& key = texts[0];
        const QString& file = texts[1];
        // Keys are compared and indexed as text; a control character (a NUL
        // above all) cuts them short there and leaves the file failing its
        // check. No key the program makes holds one.
        if (hasControlCharacter(key) || hasControlCharacter(texts[2]))
            return damaged(
                QStringLiteral("%1 (%2): a key holds a control character").arg(entry, file));
        // The index names files inside the backup only.
        const QString path = QDir(dir.filePath(file)).canonicalPath();
        if (key.isEmpty() || file.isEmpty() || path.isEmpty() ||
            !path.startsWith(root + QLatin1Char('/')))
            return failed(QStringLiteral("%1 in \"%2\" names a note that is not in the backup (%3)")
                              .arg(QLatin1String(IndexName), folder, file));
        // A backup holds each note once: a file named again (under any of
        // its names, hard links included) would be stored again, as often
        // as the index says.
        QByteArray rtf;
        QString identity;
        QString error;
        if (!readNoteFile(path, rtf, identity, error))
            return failed(error);
        if (named.contains(identity))
            return damaged(QStringLiteral("%1 names \"%2\" a second time").arg(entry, file));
        named.insert(identity);
        pending.push_back(
            {key, {texts[2], texts[3], texts[4], texts[5], NoteRecord::contentsOf(rtf)}});
    }

    // The notes stored under each key of the backup and under its " #n"
    // keys, as digests by key, read once per key: telling whether a note is
    // there already then costs no reads, however many notes share a key.
    QHash<QString, Family> families;
    const auto familyOf = [&](const QString& base) -> Family& {
        auto found = families.find(base);
        if (found != families.end())
            return *found;
        Family& family = families[base];
        for (const QString& key : notes.keysStartingWith(base)) {
            const int n = suffixOf(base, key);
            if (n == 0)
                continue;
            family.taken.insert(n);
            if (const auto stored = notes.read(key))
                family.stored.insert(digestOf(*stored), key);
        }
        return family;
    };

    Result result;
    for (const Pending& note : pending) {
        Family& family = familyOf(note.key);
        const QByteArray digest = digestOf(note.record);
        bool there = family.stored.contains(digest); // this very note is there already
        while (!there) {
            while (family.taken.contains(family.firstFree))
                ++family.firstFree;
            const int n = family.firstFree;
            const QString key = n == 1 ? note.key : note.key + QStringLiteral(" #%1").arg(n);
            // An insert, not a write: another writer that took this key
            // since it was read keeps its note, and this one moves on.
            const auto answer = notes.insert(key, note.record, false);
            family.taken.insert(n);
            if (answer == records::Ok) {
                family.stored.insert(digest, key);
                ++result.written;
                if (n != 1)
                    ++result.renamed;
                break;
            }
            if (answer != records::AlreadyExists)
                return failed(QStringLiteral("cannot write to the notes file \"%1\": %2")
                                  .arg(notes.path(), records::describe(answer)));
            if (const auto stored = notes.read(key)) {
                const QByteArray theirs = digestOf(*stored);
                family.stored.insert(theirs, key);
                there = theirs == digest;
            }
        }
        if (there)
            ++result.skipped;
    }
    if (const auto answer = notes.flush(); answer != records::Ok)
        return failed(QStringLiteral("cannot write to the notes file \"%1\": %2")
                          .arg(notes.path(), records::describe(answer)));
    result.ok = true;
    return result;
}

} // namespace NotesBackup
