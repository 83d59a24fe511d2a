#include "platform/richtext/DocumentBuilder.h"
#include "platform/richtext/RichText.h"

#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <algorithm>

// Tables and lists of the document builder.

namespace richtext {

namespace {

// Word processors indent list paragraphs by half an inch a level, and hang
// the first line out for the marker; the list's own indent shows that here.
constexpr int levelTwips = 720;

QTextListFormat::Style listStyle(RtfListKind kind)
{
    switch (kind) {
    case RtfListKind::Circle:
        return QTextListFormat::ListCircle;
    case RtfListKind::Square:
        return QTextListFormat::ListSquare;
    case RtfListKind::Decimal:
        return QTextListFormat::ListDecimal;
    case RtfListKind::LowerAlpha:
        return QTextListFormat::ListLowerAlpha;
    case RtfListKind::UpperAlpha:
        return QTextListFormat::ListUpperAlpha;
    case RtfListKind::LowerRoman:
        return QTextListFormat::ListLowerRoman;
    case RtfListKind::UpperRoman:
        return QTextListFormat::ListUpperRoman;
    case RtfListKind::None:
    case RtfListKind::Disc:
        break;
    }
    return QTextListFormat::ListDisc;
}

// True when the block before the cursor's is in the same cell (or both
// outside tables) of the same frame.
bool previousBlockAlongside(const QTextCursor& cursor)
{
    const QTextBlock previous = cursor.block().previous();
    if (!previous.isValid())
        return false;
    const QTextCursor before(previous);
    if (before.currentFrame() != cursor.currentFrame())
        return false;
    const QTextTable* table = cursor.currentTable();
    return !table || table->cellAt(before.position()) == table->cellAt(cursor.position());
}

} // namespace

void DocumentBuilder::endParagraph(const RtfParaState& para)
{
    const RtfListItem item = m_parser ? m_parser->listItem(para) : RtfListItem{};
    if (item.kind == RtfListKind::None) {
        shape(para);
        // Numbering of the \pn form restarts after a paragraph outside it;
        // lists of the list table go on (their \ls says which they are).
        for (auto it = m_lists.begin(); it != m_lists.end();) {
            if (it.key().first < 0)
                it = m_lists.erase(it);
            else
                ++it;
        }
        return;
    }
    RtfParaState listed = para;
    listed.leftIndent = std::max(0, para.leftIndent - levelTwips * (item.level + 1));
    listed.firstIndent = 0;
    shape(listed);
    QPointer<QTextList>& list = m_lists[qMakePair(item.key, item.level)];
    if (list) {
        list->add(m_cursor.block());
    } else {
        QTextListFormat format;
        format.setStyle(listStyle(item.kind));
        format.setIndent(item.level + 1);
        list = m_cursor.createList(format);
    }
}

void DocumentBuilder::tableBegin()
{
    flushRun();
    // A table goes after the block the cursor is in. Where that block is
    // still empty, the paragraph mark before it ended the text before the
    // table: the table goes after that text, with no empty paragraph.
    if (m_cursor.atBlockStart() && previousBlockAlongside(m_cursor))
        m_cursor.deletePreviousChar();
    const RtfRow& definition = m_parser ? m_parser->rowDefinition() : RtfRow{};
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(twipsToLength(definition.gap));
    // The table grows a column at a time as its rows need: it has as many
    // columns as its widest row has cells, whatever the definitions say, so
    // that written and read again it is the same table.
    m_table = m_cursor.insertTable(1, 1, format);
    m_row = 0;
    m_column = 0;
    m_needCell = false;
    m_rowDone = false;
    m_widths.clear();
    m_widthCells = 0;
}

void DocumentBuilder::enterCell()
{
    m_needCell = false;
    if (m_rowDone) {
        m_table->appendRows(1);
        ++m_row;
        m_column = 0;
        m_rowDone = false;
    }
    if (m_column >= maxColumns) {
        // Past the last column the cells are paragraphs of the last one.
        m_cursor = m_table->cellAt(m_row, maxColumns - 1).lastCursorPosition();
        m_cursor.insertBlock(QTextBlockFormat(), formatFor(m_state));
        return;
    }
    if (m_column >= m_table->columns())
        addColumn();
    m_cursor = m_table->cellAt(m_row, m_column).firstCursorPosition();
}

void DocumentBuilder::addColumn()
{
    // A row with more cells than the rows before: they get the new column
    // in their last cell, so that no empty cells are made up.
    const int columns = m_table->columns();
    m_table->appendColumns(1);
    for (int r = 0; r < m_row; ++r) {
        const QTextTableCell last = m_table->cellAt(r, columns - 1);
        m_table->mergeCells(r, last.column(), 1, last.columnSpan() + 1);
    }
}

void DocumentBuilder::cell(const RtfParaState& para)
{
    if (m_needCell)
        enterCell();
    flushRun();
    endParagraph(para);
    ++m_column;
    m_needCell = true;
}

void DocumentBuilder::row(const RtfRow& row)
{
    flushRun();
    // The parser ends a row's last cell before the row: m_column counts its
    // cells. A row with fewer cells than the table has columns gets the
    // rest in its last cell.
    const int cells = std::clamp(m_column, 1, maxColumns);
    const int columns = m_table->columns();
    if (cells < columns)
        m_table->mergeCells(m_row, cells - 1, 1, columns - cells + 1);
    // The columns are as wide as the cells of the first row with the most
    // cells make them: in rows of fewer, a cell spans several columns.
    if (cells > m_widthCells) {
        m_widthCells = cells;
        m_widths.clear();
        const int defined = std::min(static_cast<int>(row.edges.size()), cells);
        for (int i = 0; i < defined; ++i) {
            const int width = std::min(row.edges.at(i) - (i > 0 ? row.edges.at(i - 1) : row.left),
                                       RtfParser::maxCellTwips);
            m_widths.append(width > 0 ? QTextLength(QTextLength::FixedLength, twipsToLength(width))
                                      : QTextLength());
        }
    }
    m_rowDone = true;
    m_needCell = true;
}

void DocumentBuilder::tableEnd()
{
    if (!m_table)
        return;
    flushRun();
    QVector<QTextLength> widths = m_widths;
    widths.resize(m_table->columns());
    if (std::any_of(widths.cbegin(), widths.cend(), [](const QTextLength& width) {
            return width.type() == QTextLength::FixedLength;
        })) {
        QTextTableFormat format = m_table->format();
        format.setColumnWidthConstraints(widths);
        m_table->setFormat(format);
    }
    m_cursor.setPosition(m_table->lastPosition() + 1);
    m_table = nullptr;
    m_needCell = false;
    m_rowDone = false;
}

} // namespace richtext
