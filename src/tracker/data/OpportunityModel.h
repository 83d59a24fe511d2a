#pragma once

#include "platform/records/RecordTypes.h"
#include "tracker/data/OpportunityFile.h"
#include "tracker/data/OpportunityRecord.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The grid's columns, numbered as the grid numbers them.
namespace OpportunityColumns {
enum Column : int
{
    RecordNumber = 0, // hidden: record key, "|", contact key
    Customer,
    ProjectId,
    Status,
    Date,
    Item,
    Comment,
    Qty,
    UnitPrice,
    ItemTotal,
    Count
};
// "Record Number", "Customer, Prospect", ... "Item Total".
QString header(int column);
// The grid's header format string, "<Record Number|<Customer, Prospect|...".
QString headerFormat();
// Qt::AlignLeft or Qt::AlignRight (with AlignVCenter) as the format says.
int alignment(int column);
} // namespace OpportunityColumns

// contact key -> the contact's display name (File As); empty when the
// contact cannot be found, so that the record's own name stands in.
using ContactNameLookup = std::function<QString(const QString& contactKey)>;

// The display name remembered for each record key: the first name stored for
// a key stays for as long as the program runs (the entry panel shows it when
// a record is edited).
class CustomerNames
{
public:
    // Stores the name unless the key has one already.
    void remember(const QString& recordKey, const QString& name);
    QString nameOf(const QString& recordKey) const { return m_names.value(recordKey); }
    bool contains(const QString& recordKey) const { return m_names.contains(recordKey); }

private:
    QHash<QString, QString> m_names;
};

// The rows of one fill of the grid: every opportunity of one contact or of
// all, with their display texts, in the file's order, and always one last
// row, the totals row. Filtering and sorting are the proxy's
// (OpportunityFilterModel), which also fills in the totals row's amount.
class OpportunityModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role : int
    {
        // true on the totals row (the grid shows its first cell in bold).
        TotalsRole = Qt::UserRole + 1,
        // Item Total and Unit Price cells: the amount in ten-thousandths
        // (qint64); the totals row's is the proxy's total.
        AmountRole,
        // The Date cell: the estimated sale date (invalid when unreadable).
        DateRole,
    };

    struct Row
    {
        QString recordKey;
        QString contactKey;
        QString customer; // the display name
        OpportunityRecord record;
        QDate date;                               // field 6 read as a date
        QString cells[OpportunityColumns::Count]; // display texts
        // The generic sort's number for each column that reads as one.
        std::optional<double> numbers[OpportunityColumns::Count];
        // The generic sort's text for the others, case folded once here
        // rather than in every comparison.
        QString folded[OpportunityColumns::Count];
    };

    explicit OpportunityModel(QObject* parent = nullptr);

    // Fills the rows from the file: the records of `fillKey` (a contact key,
    // or OpportunityFile::AllContacts; empty gives no rows). Display names
    // come from `lookup`, with field 10 where it gives none; each is
    // remembered in `names` when given. Answers the file's answer; the rows
    // read up to a failure stay.
    records::Answer load(OpportunityFile& file, const QString& fillKey,
                         const ContactNameLookup& lookup, CustomerNames* names = nullptr);
    // The same from entries already read (tests, benchmarks, the tool).
    void setEntries(const std::vector<OpportunityFile::Entry>& entries,
                    const ContactNameLookup& lookup, CustomerNames* names = nullptr);
    // Re-reads display texts (dates, amounts) after the locale changed.
    void refreshTexts();

    // Every project of the rows, in the order met, each once: the Project
    // ID list, also projects that the filters hide.
    const QStringList& projects() const { return m_projects; }

    int dataRowCount() const { return int(m_rows.size()); }
    // The totals row is the last row, dataRowCount().
    bool isTotalsRow(int row) const { return row == dataRowCount(); }
    const Row& rowAt(int row) const { return m_rows[size_t(row)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The totals row's "Item Total" text; set by the proxy.
    void setTotalText(const QString& text, qint64 total);

    static QString totalsLabel() { return QStringLiteral("Total ..."); }

private:
    void fillTexts(Row& row) const;

    std::vector<Row> m_rows;
    QStringList m_projects;
    QString m_totalText;
    qint64 m_total = 0;
};

// The grid's date filter choices, numbered as the window numbers them.
enum class DateFilter : int
{
    DateRange = 0,
    Future = 1,
    Past = 2,
    All = 3
};

// The grid's filters and sort over an OpportunityModel. The totals row is
// never filtered out and always sorts last; its amount is the sum of the
// shown rows' amounts as shown (each rounded to the currency's decimals, so
// the total adds up what the grid shows).
class OpportunityFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit OpportunityFilterModel(QObject* parent = nullptr);

    // The word in the filter boxes that means no filter.
    static QString allWord() { return QStringLiteral("~All~"); }

    void setOpportunityModel(OpportunityModel* model);
    OpportunityModel* opportunityModel() const { return m_model; }

    // Empty or allWord() lets every value through; anything else only that
    // exact text.
    void setProjectFilter(const QString& project);
    void setStatusFilter(const QString& status);
    // From and thru as read from the date boxes; nullopt when a box's text
    // is not a date (or is allWord()). DateRange shows from <= date <= thru,
    // Future date >= from, Past date <= thru, All everything; a record whose
    // date or needed bound cannot be read is shown.
    void setDateFilter(DateFilter filter, std::optional<QDate> from, std::optional<QDate> thru);
    // The same from the boxes' texts (read with DayNumbers::fromShortDate).
    void setDateFilterTexts(DateFilter filter, const QString& fromText, const QString& thruText);
    // Sets all three at once with one refilter (the window's fill).
    void setFilters(const QString& project, const QString& status, DateFilter filter,
                    std::optional<QDate> from, std::optional<QDate> thru);

    QString projectFilter() const { return m_project; }
    QString statusFilter() const { return m_status; }
    DateFilter dateFilter() const { return m_dateFilter; }

    // Rows shown apart from the totals row.
    int shownDataRows() const;
    // The totals row's amount (see the class comment).
    qint64 total() const { return m_total; }
    // Whether a proxy row is the totals row.
    bool isTotalsRow(int proxyRow) const;

    // The date bounds of a choice for a day `today`: Date Range the first
    // and last day of today's month, Future from the first day of the month,
    // Past thru the last day of the previous month, All neither.
    static std::pair<std::optional<QDate>, std::optional<QDate>> boundsFor(DateFilter filter,
                                                                           const QDate& today);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    // "Date" by day number; Qty, Unit Price and Item Total and any cell that
    // reads as a number numerically, before texts; texts without regard to
    // case. Ties keep the file's order.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool accepts(const OpportunityModel::Row& row) const;
    void updateTotal();

    OpportunityModel* m_model = nullptr;
    QString m_project;
    QString m_status;
    DateFilter m_dateFilter = DateFilter::All;
    std::optional<QDate> m_from;
    std::optional<QDate> m_thru;
    qint64 m_total = 0;
};

namespace OpportunityGrid {

// The grid as rows of cell texts: row 0 the headers, then every row of
// `model` in its order (the totals row last), each with all ten columns.
std::vector<QStringList> cells(const QAbstractItemModel& model);

// The Selected Contact list: the display names of every contact that has
// an opportunity, each name once (the contact met first in index-1 order
// keeps it), empty names left out, with their contact keys.
std::vector<std::pair<QString, QString>> contactChoices(OpportunityFile& file,
                                                        const ContactNameLookup& lookup);

} // namespace OpportunityGrid
