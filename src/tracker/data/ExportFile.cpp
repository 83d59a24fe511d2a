/*
 * Writes export files atomically. place() checks the target, creates a temporary file beside it,
 * lets a caller-supplied producer fill it, sets its permissions, syncs it to disk and renames it
 * onto the target name. csv() turns grid rows into CSV bytes, and writeCsv() hands those bytes to
 * place() through a producer that writes them into the temporary file.
 */
#include "tracker/data/ExportFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace ExportFile {

namespace {

// The bytes must be on disk before the name points at them, or a crash
// right after the rename could leave an empty file under the new name.
bool synced(const QString& path)
{
    // The file is reopened by path because the producer wrote through its own handle; fsync
    // flushes the file's data no matter which handle wrote it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return ::fsync(file.handle()) == 0;
}

} // namespace

bool place(const QString& path, bool replace,
           const std::function<bool(const QString& temporaryPath, QString& error)>& produce,
           QString& error)
{
    // error is cleared first so that a success always leaves it empty.
    error.clear();
    if (path.isEmpty()) {
        error = QStringLiteral("no file name was given");
        return false;
    }
    const QFileInfo target(path);
    if (target.isDir()) {
        error = QStringLiteral("%1 is a folder").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!replace && target.exists()) {
        error = QStringLiteral("%1 exists already").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // The temporary file lives in the target's own folder so the final rename stays within one
    // file system. The leading dot keeps it hidden on Unix-like systems while it is being written.
    QTemporaryFile temporary(
        QDir(target.absolutePath()).filePath(QStringLiteral(".export-XXXXXX")));
    if (!temporary.open()) {
        error = QStringLiteral("cannot write in %1: %2")
                    .arg(QDir::toNativeSeparators(target.absolutePath()), temporary.errorString());
        return false;
    }
    const QString temporaryPath = temporary.fileName();
    // Closed so the producer can open it by path. The QTemporaryFile object still deletes it on
    // every early return below, until setAutoRemove(false).
    temporary.close();
    if (!produce(temporaryPath, error)) {
        // A producer that fails without giving a reason still yields a message naming the target.
        if (error.isEmpty())
            error = QStringLiteral("writing %1 failed").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // A temporary file is private to its owner; the export is an ordinary
    // file, and a replaced one keeps its permissions.
    QFile::setPermissions(temporaryPath, replace && target.exists()
                                             ? QFile::permissions(path)
                                             : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!synced(temporaryPath)) {
        error = QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    bool moved = false;
    if (replace) {
        // On POSIX, std::rename replaces an existing target in one step, so readers see either the
        // old file or the new one.
        moved = std::rename(QFile::encodeName(temporaryPath).constData(),
                            QFile::encodeName(target.absoluteFilePath()).constData()) == 0;
        // errno is read right after the failing rename, before any other call can change it.
        if (!moved)
            error = QString::fromLocal8Bit(std::strerror(errno));
    } else {
        // Never over a file that appeared since the check above.
        moved = QFile::rename(temporaryPath, target.absoluteFilePath());
        // QFile::rename refuses an existing destination, so the failure is told apart by checking
        // again whether the target exists now.
        if (!moved)
            error = QFileInfo::exists(path)
                        ? QStringLiteral("%1 exists already").arg(QDir::toNativeSeparators(path))
                        : QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(path));
    }
    if (!moved)
        return false;
    // Auto-removal is switched off only once the file has its final name; every failure path above
    // leaves it on, so the temporary file is deleted.
    temporary.setAutoRemove(false);
    return true;
}

QByteArray csv(const std::vector<QStringList>& rows)
{
    QByteArray bytes;
    for (const QStringList& row : rows) {
        // Column 0 is skipped and only columns 1 to 9 are written; a short row gets empty cells
        // for its missing columns through value().
        for (int column = 1; column <= 9; ++column) {
            QString cell = row.value(column);
            // Example: the cell a"b,c becomes "a""b,c", with the quote doubled and then the whole
            // cell wrapped in quotes.
            if (cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char(',')) ||
                cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'))) {
                cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
                cell = QLatin1Char('"') + cell + QLatin1Char('"');
            }
            if (column > 1)
                bytes.append(',');
            bytes.append(cell.toUtf8());
        }
        // Every row, the last one included, ends in CRLF.
        bytes.append("\r\n");
    }
    return bytes;
}

bool writeCsv(const QString& path, const std::vector<QStringList>& rows, bool replace,
              QString& error)
{
    // The bytes are built before any file is touched, so the lambda only has to write them.
    const QByteArray bytes = csv(rows);
    return place(
        path, replace,
        [&bytes](const QString& temporaryPath, QString& reason) {
            QFile file(temporaryPath);
            // A short write or a failed flush counts as a failure, so place() never renames a
            // partial file into place.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
                !file.flush()) {
                reason = file.errorString();
                return false;
            }
            return true;
        },
        error);
}

} // namespace ExportFile
