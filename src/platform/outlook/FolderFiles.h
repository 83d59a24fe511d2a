#pragma once

// What the folder's two halves share: reading a folder's files and their
// stamps, and the names the items in them get. Not for use outside them and
// the listings that answer from the store index alone.

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QPair>
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

namespace outlook {

struct IndexedFile;
struct IndexedRow;

namespace folderfiles {

// A file's modification time and size straight from stat(). QFileInfo would
// turn every time into a local QDateTime, which costs more than the stat
// itself, and a folder is checked file by file on every walk.
struct FileStamp
{
    qint64 modified = -1; // nanoseconds
    qint64 size = -1;
    bool regular = false;
    // The status change time moves on every write, even one that puts the
    // modification time back; with the inode it tells a replaced file too.
    qint64 changed = -1;
    qint64 inode = -1;
};

FileStamp stampAt(int dirFd, const char* name);
FileStamp stampOf(const QString& path);
// The files of a folder (links to files included, hidden ones not) with their stamps.
QList<QPair<QString, FileStamp>> listFiles(const QString& path, bool& readable);
QString suffixOf(const QString& name);
// The files a folder's items are in: cards, calendars and messages.
bool listedSuffix(const QString& suffix);
// A message is a file to itself; only cards and calendars share files.
bool holdsOneItem(const QString& name);
bool isMaildir(const QString& path);
// Calendar and card files are the ones the store index keeps.
bool indexable(const QString& name);
// Of those, calendar items can be made from what it keeps; cards are read
// from their files when their items are wanted.
bool summarized(const QString& name);
bool sameStamp(const IndexedFile& known, const FileStamp& now);
QByteArray contentHash(const QByteArray& data);

QString hexHash(const QString& text, QCryptographicHash::Algorithm algorithm, int length);
// The key of the item at position in a file, and the key of a UID.
QString fileKey(const QString& name, int position);
QString uidKeyOf(const QString& uid);

// Runs work over the parts [from, to) of 0..count, one part to each core
// (four at most) when count is at least least, else all of it here; returns
// when every part is done.
void shareAmongCores(size_t count, size_t least, const std::function<void(size_t, size_t)>& work);

// The order a folder reads its items in: by file name, then by place in the
// file. True when the first place comes before the other.
bool placeOrder(const QString& file, int position, const QString& otherFile, int otherPosition);
// Index rows in that order.
void sortRows(std::vector<IndexedRow>& rows);

} // namespace folderfiles

} // namespace outlook
