#include "platform/richtext/RtfParser.h"

#include <algorithm>

// Table rows: the row definition, and the order of table events the sink
// sees (a table opens before its first content and closes before the first
// content after its last row).

namespace richtext {

namespace {

// As for paragraph lengths: beyond a few metres of paper is damage.
constexpr int maxTwips = 31680 * 4;
// More cell edges than any page holds are damage too; the cells past them
// still end where their \cell says.
constexpr int maxEdges = 256;

} // namespace

void RtfParser::tableWord(RtfWordInfo info, bool hasParam, int param)
{
    RtfGroupState& s = top();
    if (s.destination != RtfDestination::Text)
        return;
    const int value = hasParam ? std::clamp(param, -maxTwips, maxTwips) : 0;
    switch (info.word) {
    case RtfWord::RowDefaults:
        m_row = RtfRow{};
        return;
    case RtfWord::CellEdge:
        // An edge is where a cell ends across the row, not a cell's width:
        // past the widest cell the row goes on.
        if (m_row.edges.size() < maxEdges)
            m_row.edges.append(hasParam ? std::clamp(param, -maxEdgeTwips, maxEdgeTwips) : 0);
        return;
    case RtfWord::RowGap:
        m_row.gap = std::max(0, value);
        return;
    case RtfWord::RowLeft:
        m_row.left = value;
        return;
    case RtfWord::InTable:
        s.para.inTable = true;
        return;
    case RtfWord::TableDepth:
        // \itap0 is the text outside tables; no parameter means 1.
        s.para.inTable = !hasParam || param > 0;
        return;
    case RtfWord::Cell:
        endCell();
        return;
    case RtfWord::NestedCell:
        // A table in a cell is kept as paragraphs of the outer cell: one for
        // each of its cells.
        if (!s.chars.hidden) {
            content();
            m_sink.paragraph(s.para);
        }
        return;
    case RtfWord::Row:
        if (m_tableOpen || s.para.inTable) {
            endRow();
        } else if (!s.chars.hidden) {
            // A row end outside any table ends a paragraph, as it always has.
            content();
            m_sink.paragraph(s.para);
        }
        return;
    case RtfWord::NestedRow:
    default:
        return;
    }
}

void RtfParser::tableTransition()
{
    if (top().para.inTable) {
        if (!m_tableOpen)
            openTable();
        m_rowEnded = false;
    } else if (m_tableOpen && m_rowEnded) {
        m_tableOpen = false;
        m_rowEnded = false;
        m_sink.tableEnd();
    }
    // A paragraph without \intbl in the middle of a row is still the cell's:
    // the row's \cell ends it.
}

void RtfParser::openTable()
{
    m_tableOpen = true;
    m_rowEnded = false;
    m_cellsInRow = 0;
    m_cellContent = false;
    m_tableColumns = 1;
    m_tableRows = 0;
    m_sink.tableBegin();
}

void RtfParser::endCell()
{
    if (!m_tableOpen)
        openTable();
    m_rowEnded = false;
    m_sink.cell(top().para);
    ++m_cellsInRow;
    m_cellContent = false;
}

void RtfParser::endRow()
{
    if (!m_tableOpen)
        openTable();
    else if (m_rowEnded)
        return; // no cell since the last row's end: nothing to end
    // Text after the last \cell is a cell of its own: it is not dropped.
    if (m_cellContent || m_cellsInRow == 0)
        endCell();
    m_sink.row(m_row);
    m_rowEnded = true;
    m_tableColumns = std::max(m_tableColumns, std::min(m_cellsInRow, maxColumns));
    m_cellsInRow = 0;
    if (++m_tableRows * m_tableColumns >= maxTableCells) {
        m_tableOpen = false;
        m_rowEnded = false;
        m_sink.tableEnd();
    }
}

void RtfParser::endTables()
{
    if (!m_tableOpen)
        return;
    if (!m_rowEnded)
        endRow();
    m_tableOpen = false;
    m_rowEnded = false;
    m_sink.tableEnd();
}

} // namespace richtext
