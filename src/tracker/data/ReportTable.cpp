/*
 * Turns a model laid out as the grid into the printed report's rows. Each row's columns 1 to 9 are
 * copied as display texts. When a subtotal column is chosen, a SubTotal row and a Blank row go in
 * wherever that column's text changes, and again before the totals row. Each running sum adds the
 * Item Total amounts rounded as shown.
 */
#include "tracker/data/ReportTable.h"

#include "tracker/data/Currency.h"
#include "tracker/data/OpportunityModel.h"

#include <QAbstractItemModel>

namespace ReportTable {

QStringList headings()
{
    return {QStringLiteral("Customer, Prospect"),
            QStringLiteral("Project ID"),
            QStringLiteral("Sales Status"),
            QStringLiteral("ExpectedDate"),
            QStringLiteral("Item Being Sold"),
            QStringLiteral("Comment ..."),
            QStringLiteral("Qty"),
            QStringLiteral("Unit Price"),
            QStringLiteral("Item Total")};
}

namespace {

// The row's "Item Total" as the grid shows it.
qint64 shownAmount(const QModelIndex& cell)
{
    // AmountRole is tried first. For a model that lacks it, the shown text is parsed instead, and
    // unreadable text counts as 0.
    const QVariant amount = cell.data(OpportunityModel::AmountRole);
    if (amount.isValid())
        return CurrencyText::roundedAsShown(amount.toLongLong());
    return CurrencyText::parse(cell.data().toString()).value_or(0);
}

QStringList emptyCells()
{
    QStringList cells;
    // Nine cells, one for each of grid columns 1 to 9.
    for (int i = 0; i < 9; ++i)
        cells << QString();
    return cells;
}

Row subtotal(const QString& group, qint64 sum)
{
    QStringList cells = emptyCells();
    cells[0] = QStringLiteral("SubTotal for: ") + group + QStringLiteral(" ...");
    cells[8] = CurrencyText::format(sum);
    return {Row::SubTotal, cells};
}

} // namespace

std::vector<Row> build(const QAbstractItemModel& grid, int subtotalColumn)
{
    using namespace OpportunityColumns;
    std::vector<Row> rows;
    const int count = grid.rowCount();
    // Any column outside 1 to 9, such as -1, turns subtotals off.
    const bool subtotals = subtotalColumn >= Customer && subtotalColumn <= ItemTotal;
    QString group;
    qint64 running = 0;
    bool inGroup = false;
    for (int r = 0; r < count; ++r) {
        const QVariant totalsMark = grid.index(r, 0).data(OpportunityModel::TotalsRole);
        // Without TotalsRole, the last row is taken to be the totals row.
        const bool totals = totalsMark.isValid() ? totalsMark.toBool() : r == count - 1;
        Row row{totals ? Row::Totals : Row::Data, {}};
        for (int column = Customer; column <= ItemTotal; ++column)
            row.cells << grid.index(r, column).data().toString();
        if (subtotals) {
            // Cells hold grid columns 1 to 9 at positions 0 to 8. For example, Status (3) is
            // cells[2].
            const QString value = row.cells.at(subtotalColumn - 1);
            // The totals row always closes the last run, also when it holds
            // that run's value in the column: a run must never lose its sum.
            if (inGroup && (totals || value != group)) {
                rows.push_back(subtotal(group, running));
                rows.push_back({Row::Blank, emptyCells()});
                running = 0;
            }
            group = value;
            // The totals row closes the run without adding to the sum. For statuses A, A, B and
            // then the totals row: "A" gets its subtotal before B, and "B" gets its subtotal
            // before the totals.
            inGroup = !totals;
            if (!totals)
                running += shownAmount(grid.index(r, ItemTotal));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace ReportTable
