#pragma once

#include "platform/printing/PrintEngine.h"
#include "tracker/data/ReportTable.h"

#include <QDateTime>
#include <memory>
#include <vector>

class QTextDocument;
class Report;

// The printed report of what the tracker's grid shows: a table in a
// typewriter font, optionally with subtotals by the column clicked last.
namespace TrackerReport {

// Asks, then prints on the current printer (or into a PDF file the person
// names when no printer is installed). The outcome of the last print.
printing::PrintOutcome print(Report& report);

// The page layout of the report: its own margins, no indents.
printing::PrintSettings pageSettings();
QString headerFor(const QString& title, const QString& fromText, const QString& thruText);
QString footerAt(const QDateTime& moment);
// The table as a document for a body `bodyWidthInches` wide.
std::unique_ptr<QTextDocument> document(const std::vector<ReportTable::Row>& rows,
                                        double bodyWidthInches);

} // namespace TrackerReport
