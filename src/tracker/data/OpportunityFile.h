#pragma once

#include "platform/records/RecordTypes.h"
#include "tracker/data/OpportunityRecord.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace records {
class RecordFile;
}

// The opportunities file: one record file of opportunities under their
// record keys, with index 1 over the customer's contact key.
//
// Every operation opens the file when it is not open and closes it again at
// its end, so no handle is held between a person's actions and another
// program (or the tool) may write in between. A caller with many operations
// in a row opens it once with OpenOpportunitiesFile() and closes it after.
// Failures come back as the record library's answers, so that a write that
// did not happen is never taken for one that did.
class OpportunityFile
{
public:
    // Ten fields: index 1 over the contact key (100 characters), index 6
    // over the estimated day (11), two currency fields.
    static constexpr const char* Layout = "x100$$$$$X11$$@@$";
    // The fill key that names every contact.
    static constexpr const char* AllContacts = "*.*";
    static QString trackerTitle() { return QStringLiteral("Zorbel! v1.2"); }

    // The file the tracker uses: the "DB Open File" setting, else
    // defaultPath().
    static QString configuredPath();
    // "SalesOpps" (no extension) in the data folder.
    static QString defaultPath();

    explicit OpportunityFile(const QString& path = configuredPath());
    ~OpportunityFile();
    OpportunityFile(const OpportunityFile&) = delete;
    OpportunityFile& operator=(const OpportunityFile&) = delete;

    const QString& path() const { return m_path; }

    // Opens the file for writing, read-only when writing is refused, and
    // creates it when it does not exist yet. Anything else leaves it closed.
    // Stays open until close().
    records::Answer OpenOpportunitiesFile();
    void close();
    bool isOpen() const { return m_file != nullptr; }
    bool isWritable() const;

    struct Entry
    {
        QString key;
        OpportunityRecord record;
    };
    using Visitor = std::function<bool(const QString& recordKey, const OpportunityRecord&)>;

    // Visits the records of one contact key, or of every contact for
    // AllContacts, in index-1 order (contact key, then record key); stops
    // when `visit` answers false. An empty key visits nothing. Ok also when
    // nothing matched; an answer other than Ok when the file could not be
    // opened.
    records::Answer scan(const QString& contactKeyOrAll, const Visitor& visit);
    // The same, collected.
    std::vector<Entry> entries(const QString& contactKeyOrAll);

    // The record under a record key; nullopt when there is none or the file
    // cannot be read.
    std::optional<OpportunityRecord> readOne(const QString& recordKey);
    // Writes the record under the key: replaces the record of an existing
    // key, adds one for a new key. Ok only when it is durable on disk.
    records::Answer write(const QString& recordKey, const OpportunityRecord& record);
    // Adds the record under a new record key made from `moment` (see
    // newRecordKey) and answers the key in `key`. Never replaces a record,
    // also when another writer takes the same key at the same moment.
    // Ok only when it is durable on disk; bulk writers that keep the file
    // open may pass durable = false and leave that to close().
    records::Answer add(const OpportunityRecord& record, QString& key,
                        const QDateTime& moment = QDateTime(), bool durable = true);
    // Makes what was written durable (the file must be open).
    records::Answer flush();
    // NotFound when no record has the key.
    records::Answer remove(const QString& recordKey);
    // True when at least one record belongs to the contact key; false also
    // when the file cannot be opened.
    bool SalesDollars(const QString& contactKey);

    // The record key of a moment: days since 30 December 1899 with the time
    // of day as the fraction, up to 15 significant digits, a leading space
    // for a positive number: " 36526.5234490741" for 12:33:46 on 1 January
    // 2000.
    static QString recordKeyFor(const QDateTime& moment);
    // recordKeyFor(moment) when no record holds it yet; otherwise that key
    // followed by "#002", "#003"... ("#" sorts before every digit and the
    // point, so such keys sort right after the plain key of their second and
    // before any later moment). A null moment means the clock's now.
    QString newRecordKey(const QDateTime& moment = QDateTime());

    // The grid's hidden link cell: record key, "|", contact key.
    static QString gridLink(const QString& recordKey, const QString& contactKey);
    // Splits a link cell at its first "|" into (record key, contact key);
    // nullopt when there is no "|" (the totals row).
    static std::optional<std::pair<QString, QString>> splitGridLink(const QString& cell);

    // Choosing another file (the dialog itself is the window's).
    static QString chooseDialogTitle()
    {
        return QStringLiteral("Please select an existing Zorbel! Opportunities Database");
    }
    // In Qt's form; the leading space is part of the name.
    static QString chooseDialogFilter()
    {
        return QStringLiteral(" Zorbel! Opportunities Database (*.Isd)");
    }
    static QString chooseDialogSuffix() { return QStringLiteral("Isd"); }
    // "DB Open Dir" when set, else the current folder.
    static QString chooseDialogFolder();
    // Makes `chosenPath` the tracker's file: "DB Open Dir" becomes its
    // folder with the final "/", "DB Open File" the whole path. False, with
    // nothing half changed, when the settings could not be written or the
    // path is empty.
    static bool choose(const QString& chosenPath);
    // The window caption for a file: the path without its extension (dots in
    // folder names stay), " - ", the tracker's title.
    static QString caption(const QString& path = configuredPath());

private:
    // Opens for the length of one operation when the caller has not.
    class Use;

    std::unique_ptr<records::RecordFile> m_file;
    QString m_path;
};
