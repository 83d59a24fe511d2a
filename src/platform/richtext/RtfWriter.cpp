/*
 * Turns a stretch of a QTextDocument into RTF bytes in two passes over the same blocks.
 * collectTables first gathers the fonts, colours and lists the stretch uses into indexed tables.
 * writeHeader emits those tables, and write then walks the stretch again, ending paragraphs, cells
 * and rows, restating paragraph words only when they change, and writing each run with just the
 * character words that differ from the previous run (switchTo keeps that state in m_current).
 * m_delimit records whether the last output was a control word, so a following letter gets a
 * separating space. A writer is used for one write call, since its tables and output only grow.
 */
#include "platform/richtext/RtfWriter.h"

#include "platform/richtext/CodePage.h"
#include "platform/richtext/RichText.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace richtext {

namespace {

const char* alignmentWord(const QTextBlockFormat& format)
{
    // Justify is tested first, so a format carrying justify together with another horizontal flag
    // is written as justified; any alignment without these flags, including none, becomes ql.
    const Qt::Alignment a = format.alignment();
    if (a & Qt::AlignJustify)
        return "qj";
    if (a & Qt::AlignHCenter)
        return "qc";
    if (a & Qt::AlignRight)
        return "qr";
    return "ql";
}

// The words of a paragraph's indents, spacing and tab stops, in the order
// word processors write them; empty for a paragraph without any. A list item
// of the given level (from 0) is indented for it, its first line hanging
// out for the marker; its own left margin comes on top.
QByteArray layoutWords(const QTextBlockFormat& format, int listLevel)
{
    QByteArray out;
    const auto length = [&](const char* name, QTextFormat::Property property) {
        if (!format.hasProperty(property))
            return;
        // A zero length is dropped because after \pard it is already zero.
        const int twips = lengthToTwips(format.doubleProperty(property));
        if (twips != 0)
            out.append('\\').append(name).append(QByteArray::number(twips));
    };
    if (listLevel >= 0) {
        const int margin = format.hasProperty(QTextFormat::BlockLeftMargin)
                               ? lengthToTwips(format.leftMargin())
                               : 0;
        // The block's own first-line indent is not written for list items. Example: level 1 with
        // no left margin gives \fi-360\li1440, so the marker starts at 1080 twips and the text at
        // 1440.
        out.append("\\fi-360\\li").append(QByteArray::number(720 * (listLevel + 1) + margin));
    } else {
        length("fi", QTextFormat::TextIndent);
        length("li", QTextFormat::BlockLeftMargin);
    }
    length("ri", QTextFormat::BlockRightMargin);
    length("sb", QTextFormat::BlockTopMargin);
    length("sa", QTextFormat::BlockBottomMargin);
    // A left tab needs only \tx, which is why its case writes no type word; negative positions are
    // written as 0.
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        switch (tab.type) {
        case QTextOption::CenterTab:
            out.append("\\tqc");
            break;
        case QTextOption::RightTab:
            out.append("\\tqr");
            break;
        case QTextOption::DelimiterTab:
            out.append("\\tqdec");
            break;
        case QTextOption::LeftTab:
            break;
        }
        out.append("\\tx").append(QByteArray::number(std::max(0, lengthToTwips(tab.position))));
    }
    return out;
}

} // namespace

QByteArray RtfWriter::paragraphWords(const QTextBlock& block, bool inTable) const
{
    QByteArray out = inTable ? QByteArray("\\intbl") : QByteArray();
    const QTextList* list = block.textList();
    // QTextListFormat indents count from 1, and RTF has the nine levels 0..8: an indent of 1 gives
    // level 0, an indent of 12 gives 8, and an indent of 0 or less gives 0.
    const int level = list ? std::clamp(list->format().indent() - 1, 0, 8) : -1;
    out.append(layoutWords(block.blockFormat(), level));
    // collectTables numbered every list with a block in the same range, so this finds its \ls
    // number.
    if (list)
        out.append("\\ls")
            .append(QByteArray::number(m_listNumber.value(list)))
            .append("\\ilvl")
            .append(QByteArray::number(level));
    return out;
}

RtfWriter::RtfWriter(const QTextDocument* doc, int from, int to)
    : m_doc(doc), m_from(from), m_to(to)
{}

