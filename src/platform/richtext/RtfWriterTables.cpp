#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfParser.h"
#include "platform/richtext/RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <algorithm>

// The tables and lists of the RTF writer.

namespace richtext {

namespace {

// Columns without a fixed width share the width of a letter page's text.
constexpr int textWidthTwips = 9360;

// \levelnfc of a list style; bullets are 23.
int levelFormat(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
        return 0;
    case QTextListFormat::ListUpperRoman:
        return 1;
    case QTextListFormat::ListLowerRoman:
        return 2;
    case QTextListFormat::ListUpperAlpha:
        return 3;
    case QTextListFormat::ListLowerAlpha:
        return 4;
    default:
        return 23;
    }
}

// The bullet character of a style, as the reader tells them apart.
QChar bullet(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle:
        return QChar(0x25E6);
    case QTextListFormat::ListSquare:
        return QChar(0x25AA);
    default:
        return QChar(0x2022);
    }
}

} // namespace

RtfWriter::Place RtfWriter::placeOf(const QTextBlock& block) const
{
    Place place;
    for (QTextFrame* frame = m_doc->frameAt(block.position()); frame;
         frame = frame->parentFrame()) {
        if (const auto* table = qobject_cast<const QTextTable*>(frame))
            place.table = table;
    }
    if (place.table) {
        const QTextTableCell cell = place.table->cellAt(block.position());
        place.row = cell.row();
        place.column = cell.column();
    }
    return place;
}

void RtfWriter::rowDefinition(const QTextTable* table, int row)
{
    const QTextTableFormat format = table->format();
    const QVector<QTextLength> constraints = format.columnWidthConstraints();
    const int columns = table->columns();
    m_out.append("\\trowd\\trgaph")
        .append(QByteArray::number(std::max(0, lengthToTwips(format.cellPadding()))));
    // Widths as the reader takes them: each cell at most maxCellTwips wide,
    // the edges no further out than maxEdgeTwips.
    const qreal maxCellLength = twipsToLength(RtfParser::maxCellTwips);
    int edge = 0;
    for (int column = 0; column < columns; ++column) {
        const QTextLength length =
            column < constraints.size() ? constraints.at(column) : QTextLength();
        int twips = textWidthTwips / columns;
        if (length.type() == QTextLength::FixedLength)
            twips = lengthToTwips(std::clamp(length.rawValue(), 0.0, maxCellLength));
        else if (length.type() == QTextLength::PercentageLength)
            twips = qRound(textWidthTwips * length.rawValue() / 100);
        edge = std::min(edge + std::max(twips, 1), RtfParser::maxEdgeTwips);
        // A cell spanning columns ends at the last of them; cells covered
        // by one spanning from the row above are not written.
        const QTextTableCell cell = table->cellAt(row, column);
        if (cell.row() != row || cell.column() + cell.columnSpan() - 1 != column)
            continue;
        if (format.border() > 0)
            m_out.append("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs");
        m_out.append("\\cellx").append(QByteArray::number(edge));
    }
    m_out.append('\n');
    m_delimit = false;
}

void RtfWriter::writeListTables()
{
    if (m_lists.isEmpty())
        return;
    // One list definition for each list, with a level for each level up to
    // its own (readers take a level's style by its place), all alike.
    m_out.append("\n{\\*\\listtable");
    for (int i = 0; i < m_lists.size(); ++i) {
        const QTextListFormat format = m_lists.at(i)->format();
        const int nfc = levelFormat(format.style());
        const int levels = std::clamp(format.indent(), 1, 9);
        m_out.append("\n{\\list\\listtemplateid").append(QByteArray::number(i + 1));
        for (int level = 0; level < levels; ++level) {
            m_out.append("{\\listlevel\\levelnfc")
                .append(QByteArray::number(nfc))
                .append("\\levelnfcn")
                .append(QByteArray::number(nfc))
                .append("\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1{\\leveltext");
            if (nfc == 23) {
                m_out.append("\\'01");
                m_delimit = false;
                character(bullet(format.style()));
                m_out.append(";}{\\levelnumbers;}");
            } else {
                static const char hex[] = "0123456789abcdef";
                m_out.append("\\'02\\'0").append(hex[level]).append(".;}{\\levelnumbers\\'01;}");
            }
            m_out.append("\\fi-360\\li")
                .append(QByteArray::number(720 * (level + 1)))
                .append("\\lin")
                .append(QByteArray::number(720 * (level + 1)))
                .append('}');
        }
        m_out.append("{\\listname ;}\\listid").append(QByteArray::number(i + 1)).append('}');
    }
    m_out.append("}\n{\\*\\listoverridetable");
    for (int i = 1; i <= m_lists.size(); ++i)
        m_out.append("{\\listoverride\\listid")
            .append(QByteArray::number(i))
            .append("\\listoverridecount0\\ls")
            .append(QByteArray::number(i))
            .append('}');
    m_out.append('}');
}

void RtfWriter::listMarker(const QTextBlock& block)
{
    // The marker as shown, for readers without lists; others skip it.
    const QTextList* list = block.textList();
    const QTextListFormat::Style style = list->format().style();
    m_out.append("{\\listtext");
    m_delimit = true;
    if (levelFormat(style) == 23)
        character(bullet(style));
    else
        text(list->itemText(block));
    word("tab");
    m_out.append('}');
    m_delimit = false;
}

} // namespace richtext
