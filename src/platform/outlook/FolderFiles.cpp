// The helpers both halves of the folder share, and the store index uses.

#include "platform/outlook/FolderFiles.h"

#include "platform/outlook/ItemFile.h"
#include "platform/outlook/StoreIndex.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace outlook {

namespace folderfiles {

QString hexHash(const QString& text, QCryptographicHash::Algorithm algorithm, int length)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), algorithm).toHex().toUpper().left(length));
}

FileStamp stampAt(int dirFd, const char* name)
{
    struct stat st;
    if (::fstatat(dirFd, name, &st, 0) != 0)
        return {};
    return {qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_size),
            S_ISREG(st.st_mode), qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec,
            qint64(st.st_ino)};
}

FileStamp stampOf(const QString& path)
{
    return stampAt(AT_FDCWD, QFile::encodeName(path).constData());
}

// The files of a folder (links to files included, hidden ones not) with their stamps.
QList<QPair<QString, FileStamp>> listFiles(const QString& path, bool& readable)
{
    QList<QPair<QString, FileStamp>> files;
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    readable = dir != nullptr;
    if (!dir)
        return files;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const FileStamp stamp = stampAt(::dirfd(dir), entry->d_name);
        if (stamp.regular)
            files.append({QFile::decodeName(entry->d_name), stamp});
    }
    ::closedir(dir);
    return files;
}

QString suffixOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

// A message is a file to itself; only cards and calendars share files.
bool holdsOneItem(const QString& name)
{
    return name.contains(QLatin1Char('/')) || suffixOf(name) == QLatin1String("eml");
}

QString fileKey(const QString& name, int position)
{
    // The first item of a file has the key a file of one item always had.
    return hexHash(position == 0 ? QLatin1String("file\n") + name
                                 : QStringLiteral("file\n%1\n#%2").arg(name).arg(position),
                   QCryptographicHash::Sha1, 40);
}

bool sameStamp(const IndexedFile& known, const FileStamp& now)
{
    return known.modified == now.modified && known.size == now.size &&
           known.changed == now.changed && known.inode == now.inode;
}

// Calendar and card files are the ones the store index keeps.
bool indexable(const QString& name)
{
    return !holdsOneItem(name);
}

// Of those, calendar items can be made from what it keeps; cards are read
// from their files when their items are wanted.
bool summarized(const QString& name)
{
    return indexable(name) && fileFormOf(name) == FileForm::Calendar;
}

bool listedSuffix(const QString& suffix)
{
    return suffix == QLatin1String("vcf") || suffix == QLatin1String("ics") ||
           suffix == QLatin1String("eml");
}

QByteArray contentHash(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

bool isMaildir(const QString& path)
{
    const QDir dir(path);
    return dir.exists(QStringLiteral("cur")) && dir.exists(QStringLiteral("new"));
}

QString uidKeyOf(const QString& uid)
{
    return hexHash(QLatin1String("uid\n") + uid, QCryptographicHash::Sha1, 40);
}

void shareAmongCores(size_t count, size_t least, const std::function<void(size_t, size_t)>& work)
{
    const size_t parts =
        count < least ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    const size_t share = (count + parts - 1) / parts;
    std::vector<std::thread> helpers;
    for (size_t part = 1; part < parts; ++part)
        helpers.emplace_back(work, std::min(count, part * share),
                             std::min(count, (part + 1) * share));
    work(0, std::min(count, share));
    for (std::thread& helper : helpers)
        helper.join();
}

bool placeOrder(const QString& file, int position, const QString& otherFile, int otherPosition)
{
    const int byName = QString::compare(file, otherFile);
    return byName != 0 ? byName < 0 : position < otherPosition;
}

void sortRows(std::vector<IndexedRow>& rows)
{
    std::sort(rows.begin(), rows.end(), [](const IndexedRow& a, const IndexedRow& b) {
        return placeOrder(a.fileName, a.item.position, b.fileName, b.item.position);
    });
}

} // namespace folderfiles

} // namespace outlook