// Calls f(block, {}, {}, true) at the start of every block of the range,
// then f(block, text, format, false) for each run of its text in the range.
template <typename F> void RtfWriter::forEachPiece(F&& f) const
{
    if (!m_doc)
        return;
    // A block starting exactly at m_to still gets its block-start call, though none of its text is
    // in range.
    for (QTextBlock block = m_doc->findBlock(m_from); block.isValid() && block.position() <= m_to;
         block = block.next()) {
        f(block, QString(), QTextCharFormat(), true);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments are clipped to the range: a fragment at 10 of length 8 with range 12..15
            // gives start 12, end 15, and the text mid(2, 3).
            const int start = std::max(fragment.position(), m_from);
            const int end = std::min(fragment.position() + fragment.length(), m_to);
            if (start < end)
                f(block, fragment.text().mid(start - fragment.position(), end - start),
                  fragment.charFormat(), false);
        }
    }
}

void RtfWriter::collectTables()
{
    forEachPiece(
        [this](const QTextBlock&, const QString&, const QTextCharFormat& format, bool blockStart) {
            if (blockStart)
                return;
            const QString family = format.fontFamily();
            if (!family.isEmpty() && !m_fontIndex.contains(family)) {
                // A font's index is its place in m_fonts, counting from 0, which is the N
                // writeHeader gives it in \fN.
                m_fontIndex.insert(family, m_fonts.size());
                m_fonts.append(family);
            }
            for (const QTextFormat::Property property :
                 {QTextFormat::ForegroundBrush, QTextFormat::BackgroundBrush}) {
                const QBrush brush = format.brushProperty(property);
                if (brush.style() == Qt::NoBrush)
                    continue;
                // rgb() drops alpha, so colours differing only in alpha share one entry. Appending
                // before inserting gives the first colour index 1.
                const QRgb rgb = brush.color().rgb();
                if (!m_colourIndex.contains(rgb)) {
                    m_colours.append(rgb);
                    // Entry 0 is "auto".
                    m_colourIndex.insert(rgb, m_colours.size());
                }
            }
        });
    // The lists, in the order of their first item.
    if (!m_doc)
        return;
    // Lists are numbered from 1 in the order of their first block in the range, matching \listid
    // and \ls in writeListTables.
    for (QTextBlock block = m_doc->findBlock(m_from); block.isValid() && block.position() <= m_to;
         block = block.next()) {
        const QTextList* list = block.textList();
        if (list && !m_listNumber.contains(list)) {
            m_lists.append(list);
            m_listNumber.insert(list, static_cast<int>(m_lists.size()));
        }
    }
}

RtfWriter::RunState RtfWriter::stateFor(const QTextCharFormat& format) const
{
    RunState s;
    // -1 (an empty or unknown family) makes switchTo write no \f word.
    s.font = m_fontIndex.value(format.fontFamily(), -1);
    // RTF sizes are in half points: 10.5 pt becomes 21, and the clamp keeps sizes between 1 and
    // 1638 points.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        s.halfPoints =
            static_cast<int>(std::clamp(std::lround(format.fontPointSize() * 2), 2L, 3276L));
    const QBrush foreground = format.foreground();
    if (foreground.style() != Qt::NoBrush)
        s.foreground = m_colourIndex.value(foreground.color().rgb(), 0);
    const QBrush background = format.background();
    if (background.style() != Qt::NoBrush)
        s.background = m_colourIndex.value(background.color().rgb(), 0);
    // Any weight above Normal, such as DemiBold, counts as bold.
    s.bold = format.fontWeight() > QFont::Normal;
    s.italic = format.fontItalic();
    s.underline = format.fontUnderline() || format.underlineStyle() != QTextCharFormat::NoUnderline;
    s.strike = format.fontStrikeOut();
    s.protect = isProtected(format);
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        s.vertical = 1;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        s.vertical = -1;
    return s;
}

void RtfWriter::word(const char* name)
{
    m_out.append('\\').append(name);
    // The next literal letter or digit must now be preceded by a space, or it would be read as
    // part of this word or its parameter.
    m_delimit = true;
}

void RtfWriter::word(const char* name, int param)
{
    m_out.append('\\').append(name).append(QByteArray::number(param));
    m_delimit = true;
}

