/*
 * Holds the opportunities grid. OpportunityModel turns file entries into rows with ready display
 * texts, sort keys and looked-up customer names, and always ends with one extra totals row.
 * OpportunityFilterModel sits on top of it, filters by project, status and estimated day, and
 * sorts by column while keeping the totals row last. Whenever its filters change or the source
 * resets, it sums the accepted rows and writes the total back into the source's totals row.
 * OpportunityColumns names and aligns the columns, and OpportunityGrid extracts the shown cells
 * and builds the customer choices from the whole file.
 */
#include "tracker/data/OpportunityModel.h"

#include "core/DateForms.h"
#include "tracker/data/Currency.h"

#include <QSet>

using Col = OpportunityColumns::Column;

namespace {

// Many rows share a contact, and a look-up may open a store item: each
// contact is looked up once per fill.
QString lookedUp(QHash<QString, QString>& looked, const ContactNameLookup& lookup,
                 const QString& contactKey)
{
    // An empty name is cached too, so a contact the lookup does not know is not asked about again
    // in the same fill.
    if (const auto found = looked.constFind(contactKey); found != looked.constEnd())
        return *found;
    // Without a lookup every name is empty, and callers fall back to the name stored in the
    // record.
    const QString name = lookup ? lookup(contactKey) : QString();
    looked.insert(contactKey, name);
    return name;
}

} // namespace

namespace OpportunityColumns {

namespace {
// Indexed by the Column values, so the order here has to follow the Column order.
const char* const headers[Count] = {
    "Record Number", "Customer, Prospect", "Project Id", "Status", "Date", "Item", "Comment",
    "Qty",           "Unit Price",         "Item Total"};
}

QString header(int column)
{
    return column >= 0 && column < Count ? QString::fromLatin1(headers[column]) : QString();
}

QString headerFormat()
{
    // Produces a string such as "<Record Number|<Customer, Prospect|...|>Qty|>Unit Price|>Item
    // Total", with ">" for right-aligned columns and "<" for the others.
    QStringList parts;
    for (int column = 0; column < Count; ++column)
        parts << (alignment(column) & Qt::AlignRight ? QStringLiteral(">") : QStringLiteral("<")) +
                     header(column);
    return parts.join(QLatin1Char('|'));
}

int alignment(int column)
{
    // Only the three number columns are right-aligned, and every column is centred vertically.
    const bool right = column == Qty || column == UnitPrice || column == ItemTotal;
    return int(right ? Qt::AlignRight : Qt::AlignLeft) | int(Qt::AlignVCenter);
}

} // namespace OpportunityColumns

void CustomerNames::remember(const QString& recordKey, const QString& name)
{
    // The first name remembered for a record key wins, and later fills never overwrite it.
    if (!m_names.contains(recordKey))
        m_names.insert(recordKey, name);
}

OpportunityModel::OpportunityModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Until a filter model sets a total, the totals row shows zero in currency form.
    m_totalText = CurrencyText::format(0);
}

records::Answer OpportunityModel::load(OpportunityFile& file, const QString& fillKey,
                                       const ContactNameLookup& lookup, CustomerNames* names)
{
    std::vector<OpportunityFile::Entry> entries;
    // The scan's answer is returned after the model is filled, so a file that failed to open
    // leaves the model empty rather than showing stale rows.
    const records::Answer answer =
        file.scan(fillKey, [&entries](const QString& key, const OpportunityRecord& record) {
            entries.push_back({key, record});
            return true;
        });
    // One contact's fill shows its rows under the key the window asked for.
    if (fillKey != QLatin1String(OpportunityFile::AllContacts))
        for (OpportunityFile::Entry& entry : entries)
            entry.record.contactKey = fillKey;
    setEntries(entries, lookup, names);
    return answer;
}

void OpportunityModel::setEntries(const std::vector<OpportunityFile::Entry>& entries,
                                  const ContactNameLookup& lookup, CustomerNames* names)
{
    // This is a full reset, so views rebuild and a filter model connected to modelReset recomputes
    // its total.
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(entries.size());
    // m_projects keeps each distinct project id once, in the order first seen in the file, an
    // empty id included.
    m_projects.clear();
    QSet<QString> projects;
    QHash<QString, QString> looked;
    for (const OpportunityFile::Entry& entry : entries) {
        Row row;
        row.recordKey = entry.key;
        row.contactKey = entry.record.contactKey;
        row.record = entry.record;
        // The looked-up name wins; the name stored in the record is used only when the lookup
        // gives nothing.
        row.customer = lookedUp(looked, lookup, row.contactKey);
        if (row.customer.isEmpty())
            row.customer = entry.record.customerName;
        if (names)
            names->remember(row.recordKey, row.customer);
        if (!projects.contains(entry.record.projectId)) {
            projects.insert(entry.record.projectId);
            m_projects << entry.record.projectId;
        }
        fillTexts(row);
        m_rows.push_back(std::move(row));
    }
    endResetModel();
}

