#include "notes/NotesBackup.h"

#include "notes/NotesFile.h"
#include "platform/richtext/RichText.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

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
    QFile indexFile(dir.filePath(QLatin1String(IndexName)));
    if (!indexFile.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("\"%1\" has no readable %2; is it a notes backup?")
                          .arg(folder, QLatin1String(IndexName)));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(indexFile.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
        document.object().value(QStringLiteral("format")).toInt() != 1)
        return failed(QStringLiteral("%1 in \"%2\" is damaged or of an unknown format")
                          .arg(QLatin1String(IndexName), folder));
    if (!notes.isWritable())
        return failed(QStringLiteral("the notes file \"%1\" cannot be written").arg(notes.path()));

    // Everything is read and checked before the first note is written, so a
    // damaged backup changes nothing.
    struct Pending
    {
        QString key;
        NoteRecord record;
    };
    std::vector<Pending> pending;
    const QString root = QDir(dir.absolutePath()).canonicalPath();
    for (const QJsonValue& value : document.object().value(QStringLiteral("notes")).toArray()) {
        const QJsonObject o = value.toObject();
        const QString key = o.value(QStringLiteral("key")).toString();
        const QString file = o.value(QStringLiteral("file")).toString();
        // The index names files inside the backup only.
        const QString path = QDir(dir.filePath(file)).canonicalPath();
        if (key.isEmpty() || file.isEmpty() || path.isEmpty() ||
            !path.startsWith(root + QLatin1Char('/')))
            return failed(QStringLiteral("%1 in \"%2\" names a note that is not in the backup (%3)")
                              .arg(QLatin1String(IndexName), folder, file));
        QFile rtf(path);
        if (!rtf.open(QIODevice::ReadOnly))
            return failed(QStringLiteral("cannot read \"%1\": %2").arg(path, rtf.errorString()));
        pending.push_back({key,
                           {o.value(QStringLiteral("contactKey")).toString(),
                            o.value(QStringLiteral("company")).toString(),
                            o.value(QStringLiteral("fileAs")).toString(),
                            o.value(QStringLiteral("titleField")).toString(),
                            NoteRecord::contentsOf(rtf.readAll())}});
    }

    Result result;
    for (const Pending& note : pending) {
        QString key = note.key;
        bool taken = false;
        for (int n = 2;; ++n) {
            auto stored = notes.read(key);
            if (!stored)
                break;
            // Compared as the bytes a backup holds: older notes keep their
            // RTF as UTF-8 text, the backup gives it back byte for byte.
            stored->contents = NoteRecord::contentsOf(stored->rtf());
            if (*stored == note.record) {
                taken = true; // this very note is there already
                break;
            }
            key = note.key + QStringLiteral(" #") + QString::number(n);
        }
        if (taken) {
            ++result.skipped;
            continue;
        }
        if (const auto answer = notes.write(key, note.record); answer != records::Ok)
            return failed(QStringLiteral("cannot write to the notes file \"%1\": %2")
                              .arg(notes.path(), records::describe(answer)));
        ++result.written;
        if (key != note.key)
            ++result.renamed;
    }
    result.ok = true;
    return result;
}

} // namespace NotesBackup