void RtfWriter::character(QChar c)
{
    const char16_t u = c.unicode();
    switch (u) {
    case u'\\':
    case u'{':
    case u'}':
        // Escaped symbols are control symbols, which end themselves and need no delimiter after
        // them.
        m_out.append('\\').append(static_cast<char>(u));
        m_delimit = false;
        return;
    case u'\t':
        word("tab");
        return;
    case QChar::LineSeparator:
        word("line");
        return;
    case QChar::Nbsp:
        m_out.append("\\~");
        m_delimit = false;
        return;
    case 0x00AD:
        m_out.append("\\-");
        m_delimit = false;
        return;
    case 0x2011:
        m_out.append("\\_");
        m_delimit = false;
        return;
    default:
        break;
    }
    // Controls, frame markers and object characters (images) have no RTF
    // of ours; they are left out.
    if (documentChar(u) != u)
        return;
    // After a control word a space is put in first: \b followed by x becomes "\b x".
    if (u >= 0x20 && u < 0x7F) {
        if (m_delimit)
            m_out.append(' ');
        m_out.append(static_cast<char>(u));
        m_delimit = false;
        return;
    }
    static const char hex[] = "0123456789abcdef";
    // A non-zero result is the cp1252 byte, written as two lowercase hex digits: 0xE9 gives \'e9.
    if (const unsigned char b = CodePage::encode1252(c)) {
        m_out.append("\\'").append(hex[b >> 4]).append(hex[b & 15]);
        m_delimit = false;
        return;
    }
    // \uN takes a signed 16-bit number; the "?" is what \uc1 skips.
    m_out.append("\\u").append(QByteArray::number(static_cast<int>(static_cast<qint16>(u))));
    m_out.append('?');
    m_delimit = false;
}

void RtfWriter::text(const QString& text)
{
    for (const QChar c : text)
        character(c);
}

void RtfWriter::writeHeader()
{
    m_out.append("{\\rtf1\\ansi\\ansicpg1252\\uc1");
    if (!m_fonts.isEmpty()) {
        m_out.append("\n{\\fonttbl");
        for (int i = 0; i < m_fonts.size(); ++i) {
            m_out.append("{\\f").append(QByteArray::number(i)).append("\\fnil\\fcharset0 ");
            // The space after \fcharset0 has already ended that word, so a name's first letter
            // needs no other space.
            m_delimit = false;
            for (const QChar c : m_fonts.at(i)) {
                // A ';' would end the name.
                if (c == QLatin1Char(';'))
                    m_out.append("\\'3b");
                else
                    character(c);
            }
            m_out.append(";}");
        }
        m_out.append('}');
    }
    if (!m_colours.isEmpty()) {
        // The empty entry before the first ';' is index 0, so m_colours[i] becomes index i + 1, as
        // collectTables numbered it.
        m_out.append("\n{\\colortbl;");
        for (const QRgb rgb : m_colours)
            m_out.append("\\red")
                .append(QByteArray::number(qRed(rgb)))
                .append("\\green")
                .append(QByteArray::number(qGreen(rgb)))
                .append("\\blue")
                .append(QByteArray::number(qBlue(rgb)))
                .append(';');
        m_out.append('}');
    }
    writeListTables();
    // write starts from the state this \pard leaves: no paragraph words and ql.
    m_out.append("\n\\pard");
    m_delimit = true;
}

void RtfWriter::switchTo(const RunState& next)
{
    // Runs in the same format write nothing between them.
    if (next == m_current)
        return;
    // A font or size that goes back to "not given" has no word of its own:
    // \plain resets everything, and the rest is written again.
    if ((next.font < 0 && m_current.font >= 0) ||
        (next.halfPoints == 0 && m_current.halfPoints != 0)) {
        word("plain");
        m_current = RunState{};
    }
    if (next.font != m_current.font)
        word("f", next.font);
    if (next.halfPoints != m_current.halfPoints)
        word("fs", next.halfPoints);
    if (next.bold != m_current.bold)
        next.bold ? word("b") : word("b", 0);
    if (next.italic != m_current.italic)
        next.italic ? word("i") : word("i", 0);
    if (next.underline != m_current.underline)
        next.underline ? word("ul") : word("ulnone");
    if (next.strike != m_current.strike)
        next.strike ? word("strike") : word("strike", 0);
    if (next.foreground != m_current.foreground)
        word("cf", next.foreground);
    if (next.background != m_current.background)
        word("highlight", next.background);
    if (next.protect != m_current.protect)
        next.protect ? word("protect") : word("protect", 0);
    if (next.vertical != m_current.vertical)
        word(next.vertical > 0 ? "super" : next.vertical < 0 ? "sub" : "nosupersub");
    m_current = next;
}