void OpportunityModel::refreshTexts()
{
    for (Row& row : m_rows)
        fillTexts(row);
    // The texts change in place without a reset, so a single dataChanged is emitted over the whole
    // grid, totals row included; nothing is emitted for an empty model.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, OpportunityColumns::Count - 1));
}

void OpportunityModel::fillTexts(Row& row) const
{
    const OpportunityRecord& r = row.record;
    row.date = r.estimatedSaleDate();
    // Column 0 holds the hidden link cell, which splitGridLink takes apart again.
    row.cells[Col::RecordNumber] = OpportunityFile::gridLink(row.recordKey, row.contactKey);
    row.cells[Col::Customer] = row.customer;
    row.cells[Col::ProjectId] = r.projectId;
    row.cells[Col::Status] = r.salesStatus;
    // A day that is no number shows as stored rather than as nothing.
    row.cells[Col::Date] = row.date.isValid() ? DateForms::shortDate(row.date) : r.estimatedDate;
    row.cells[Col::Item] = r.item;
    row.cells[Col::Comment] = r.comment;
    row.cells[Col::Qty] = r.quantity;
    row.cells[Col::UnitPrice] = CurrencyText::gridNumber(r.unitPrice);
    row.cells[Col::ItemTotal] = CurrencyText::format(r.amount);
    // Columns Customer to Qty get a sort key: a number when the trimmed cell reads as one (" 12 "
    // gives 12), otherwise the case-folded text. Date is skipped and sorted by its QDate, while
    // price and total are sorted by their stored amounts.
    for (int column = Col::Customer; column <= Col::Qty; ++column) {
        // The keys are reset first so a refreshed row never keeps a key left over from its old
        // text.
        row.numbers[column].reset();
        row.folded[column].clear();
        if (column == Col::Date || row.cells[column].isEmpty())
            continue;
        bool ok = false;
        const double number = row.cells[column].trimmed().toDouble(&ok);
        if (ok)
            row.numbers[column] = number;
        else
            row.folded[column] = row.cells[column].toCaseFolded();
    }
}

int OpportunityModel::rowCount(const QModelIndex& parent) const
{
    // There is one row more than the data, and the last index, dataRowCount(), is the totals row.
    return parent.isValid() ? 0 : dataRowCount() + 1;
}

int OpportunityModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : OpportunityColumns::Count;
}

QVariant OpportunityModel::data(const QModelIndex& index, int role) const
{
    // Row dataRowCount() passes this check because it is the totals row.
    if (!index.isValid() || index.row() > dataRowCount() || index.column() >= Col::Count)
        return {};
    const int column = index.column();
    const bool totals = isTotalsRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The totals row shows only its label under Customer and the total text under Item Total.
        if (totals)
            return column == Col::Customer    ? totalsLabel()
                   : column == Col::ItemTotal ? m_totalText
                                              : QString();
        return rowAt(index.row()).cells[column];
    case Qt::TextAlignmentRole:
        return OpportunityColumns::alignment(column);
    case TotalsRole:
        return totals;
    case AmountRole:
        // AmountRole gives raw stored numbers: the filtered total on the totals row, or the row's
        // own amount or unit price.
        if (column == Col::ItemTotal)
            return totals ? m_total : rowAt(index.row()).record.amount;
        if (column == Col::UnitPrice && !totals)
            return rowAt(index.row()).record.unitPrice;
        return {};
    case DateRole:
        if (column == Col::Date && !totals)
            return rowAt(index.row()).date;
        return {};
    default:
        return {};
    }
}

QVariant OpportunityModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return OpportunityColumns::header(section);
    if (role == Qt::TextAlignmentRole)
        return OpportunityColumns::alignment(section);
    return {};
}

void OpportunityModel::setTotalText(const QString& text, qint64 total)
{
    // When both the text and the total are unchanged nothing is emitted, so repeated updateTotal
    // calls cause no repaint.
    if (text == m_totalText && total == m_total)
        return;
    m_totalText = text;
    m_total = total;
    // The totals row is the last row, at index dataRowCount().
    const QModelIndex cell = index(dataRowCount(), Col::ItemTotal);
    Q_EMIT dataChanged(cell, cell);
}

