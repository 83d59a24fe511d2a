#pragma once

#include "platform/records/RecordLayout.h"
#include "platform/records/RecordTypes.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace records {

// One open record file: records of text and currency fields stored under a
// record key, read in the order of the record key (index 0) or of an indexed
// field. Each file is one SQLite database at exactly the given path; the
// layout descriptor lives inside it, so opening needs only the path.
//
// Every call answers an Answer; 0 is success. Nothing here shows a message.
// A handle belongs to one thread at a time.
//
// Sharing: any number of handles, in this program or in others, may have a
// file open at once, for reading or for writing; each Put or Remove is a
// transaction of its own. A handle opened ReadOnly answers CannotWrite to Put
// and Remove. A walk sees this program's writes at once and another
// program's within 50 ms (it reads a few records ahead).
//
// Durability: a Put or Remove that has returned survives a crash of the
// program; flush() and close() also make it survive a crash of the system.
//
// Reading: each index keeps its own position per handle. bof() puts it before
// the first record; get() moves it. The position is the (indexed value,
// record key) of the last record read, so writes to other records between two
// calls do not upset a walk. Index order is the indexed value (text cut to the
// key length, compared as UTF-8 bytes; currency as amounts), ties broken by
// the record key; record keys compare as texts (" 1" < " 10" < " 27").
//
// Get operations, with the value given:
//   GetEqual (1)     the first record whose indexed value equals the value cut
//                    to the key length (index 0: whose record key equals it);
//                    the empty value gives the first record of the index.
//   GetNext (2)      the record after the position; NotFound after the last.
//   GetPrevious (4)  the record before the position. On the first record it
//                    answers NotFound but still steps back before it, so that
//                    "1, then 4, then 2 or 34" always returns the found record
//                    again.
//   GetNextEqual (34) the record after the position while its indexed value
//                    equals the value; NotFound at the first that differs. The
//                    empty value does not restrict, mirroring GetEqual: after
//                    "1 with the empty value, then 4", 34 walks the whole index.
// A Get that finds nothing leaves the key, the record and (apart from the one
// case above) the position unchanged.
class RecordFile
{
public:
    // Opens an existing record file. NoSuchFile when it does not exist (it is
    // never created here); CannotWrite when ReadWrite is asked and the file,
    // its folder or the write lock is not to be had (ask again ReadOnly).
    // Files that are not ours or are damaged answer NotRecordFile and are left
    // as they are.
    static Answer open(const QString& path, Access mode, std::unique_ptr<RecordFile>& out);

    // Makes a new, empty record file. The file appears complete or not at all.
    // An existing path is never replaced (AlreadyExists): callers that want a
    // fresh file kill() the old one first.
    static Answer create(const QString& path, const QString& layoutDescriptor);

    // Deletes the file and the journal files beside it.
    static Answer kill(const QString& path);

    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Makes everything durable and releases the file; every later call answers
    // NotOpen. The destructor closes too.
    Answer close();

    Answer bof(int index);
    Answer get(int index, GetOp operation, const QString& value, QString& key, Record& record);
    // Replaces the record of an existing key, adds a new one otherwise. The
    // record must have the layout's field count and types (BadArgument).
    Answer put(const QString& key, const Record& record);
    // Adds a record under a key no record holds yet; AlreadyExists (and
    // nothing written) when one does. The check and the write are one
    // statement, so two writers racing for a key never replace each other.
    Answer insert(const QString& key, const Record& record);
    // Every record key that starts with `prefix`, in key order, from one
    // query: a caller looking for a free key among many taken ones asks once.
    Answer keysStartingWith(const QString& prefix, QStringList& keys);
    Answer remove(const QString& key);
    Answer flush();
    // Gathers the Puts and Removes that follow into one transaction until
    // commitBatch(), for filling a file nobody reads yet: one write to the
    // log instead of one for each record. Others see none of them before the
    // commit, and a crash before it keeps none. close() commits an open batch.
    Answer beginBatch();
    Answer commitBatch();

    const Layout& layout() const;
    const QString& path() const;
    bool isWritable() const;

    // A blank record of this file's layout: empty texts and zero amounts.
    Record blankRecord() const;

    // A full consistency check: storage integrity, the type of every field of
    // every record, and every index value. Ok when sound; otherwise
    // NotRecordFile with one line per problem found (at most a few per kind).
    Answer verify(QStringList& problems);
    // The storage part of verify() only, quick enough to run before every
    // run of writes or a full export: Ok when sound, else NotRecordFile with
    // the problems found.
    Answer quickCheck(QStringList& problems);

private:
    struct Impl;
    explicit RecordFile(std::unique_ptr<Impl> impl);
    Answer store(const QString& key, const Record& record, bool replace);

    std::unique_ptr<Impl> d;
};

} // namespace records