QByteArray RtfWriter::write()
{
    collectTables();
    writeHeader();
    // These mirror the state after the header's \pard, so a first paragraph with no layout words
    // and left alignment writes no \pard of its own.
    const char* alignment = "ql";
    QByteArray words; // the header's \pard: no indents, spacing, tabs or list
    Place last;
    bool first = true;
    forEachPiece([&](const QTextBlock& block, const QString& piece, const QTextCharFormat& format,
                     bool blockStart) {
        if (blockStart) {
            const Place here = placeOf(block);
            if (!first) {
                // A cell's last paragraph ends with the cell, a row's last
                // cell with the row.
                if (last.table && !(here == last)) {
                    word("cell");
                    if (here.table != last.table || here.row != last.row) {
                        word("row");
                        // Paragraph properties hold past \row: the next
                        // paragraph starts afresh, in the next row or not.
                        words = "\x01";
                    }
                } else {
                    word("par");
                }
                // The newline only breaks up the output, but it also ends the last control word,
                // so no space is owed.
                m_out.append('\n');
                m_delimit = false;
            }
            // A row definition comes before the first paragraph of each row, including a row the
            // stretch starts in the middle of.
            if (here.table && (first || here.table != last.table || here.row != last.row))
                rowDefinition(here.table, here.row);
            first = false;
            last = here;
            // \pard resets everything, so a paragraph whose indents, spacing,
            // tabs, list or table differ from the last one's starts afresh.
            const QByteArray wanted = paragraphWords(block, here.table != nullptr);
            if (wanted != words) {
                m_out.append("\\pard").append(wanted);
                m_delimit = true;
                // \pard also resets alignment to ql, so the tracked alignment is reset with it.
                alignment = "ql";
                words = wanted;
            }
            const char* wantedAlignment = alignmentWord(block.blockFormat());
            if (qstrcmp(wantedAlignment, alignment) != 0) {
                word(wantedAlignment);
                alignment = wantedAlignment;
            }
            if (block.textList())
                listMarker(block);
            return;
        }
        // A picture is written in its own character format, like any run:
        // the font table names the fonts of pictures too, and the reader
        // gives a picture the format in force where it stands.
        switchTo(stateFor(format));
        if (format.isImageFormat()) {
            // Each object character in the run is one picture, so a run of n of them writes the
            // same picture n times.
            for (int i = 0; i < piece.size(); ++i)
                picture(format.toImageFormat());
            return;
        }
        text(piece);
    });
    // A stretch that ends in a table ends its row.
    if (last.table) {
        word("cell");
        word("row");
    }
    m_out.append("}\n");
    return m_out;
}

void RtfWriter::picture(const QTextImageFormat& format)
{
    // A picture that came in as RTF goes out as it came.
    const QByteArray kept = format.property(PictureRtfProperty).toByteArray();
    // The stored RTF bytes are appended unchanged, with no new hex dump.
    if (!kept.isEmpty()) {
        m_out.append(kept);
        m_delimit = false;
        return;
    }
    const QImage image =
        m_doc->resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return;
    // A size given in the format wins; otherwise the pixel count is converted as if it were a
    // length.
    const auto goal = [](qreal length, int pixels) {
        return lengthToTwips(length > 0 ? length : pixels);
    };
    m_out.append("{\\pict\\pngblip\\picw")
        .append(QByteArray::number(image.width()))
        .append("\\pich")
        .append(QByteArray::number(image.height()))
        .append("\\picwgoal")
        .append(QByteArray::number(goal(format.width(), image.width())))
        .append("\\pichgoal")
        .append(QByteArray::number(goal(format.height(), image.height())))
        .append('\n');
    const QByteArray hex = png.toHex();
    // Hex digits go out 128 to a line, 64 bytes of PNG per line.
    for (int i = 0; i < hex.size(); i += 128)
        m_out.append(hex.mid(i, 128)).append('\n');
    m_out.append('}');
    m_delimit = false;
}

QByteArray writeRtf(const QTextDocument* doc)
{
    if (!doc)
        return RtfWriter(nullptr, 0, 0).write();
    // characterCount() includes the final paragraph separator every QTextDocument holds; stopping
    // one short leaves it out.
    return RtfWriter(doc, 0, doc->characterCount() - 1).write();
}

QByteArray writeRtf(const QTextCursor& selection)
{
    // A cursor without a selection is written as an empty document.
    if (selection.isNull() || !selection.hasSelection())
        return RtfWriter(nullptr, 0, 0).write();
    return RtfWriter(selection.document(), selection.selectionStart(), selection.selectionEnd())
        .write();
}

} // namespace richtext
