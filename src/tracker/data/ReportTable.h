#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QAbstractItemModel;

// The table of the printed report: the grid's rows, columns 1 to 9, with a
// subtotal row after each run of rows that share a value in one column.
namespace ReportTable {

struct Row
{
    enum Kind
    {
        Data,     // a grid row; shaded white
        SubTotal, // "SubTotal for: <value> ..." and the run's sum; light yellow
        Blank,    // the empty row after a subtotal; white
        Totals    // the grid's totals row; light yellow
    };
    Kind kind = Data;
    QStringList cells; // nine texts: grid columns 1 to 9
};

// The headings of the printed table.
QStringList headings();

// The report of `grid` (an OpportunityFilterModel or any model laid out as
// the grid, the totals row last). With `subtotalColumn` a grid column (1 to
// 9; -1 for none), each run of data rows with the same text in that column
// is followed by its subtotal row and a blank row; the last run's subtotal
// always comes before the totals row, whatever that row holds in the
// column. Sums add the "Item Total" amounts as shown.
std::vector<Row> build(const QAbstractItemModel& grid, int subtotalColumn);

} // namespace ReportTable
