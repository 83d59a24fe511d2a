/*
 * Turns the grid's rows into a one-sheet xlsx workbook with libxlsxwriter, written to the
 * temporary path that ExportFile::place hands to the lambda in write. produce first builds the
 * formats: shaded header, bold totals, and date and currency codes taken from the current QLocale.
 * It then walks every row across the columns from Customer to ItemTotal. Date, Qty, UnitPrice and
 * ItemTotal cells become numbers when their text parses, and every other cell is written as text.
 * Afterwards it sizes the columns from the longest text, filters the header and data rows, freezes
 * the first row and reports the first libxlsxwriter error it met.
 */
#include "tracker/data/XlsxExport.h"

#include "tracker/data/Currency.h"
#include "tracker/data/ExportFile.h"
#include "tracker/data/OpportunityModel.h"
#include "tracker/data/OpportunityRecord.h"

#include <QFile>
#include <QLocale>
#include <xlsxwriter.h>

namespace XlsxExport {

namespace {

using namespace OpportunityColumns;

// Excel's number format for the locale's currency form. Format codes always
// take "." and ","; the spreadsheet shows them in its own locale.
QByteArray currencyFormat()
{
    // amountOf divides parsed amounts by 10000, so this is the text of the amount counted as 1.
    // The locale's digit for one is located in it to split off what comes before and after the
    // number. Example: "$1.00" gives before "$", two decimals, after "" and the code
    // "\"$\"#,##0.00"; "1,00 €" gives "#,##0.00\" €\"".
    const QString one = CurrencyText::format(10000);
    const QString digit = QLocale().toString(1);
    // When the digit is not found, before and after stay empty and the code is the plain "#,##0".
    const int at = one.indexOf(digit);
    QString before = at < 0 ? QString() : one.left(at);
    QString after;
    int decimals = 0;
    if (at >= 0) {
        int end = at + digit.size();
        // Decimals are counted only when the locale's decimal point directly follows the one;
        // otherwise the code has no decimal part.
        if (one.mid(end, 1) == QString(QLocale().decimalPoint())) {
            ++end;
            while (end < one.size() && one.at(end).isDigit()) {
                ++end;
                ++decimals;
            }
        }
        after = one.mid(end);
    }
    // Text that is blank stays unquoted; other text becomes a quoted literal, with any quote marks
    // inside dropped because they would end the literal early.
    const auto quoted = [](const QString& text) {
        return text.trimmed().isEmpty()
                   ? text
                   : QLatin1Char('"') + QString(text).remove(QLatin1Char('"')) + QLatin1Char('"');
    };
    QString code = quoted(before) + QStringLiteral("#,##0");
    if (decimals > 0)
        code += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return (code + quoted(after)).toUtf8();
}

// Excel's code for the locale's short date with a four-digit year.
QByteArray dateFormat()
{
    // Example: "M/d/yy" has no "yyyy", so it becomes "M/d/yyyy", then "m/d/yyyy" once Excel's
    // lower-case month letter is used.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    format.replace(QLatin1Char('M'), QLatin1Char('m'));
    // Qt marks literal text with single quotes, which the Excel code would show as characters.
    format.remove(QLatin1Char('\''));
    return format.toUtf8();
}

// Excel counts days from the same day zero as the tracker, from March 1900
// on (its day 60 is a 29 February 1900 that never was).
std::optional<double> serialOf(const QString& text)
{
    // Dates that do not parse, or fall outside March 1900 to 9999, give no number, so the cell is
    // written as text.
    const QDate date = DayNumbers::fromShortDate(text);
    if (!date.isValid() || date < QDate(1900, 3, 1) || date > QDate(9999, 12, 31))
        return std::nullopt;
    // Example: 1 March 1900 lies 61 days after 30 December 1899, which is serial 61.
    return double(QDate(1899, 12, 30).daysTo(date));
}

std::optional<double> quantityOf(const QString& text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok && !text.trimmed().isEmpty() ? std::optional<double>(number) : std::nullopt;
}

std::optional<double> amountOf(const QString& text)
{
    const auto amount = CurrencyText::parse(text);
    // Example: a parsed 125000 becomes 12.5.
    return amount ? std::optional<double>(double(*amount) / 10000.0) : std::nullopt;
}

bool produce(const QString& path, const std::vector<QStringList>& rows, QString& error)
{
    // Null when libxlsxwriter cannot start the workbook; nothing has been written then.
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook) {
        error = QStringLiteral("cannot create the workbook");
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Opportunities");
    lxw_format* header = workbook_add_format(workbook);
    format_set_bold(header);
    format_set_bg_color(header, 0xFFFFCC);
    format_set_bottom(header, LXW_BORDER_THIN);
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    const QByteArray dateCode = dateFormat();
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, dateCode.constData());
    const QByteArray moneyCode = currencyFormat();
    lxw_format* money = workbook_add_format(workbook);
    format_set_num_format(money, moneyCode.constData());
    lxw_format* boldMoney = workbook_add_format(workbook);
    format_set_num_format(boldMoney, moneyCode.constData());
    format_set_bold(boldMoney);

