/*
 * Lays out and prints the tracker grid's rows as a nine-column table. print() first asks for
 * confirmation. It then builds the rows through ReportTable, with subtotals on the last clicked
 * column when that preference is on, and lets the person choose a destination. Next it sizes the
 * columns to the chosen paper's width and hands the document, page settings and header and footer
 * text to the print engine. pageSettings, headerFor, footerAt and document can also be called on
 * their own.
 */
#include "tracker/TrackerReport.h"

#include "core/Clock.h"
#include "core/DateForms.h"
#include "core/Dialogs.h"
#include "platform/printing/PrintDestination.h"
#include "tracker/Report.h"
#include "tracker/data/OpportunityFile.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace TrackerReport {

namespace {

constexpr int Columns = 9;
// Margins in twips, 1440 to the inch; pageSettings and the body width in print() both convert them
// with that figure.
constexpr int MarginTop = 920, MarginLeft = 720, MarginRight = 620, MarginBottom = 720;
constexpr int TableTop = 120;
// Background of the heading row and of the subtotal and totals rows.
const QColor LightYellow(255, 255, 224);

QFont tableFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(7);
    return font;
}

// Each column as wide as a typical value of it; the comment takes the rest.
QVector<QTextLength> columnWidths(double bodyWidthInches)
{
    // Sample texts, measured in the table font, set each fixed column's width; the null entry is
    // column 5, the comment, which gets what is left.
    static const char* samples[Columns] = {
        "ACME AND JONES  INC.", "PROJECT ID ", "Sales Status ", "12/31/1999",
        "Item Being Sold",      nullptr,       "Quantity",      "$99,999.99",
        "$9,999,999.99"};
    const QFontMetricsF metrics(tableFont());
    // The font's dpi turns the measured advance, in device pixels, into inches.
    const double perInch = metrics.fontDpi();
    QVector<double> inches(Columns, 0);
    double taken = 0;
    for (int c = 0; c < Columns; ++c) {
        if (!samples[c])
            continue;
        // A little room for the cell's padding on either side.
        inches[c] = metrics.horizontalAdvance(QString::fromLatin1(samples[c])) / perInch + 0.05;
        taken += inches[c];
    }
    // Example: if the eight samples take 6.0 inches and the body is 7.57, the comment gets 1.57.
    // On a body narrower than the samples it still gets 0.3 inches, and because the widths below
    // are percentages of the total, every column then shrinks in proportion.
    inches[5] = std::max(0.3, bodyWidthInches - taken);
    const double total = taken + inches[5];
    QVector<QTextLength> widths;
    // Percentages rather than fixed lengths, because the table itself is set to 100% of the body
    // width.
    for (double width : inches)
        widths << QTextLength(QTextLength::PercentageLength, 100.0 * width / total);
    return widths;
}

// Cells past the end of `cells` get empty text, and extra entries are ignored.
void fillRow(QTextTable* table, int row, const QStringList& cells, bool shaded)
{
    for (int c = 0; c < Columns; ++c) {
        QTextTableCell cell = table->cellAt(row, c);
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        if (shaded)
            format.setBackground(LightYellow);
        cell.setFormat(format);
        QTextCursor cursor = cell.firstCursorPosition();
        QTextBlockFormat block = cursor.blockFormat();
        // Columns 6 to 8, whose samples are the quantity and the money figures, are right-aligned.
        block.setAlignment(c >= 6 ? Qt::AlignRight : Qt::AlignLeft);
        cursor.setBlockFormat(block);
        cursor.insertText(c < cells.size() ? cells.at(c) : QString());
    }
}

} // namespace

