#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Export files appear whole or not at all: they are written under a
// temporary name in the target's folder and then renamed into place.
namespace ExportFile {

// Makes `path` from what `produce` writes into the temporary file it is
// given (it answers false, with a reason, when it failed). Without `replace`
// an existing file is left alone and the answer is false; the rename itself
// refuses to overwrite, so a file that appears meanwhile is kept too.
bool place(const QString& path, bool replace,
           const std::function<bool(const QString& temporaryPath, QString& error)>& produce,
           QString& error);

// The grid's cells of columns 1 to 9 as CSV (RFC 4180: commas, CRLF,
// quotes doubled, UTF-8), the header row first.
QByteArray csv(const std::vector<QStringList>& rows);
bool writeCsv(const QString& path, const std::vector<QStringList>& rows, bool replace,
              QString& error);

} // namespace ExportFile