    // Widths are indexed by grid column; col is that column minus 1, so grid column 1 lands in
    // sheet column A.
    int widths[Count] = {};
    lxw_error failure = LXW_NO_ERROR;
    // Only the first error is kept. Later calls still run so that workbook_close is always reached
    // and the workbook is freed.
    const auto note = [&failure](lxw_error answer) {
        if (failure == LXW_NO_ERROR)
            failure = answer;
    };
    for (size_t r = 0; r < rows.size(); ++r) {
        const lxw_row_t row = lxw_row_t(r);
        const bool isHeader = r == 0;
        // The last row counts as totals only when there are at least two rows; a single row is
        // only the header.
        const bool isTotals = r > 0 && r + 1 == rows.size();
        for (int column = Customer; column <= ItemTotal; ++column) {
            // A row shorter than the column gives an empty string, which widens nothing and writes
            // no cell.
            const QString text = rows[r].value(column);
            const lxw_col_t col = lxw_col_t(column - 1);
            widths[column] = qMax(widths[column], int(text.size()));
            if (text.isEmpty())
                continue;
            std::optional<double> number;
            lxw_format* format = isHeader ? header : isTotals ? bold : nullptr;
            if (!isHeader) {
                if (column == Date) {
                    number = serialOf(text);
                    // The date format is chosen even when the text does not parse; the text write
                    // below leaves it out, so an unparsed date stays plain text.
                    format = date;
                } else if (column == Qty) {
                    number = quantityOf(text);
                } else if (column == UnitPrice) {
                    number = amountOf(text);
                } else if (column == ItemTotal) {
                    number = amountOf(text);
                    format = isTotals ? boldMoney : money;
                }
            }
            if (number) {
                note(worksheet_write_number(sheet, row, col, *number, format));
            } else {
                // A cell holds at most 32,767 characters.
                const QByteArray utf8 = text.left(32767).toUtf8();
                note(worksheet_write_string(sheet, row, col, utf8.constData(),
                                            format == date ? nullptr : format));
            }
        }
    }
    // Example: a longest text of 3 gives 5, raised to 8; one of 70 gives 72, cut to 60.
    for (int column = Customer; column <= ItemTotal; ++column)
        note(worksheet_set_column(sheet, lxw_col_t(column - 1), lxw_col_t(column - 1),
                                  qBound(8, widths[column] + 2, 60), nullptr));
    if (!rows.empty()) {
        // The totals row stays out of the filter, so that it never hides.
        const lxw_row_t lastData = lxw_row_t(rows.size() >= 2 ? rows.size() - 2 : 0);
        note(worksheet_autofilter(sheet, 0, 0, lastData, ItemTotal - 1));
        worksheet_freeze_panes(sheet, 1, 0);
    }
    // Closing writes the file; its error is noted like the others so a failed save is reported.
    const lxw_error closed = workbook_close(workbook);
    note(closed);
    if (failure != LXW_NO_ERROR) {
        error = QString::fromUtf8(lxw_strerror(failure));
        return false;
    }
    return true;
}

} // namespace

bool write(const QString& path, const std::vector<QStringList>& rows, bool replace, QString& error)
{
    // produce writes only the temporary file; place decides, using replace, whether it takes the
    // place of path.
    return ExportFile::place(
        path, replace,
        [&rows](const QString& temporaryPath, QString& reason) {
            return produce(temporaryPath, rows, reason);
        },
        error);
}

} // namespace XlsxExport
