#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace outlook {
class Folder;
} // namespace outlook

// The contact identity string: two-digit key length, contact key, two-digit
// company length, company name ("06ABC12304Acme"). Lengths count characters
// (code points), as the record files do.
//
// Two digits cannot say every length. A contact key longer than 99 characters
// has no identity string (ours are 40). A company longer than 99 characters is
// written whole after the length "99": the company is the rest of the text, so
// "99" reads as "99 or more" and no company is ever cut.
struct ContactIdentity
{
    static constexpr int MaxLength = 99;

    QString contactKey;
    QString company;

    // Empty when the contact key is longer than MaxLength.
    QString toString() const;
    // False, leaving `out` alone, when the text is not a well-formed identity
    // string: a length that is not two ASCII digits, a key running past the
    // end, or a company whose length differs from the stated one (below 99),
    // or is shorter than 99 (for 99).
    static bool parse(const QString& text, ContactIdentity& out);
};

// One record of the cache, as the lists use it.
struct CachedContact
{
    QString fileAs;
    QString company;
    QString identity; // the identity string
};

// The small record file, one per contacts folder, that the company and
// contact lists are filled from: File As, company and identity of each
// contact, so that a large folder need not be walked at every start.
//
// Every call opens the file, works and closes it again; no handle is kept.
// A file at the path that is not a cache file (another program's file, a
// record file of another layout, a damaged one) is never read or written:
// load() gives nothing and add()/remove() refuse; build() replaces it.
class ContactsCache
{
public:
    // The layout of a cache file: File As, company, identity string indexed
    // over its first 100 characters (index 3).
    static constexpr const char* LayoutDescriptor = "$$x100$";

    // notesFolder with its trailing "/" (added when missing), then the folder
    // path with every "/" replaced by "~", then " KT.isd".
    static QString fileFor(const QString& notesFolder, const QString& folderPath);

    explicit ContactsCache(const QString& path);

    QString path() const { return m_path; }
    bool exists() const;
    // The file opens and is a cache file (layout "$$x100$"). An existing file
    // that is not usable should be rebuilt.
    bool isUsable() const;

    // The progress texts shown while building (four lines joined by CR LF).
    static QString startText(int count);
    static QString continuingText(int remaining);

    // The record key of a contact added at `moment`: its day number (days
    // since 30 December 1899) with the fraction of the day, as the text form
    // of a number with a leading space (" 36526.5234490741").
    static QString momentKey(const QDateTime& moment);

    // Makes the file afresh from the folder. `progress` receives the start
    // text and, at every hundredth item, the continuing text; it is the place
    // where the caller lets pending events run. `contactKeyOf` turns an
    // EntryID into the contact key. Items that fail, have no File As or whose
    // key has no identity string are left out. Nothing is walked when the
    // file cannot be made writable.
    void build(outlook::Folder* folder,
               const std::function<QString(const QString& entryId)>& contactKeyOf,
               const std::function<void(const QString& text)>& progress = {});

    // Every record in record-key order; builds nothing. Empty when the file
    // is missing or not usable.
    std::vector<CachedContact> load() const;

    // Companies in first-met order, without case-insensitive repeats (the
    // spelling met first stays); empty companies are left out.
    static QStringList companiesOf(const std::vector<CachedContact>& contacts);

    // A contact added by the program, under momentKey(Clock::now()) (moved on
    // by a millisecond while that key is taken). Never creates the file: a
    // missing cache is built whole at the next load. False when nothing was
    // written (missing, unusable or read-only file, key too long).
    bool add(const QString& fileAs, const QString& company, const QString& contactKey);
    // Removes every record whose identity string equals the given one
    // (found through the identity index). False when the file cannot be
    // opened for writing or a removal fails; true also when nothing matched.
    bool remove(const QString& identity);
    // Deletes the file (the next load rebuilds it).
    void kill();

private:
    QString m_path;
};