OpportunityFilterModel::OpportunityFilterModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    // Dynamic sorting and filtering keep the view in step when the source data changes.
    setDynamicSortFilter(true);
}

void OpportunityFilterModel::setOpportunityModel(OpportunityModel* model)
{
    // Only this proxy's own connections to the old model are removed.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    setSourceModel(model);
    // A reset of the source recomputes the total, and setFilters recomputes it as well.
    if (model)
        connect(model, &QAbstractItemModel::modelReset, this, &OpportunityFilterModel::updateTotal);
    updateTotal();
}

void OpportunityFilterModel::setProjectFilter(const QString& project)
{
    setFilters(project, m_status, m_dateFilter, m_from, m_thru);
}

void OpportunityFilterModel::setStatusFilter(const QString& status)
{
    setFilters(m_project, status, m_dateFilter, m_from, m_thru);
}

void OpportunityFilterModel::setDateFilter(DateFilter filter, std::optional<QDate> from,
                                           std::optional<QDate> thru)
{
    setFilters(m_project, m_status, filter, from, thru);
}

void OpportunityFilterModel::setDateFilterTexts(DateFilter filter, const QString& fromText,
                                                const QString& thruText)
{
    // A text that is not a short date gives no bound, and the date filters treat a missing bound
    // as open.
    const auto read = [](const QString& text) -> std::optional<QDate> {
        const QDate date = DayNumbers::fromShortDate(text);
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    };
    setDateFilter(filter, read(fromText), read(thruText));
}

void OpportunityFilterModel::setFilters(const QString& project, const QString& status,
                                        DateFilter filter, std::optional<QDate> from,
                                        std::optional<QDate> thru)
{
    m_project = project;
    m_status = status;
    m_dateFilter = filter;
    m_from = from;
    m_thru = thru;
    // The filter is invalidated before the total is computed, so both use the new settings.
    invalidateFilter();
    updateTotal();
}

bool OpportunityFilterModel::accepts(const OpportunityModel::Row& row) const
{
    // An empty filter or the all word passes every row; any other filter has to equal the value
    // exactly, case included.
    const auto passes = [](const QString& filter, const QString& value) {
        return filter.isEmpty() || filter == allWord() || filter == value;
    };
    if (!passes(m_project, row.record.projectId) || !passes(m_status, row.record.salesStatus))
        return false;
    // A row whose day cannot be read passes every date filter.
    if (!row.date.isValid())
        return true;
    switch (m_dateFilter) {
    case DateFilter::DateRange:
        // DateRange needs both bounds; with either one missing, every dated row passes.
        return !m_from || !m_thru || (*m_from <= row.date && row.date <= *m_thru);
    case DateFilter::Future:
        return !m_from || row.date >= *m_from;
    case DateFilter::Past:
        return !m_thru || row.date <= *m_thru;
    case DateFilter::All:
        break;
    }
    return true;
}

bool OpportunityFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // The totals row is always accepted, so it shows under any filter.
    if (!m_model || m_model->isTotalsRow(sourceRow))
        return true;
    return accepts(m_model->rowAt(sourceRow));
}

bool OpportunityFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int l = left.row();
    const int r = right.row();
    const bool descending = sortOrder() == Qt::DescendingOrder;
    // The totals row stays last in either direction (Qt asks the other way
    // round when descending).
    if (m_model->isTotalsRow(l))
        return descending && !m_model->isTotalsRow(r);
    // Ascending, a totals row on the left is never less and one on the right always is, so it ends
    // up last. Descending, Qt swaps the arguments, and the totals row on the left counts as less
    // than any data row, which puts it last in that order too.
    if (m_model->isTotalsRow(r))
        return !descending;
    const OpportunityModel::Row& a = m_model->rowAt(l);
    const OpportunityModel::Row& b = m_model->rowAt(r);
    // Both indexes belong to the same sort column.
    const int column = left.column();
    // Equal cells keep the file's order in both directions, whatever was
    // sorted before (Qt asks lessThan(right, left) when descending).
    const auto inFileOrder = [descending](int first, int second) {
        return descending ? first > second : first < second;
    };
    switch (column) {
    case Col::Date:
        // Unreadable dates first, then by day.
        if (a.date.isValid() != b.date.isValid())
            return !a.date.isValid();
        // Equal days fall back to the source row order.
        return a.date != b.date ? a.date < b.date : inFileOrder(l, r);
    case Col::UnitPrice:
        return a.record.unitPrice != b.record.unitPrice ? a.record.unitPrice < b.record.unitPrice
                                                        : inFileOrder(l, r);
    case Col::ItemTotal:
        return a.record.amount != b.record.amount ? a.record.amount < b.record.amount
                                                  : inFileOrder(l, r);
    default:
        break;
    }
    // Two numbers compare by value, a number sorts before any text, and two texts compare in
    // case-folded form; ties keep the file order. So "9" comes before "10", which comes before
    // "abc".
    const std::optional<double>& x = a.numbers[column];
    const std::optional<double>& y = b.numbers[column];
    if (x && y && *x != *y)
        return *x < *y;
    if (bool(x) != bool(y))
        return bool(x);
    if (!x) {
        if (const int order = a.folded[column].compare(b.folded[column]))
            return order < 0;
    }
    return inFileOrder(l, r);
}

