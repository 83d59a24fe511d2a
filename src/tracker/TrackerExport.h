#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

// The tracker's two exports of what its grid shows: a Lotus worksheet file
// the person names, and a workbook opened in the desktop's spreadsheet
// program.
namespace TrackerExport {

// Asks for the file and writes it; says whether it worked.
void toWks(QWidget* parent, const std::vector<QStringList>& cells);
// Asks first; writes the workbook into the temporary folder and hands it to
// the spreadsheet program. Answers the workbook's path (empty when the
// person said No or it could not be written).
QString toSpreadsheet(QWidget* parent, const std::vector<QStringList>& cells);

// Opens a workbook in the program the desktop associates with it; false
// when there is none or it could not be started. Tests replace it; an empty
// function puts the desktop's back.
using Launcher = std::function<bool(const QString& workbook)>;
void setLauncher(Launcher launcher);

// The folder the workbooks are written to.
QString workbookFolder();

} // namespace TrackerExport
