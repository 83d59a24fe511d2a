#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The grid as a Lotus 1-2-3 worksheet (WKS, release 1A): a BOF record
// (version 0x0404), one left-aligned LABEL record per cell of columns 1 to 9
// of every row (header row 0 first, the totals row last), and EOF. No widths,
// ranges or numbers: every cell is a label at its grid column and row, so the
// worksheet's column A stays empty.
namespace WksWriter {

// The longest cell text a LABEL record holds (its data length is one byte);
// longer texts are cut.
inline constexpr int MaxLabelLength = 248;

// The file's bytes for `rows` of grid cells (OpportunityGrid::cells: column 0
// first, which is left out). Texts are written in Windows-1252, the 8-bit
// code page worksheet readers expect; characters it lacks become "?".
// Empty when there are more rows than the row number's 16 bits hold.
QByteArray encode(const std::vector<QStringList>& rows);

// One LABEL record.
QByteArray label(const QString& text, int column, int row);

// Writes encode(rows) to `path` through a temporary file in the same folder,
// so that a failed write leaves no part of a file. An existing file is
// replaced only with `replace`. False with the reason in `error`.
bool write(const QString& path, const std::vector<QStringList>& rows, bool replace, QString& error);

} // namespace WksWriter