printing::PrintSettings pageSettings()
{
    printing::PrintSettings settings;
    // Twips to inches for the engine's settings.
    settings.marginTop = MarginTop / 1440.0;
    settings.marginLeft = MarginLeft / 1440.0;
    settings.marginRight = MarginRight / 1440.0;
    settings.marginBottom = MarginBottom / 1440.0;
    settings.indentLeft = 0;
    settings.indentRight = 0;
    // The top indent counts 1200 to the inch.
    settings.indentTop = TableTop / 1200.0;
    settings.headerFontName = QStringLiteral("Arial");
    settings.headerFontSize = 10;
    return settings;
}

QString headerFor(const QString& title, const QString& fromText, const QString& thruText)
{
    return title + QStringLiteral("; Date Range: ") + fromText + QStringLiteral(" thru ") +
           thruText;
}

QString footerAt(const QDateTime& moment)
{
    // The literal "%d" stays in the returned text; only the print date and time are filled in
    // here.
    return QStringLiteral("Page %d (Printed on: ") + DateForms::shortDate(moment.date()) +
           QLatin1Char(' ') + DateForms::longTime(moment.time()) + QStringLiteral(")");
}

std::unique_ptr<QTextDocument> document(const std::vector<ReportTable::Row>& rows,
                                        double bodyWidthInches)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(tableFont());
    QTextCursor cursor(doc.get());
    QTextTableFormat format;
    format.setBorder(0.5);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellSpacing(0);
    format.setCellPadding(1.5);
    // Marking the heading as a header row lets Qt repeat it at the top of each printed page.
    format.setHeaderRowCount(1);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints(columnWidths(bodyWidthInches));
    // One row more than `rows` for the headings, so an empty `rows` still prints the heading row.
    QTextTable* table = cursor.insertTable(int(rows.size()) + 1, Columns, format);
    fillRow(table, 0, ReportTable::headings(), true);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Detail rows stay white; subtotal and totals rows share the heading's shading.
        const ReportTable::Row& row = rows[i];
        const bool shaded =
            row.kind == ReportTable::Row::SubTotal || row.kind == ReportTable::Row::Totals;
        fillRow(table, int(i) + 1, row.cells, shaded);
    }
    return doc;
}

printing::PrintOutcome print(Report& report)
{
    const auto answer = Dialogs::instance().notice(
        &report, QMessageBox::Question, OpportunityFile::trackerTitle(),
        QStringLiteral("You are about to print the currently displayed opportunities ... "
                       "Proceed?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Any answer but Yes, including closing the question, returns a default outcome without
    // printing.
    if (answer != QMessageBox::Yes)
        return {};

    // -1 when subtotals are off; otherwise the grid's last clicked column groups them.
    const int subtotals = report.prefs().printSubTotals ? Report::lastClickedColumn() : -1;
    const auto rows = ReportTable::build(report.rows(), subtotals);

    const auto destination =
        printing::PrintDestination::choose(&report, QStringLiteral("Opportunities"));
    if (!destination)
        return {};
    const printing::PrintSettings settings = pageSettings();
    const QRectF paper = destination->printer().paperRect(QPrinter::Inch);
    // The body width comes from the chosen printer's paper: 8.5-inch paper gives 8.5 − 1340/1440 ≈
    // 7.57 inches for columnWidths to fill.
    const double body = paper.width() - (MarginLeft + MarginRight) / 1440.0;
    const auto doc = document(rows, body);

    const QLabel* title = report.findChild<QLabel*>(QStringLiteral("lblTitle"));
    // The footer is passed as a function, so the printed time is read when the engine calls it,
    // not here.
    const printing::PageDecor decor{headerFor(title ? title->text() : QStringLiteral("Zorbel!"),
                                              report.fromText(), report.thruText()),
                                    [] { return footerAt(Clock::now()); }};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const printing::PrintOutcome outcome =
        printing::PrintEngine(settings).print(*destination, *doc, decor, 1);
    QApplication::restoreOverrideCursor();
    // A failure is reported to the person here, and the outcome is still returned to the caller.
    if (!outcome.ok())
        printing::PrintDestination::reportFailure(outcome.error);
    return outcome;
}

} // namespace TrackerReport
