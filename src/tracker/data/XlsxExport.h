#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The grid as an Excel workbook: one sheet, grid column 1 in column A and the
// header row in row 1; the header row bold and shaded, every column as wide
// as its longest text, an auto-filter over the header and data rows.
// Dates, quantities and amounts become numbers (dates and amounts with the
// locale's formats) so that the spreadsheet can sort and add them; every
// other cell is text.
namespace XlsxExport {

// Writes `rows` (OpportunityGrid::cells: row 0 the headers, the totals row
// last) to `path` through a temporary file in the same folder. An existing
// file is replaced only with `replace`. False with the reason in `error`.
bool write(const QString& path, const std::vector<QStringList>& rows, bool replace, QString& error);

} // namespace XlsxExport