int OpportunityFilterModel::shownDataRows() const
{
    // The proxy's last row is the totals row, which filters never hide, so one is subtracted; the
    // result is 0 when there are no rows.
    return qMax(0, rowCount() - 1);
}

bool OpportunityFilterModel::isTotalsRow(int proxyRow) const
{
    const QModelIndex source = mapToSource(index(proxyRow, 0));
    // The row is mapped through the proxy because sorting and filtering move rows.
    return source.isValid() && m_model && m_model->isTotalsRow(source.row());
}

void OpportunityFilterModel::updateTotal()
{
    // Only the source's data rows are summed; the totals row itself is left out.
    qint64 total = 0;
    if (m_model) {
        for (int row = 0; row < m_model->dataRowCount(); ++row) {
            const OpportunityModel::Row& data = m_model->rowAt(row);
            // Each accepted row adds its amount as returned by CurrencyText::roundedAsShown.
            if (accepts(data))
                total += CurrencyText::roundedAsShown(data.record.amount);
        }
        m_total = total;
        // The total is pushed into the source model, whose totals row displays it.
        m_model->setTotalText(CurrencyText::format(total), total);
    } else {
        m_total = 0;
    }
}

std::pair<std::optional<QDate>, std::optional<QDate>>
OpportunityFilterModel::boundsFor(DateFilter filter, const QDate& today)
{
    // For the 17th of a 30-day month, first is the 1st and last is the 30th. Past ends on the last
    // day of the previous month, and Future starts on the 1st.
    const QDate first(today.year(), today.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    switch (filter) {
    case DateFilter::DateRange:
        return {first, last};
    case DateFilter::Future:
        return {first, std::nullopt};
    case DateFilter::Past:
        return {std::nullopt, first.addDays(-1)};
    case DateFilter::All:
        break;
    }
    return {std::nullopt, std::nullopt};
}

namespace OpportunityGrid {

std::vector<QStringList> cells(const QAbstractItemModel& model)
{
    std::vector<QStringList> rows;
    const int columns = model.columnCount();
    // One row more is reserved for the header.
    rows.reserve(size_t(model.rowCount()) + 1);
    QStringList header;
    // The header row comes first, as csv() expects.
    for (int column = 0; column < columns; ++column)
        header << model.headerData(column, Qt::Horizontal).toString();
    rows.push_back(header);
    // Reads whatever model it is given, so a filter model yields the shown rows in sorted order,
    // totals row included.
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList line;
        line.reserve(columns);
        for (int column = 0; column < columns; ++column)
            line << model.index(row, column).data().toString();
        rows.push_back(line);
    }
    return rows;
}

std::vector<std::pair<QString, QString>> contactChoices(OpportunityFile& file,
                                                        const ContactNameLookup& lookup)
{
    std::vector<std::pair<QString, QString>> choices;
    QSet<QString> names;
    QHash<QString, QString> looked;
    // The whole file is scanned; when it cannot be opened the list stays empty.
    file.scan(QLatin1String(OpportunityFile::AllContacts),
              [&](const QString&, const OpportunityRecord& record) {
                  QString name = lookedUp(looked, lookup, record.contactKey);
                  if (name.isEmpty())
                      name = record.customerName;
                  // Choices are unique by name: two contacts with the same name give one choice,
                  // carrying the contact key met first in index-1 order. Records with no name are
                  // skipped.
                  if (!name.isEmpty() && !names.contains(name)) {
                      names.insert(name);
                      choices.emplace_back(name, record.contactKey);
                  }
                  return true;
              });
    return choices;
}

} // namespace OpportunityGrid
