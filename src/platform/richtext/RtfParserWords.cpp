#include "platform/richtext/CodePage.h"
#include "platform/richtext/RtfParser.h"

#include <algorithm>

// What the control words do: formatting, destinations, the font and colour
// tables, and the characters some words stand for.

namespace richtext {

namespace {

// Colour table entries past this count are dropped, though commitColour still resets the pending
// components.
constexpr int maxColours = 65536;
// Lengths beyond a few metres of paper are damage, not layout; tab stops
// beyond what any page holds likewise.
constexpr int maxTwips = 31680 * 4;
// Each paragraph keeps at most this many tab stops; later \tx words are ignored but still reset
// the pending tab kind.
constexpr int maxTabs = 64;

// No parameter gives 0; otherwise the value is clamped to plus or minus maxTwips, so \li999999
// gives 126720.
int twips(bool hasParam, int param)
{
    return hasParam ? std::clamp(param, -maxTwips, maxTwips) : 0;
}

// Exactly the words whose case in word() ends in break rather than return, so these are the only
// ones that can reach the formatChanged call at its end.
bool isCharacterFormat(RtfWord word)
{
    switch (word) {
    case RtfWord::Plain:
    case RtfWord::Font:
    case RtfWord::FontSize:
    case RtfWord::Bold:
    case RtfWord::Italic:
    case RtfWord::Underline:
    case RtfWord::UnderlineNone:
    case RtfWord::Strike:
    case RtfWord::Foreground:
    case RtfWord::Background:
    case RtfWord::Protect:
    case RtfWord::Superscript:
    case RtfWord::Subscript:
    case RtfWord::NoSuperSub:
    case RtfWord::Hidden:
        return true;
    default:
        return false;
    }
}

// Past the depth limit only the words that stand for text still count.
bool producesText(RtfWord word)
{
    // Consulted only while m_overflow is above zero.
    switch (word) {
    case RtfWord::Unicode:
    case RtfWord::Paragraph:
    case RtfWord::Line:
    case RtfWord::Tab:
    case RtfWord::Cell:
    case RtfWord::Row:
    case RtfWord::NestedCell:
    case RtfWord::Character:
        return true;
    default:
        return false;
    }
}

} // namespace

// The order of checks matters: the skip count, then the depth limit, then \*, then the picture
// destination, and only then the word's own effect.
void RtfParser::word(RtfWordInfo info, bool hasParam, int param)
{
    flushPending();
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    // Past the depth limit only text-making words go on; formatting and destinations are ignored,
    // not applied to a group state.
    if (m_overflow > 0 && !producesText(info.word))
        return;
    if (info.word != RtfWord::Unicode)
        resolveSurrogate();
    RtfGroupState& s = top();
    // The flag covers only the word right after \*, so it is cleared here whatever that word is.
    if (m_star) {
        m_star = false;
        // The picture a shape holds is the one to show; its \\nonshppict
        // twin (for older readers) is skipped.
        if (info.word == RtfWord::ShapePicture && s.destination == RtfDestination::Text)
            return;
        // Lists are starred destinations that the reader knows.
        const bool known = info.word == RtfWord::Numbering || info.word == RtfWord::ListTable ||
                           info.word == RtfWord::ListOverrideTable;
        // Unknown starred words, known ones outside the text, and any starred word past the depth
        // limit are dropped; the group is marked Skipped only while within the limit.
        if (!known || s.destination != RtfDestination::Text || m_overflow > 0) {
            if (m_overflow == 0)
                s.destination = RtfDestination::Skipped;
            return;
        }
    }
    // Inside a picture every word, formatting ones included, goes to pictureWord, so \b there
    // never changes the text's format.
    if (s.destination == RtfDestination::Picture) {
        pictureWord(info, hasParam, param);
        return;
    }
    // \b and \b1 turn a property on, \b0 turns it off.
    const bool on = !hasParam || param != 0;
    const bool inText = s.destination == RtfDestination::Text;
    switch (info.word) {
    case RtfWord::Unknown:
        return;
    case RtfWord::SkippedDestination:
        s.destination = RtfDestination::Skipped;
        return;
    case RtfWord::FontTable:
        // A font table inside a skipped group stays skipped; either way the pending entry starts
        // empty.
        if (s.destination != RtfDestination::Skipped)
            s.destination = RtfDestination::FontTable;
        m_fontNumber = -1;
        m_fontName.clear();
        return;
    case RtfWord::ColorTable:
        if (s.destination != RtfDestination::Skipped)
            s.destination = RtfDestination::ColorTable;
        // -1 marks a component not given, which commitColour uses to tell "auto" from black.
        m_rgb[0] = m_rgb[1] = m_rgb[2] = -1;
        return;
    // What a skipped destination says is not the document's: the code page
    // and default font hold for the document only where its text names them
    // (a picture's \\*\\blipuid or a field's instructions must not change
    // how the text after them reads).
    case RtfWord::AnsiCodePage:
        if (hasParam && s.destination != RtfDestination::Skipped) {
            m_documentPage = CodePage::forNumber(param);
            // -2 makes currentPage look the page up again on its next call.
            m_pageFont = -2;
        }
        return;
    case RtfWord::DefaultFont:
        if (hasParam && s.destination != RtfDestination::Skipped) {
            m_defaultFont = param;
            m_pageFont = -2;
        }
        return;
    case RtfWord::UnicodeSkip:
        // No parameter means 1; the count is clamped to 0..1000 and belongs to the group, so it
        // reverts when the group closes.
        s.unicodeSkip = hasParam ? std::clamp(param, 0, 1000) : 1;
        return;
    case RtfWord::Unicode:
        if (hasParam) {
            // Values past 32767 come as negative numbers; anything outside
            // the 16-bit range in either form is no character.
            const int unit = param < 0 ? (param >= -0x8000 ? param + 0x10000 : -1) : param;
            if (unit >= 0 && unit <= 0xFFFF)
                emitChar(static_cast<char16_t>(unit));
            m_skip = s.unicodeSkip;
        }
        return;
    case RtfWord::Binary:
        return;
    case RtfWord::Plain:
        // Resets all character properties to their defaults; the break lets the sink hear of the
        // change.
        s.chars = RtfCharState{};
        break;
    case RtfWord::Font:
        // In the font table \f starts a new entry, so the previous one is stored first.
        if (s.destination == RtfDestination::FontTable) {
            commitFont();
            m_fontNumber = hasParam ? param : -1;
            m_fontPage = nullptr;
            return;
        }
        // A missing or negative number becomes -1, which font() maps to the default font.
        s.chars.font = hasParam && param >= 0 ? param : -1;
        break;
    case RtfWord::FontSize:
        // \fs0 or a negative size means nothing; absurd sizes would make the
        // layout draw glyphs of hundreds of megapixels.
        if (!hasParam)
            s.chars.halfPoints = 24;
        else if (param > 0)
            s.chars.halfPoints = std::clamp(param, 2, 3276);
        break;
    case RtfWord::Bold:
        s.chars.bold = on;
        break;
    case RtfWord::Italic:
        s.chars.italic = on;
        break;
    case RtfWord::Underline:
        s.chars.underline = on;
        break;
    case RtfWord::UnderlineNone:
        s.chars.underline = false;
        break;
    case RtfWord::Strike:
        s.chars.strike = on;
        break;
    case RtfWord::Foreground:
        s.chars.foreground = hasParam && param >= 0 ? param : -1;
        break;
    case RtfWord::Background:
        s.chars.background = hasParam && param >= 0 ? param : -1;
        break;
    case RtfWord::Protect:
        s.chars.protect = on;
        break;
    case RtfWord::Superscript:
        // Superscript and subscript share one field, so \super0 also clears an active subscript.
        s.chars.vertical = on ? 1 : 0;
        break;
    case RtfWord::Subscript:
        s.chars.vertical = on ? -1 : 0;
        break;
    case RtfWord::NoSuperSub:
        s.chars.vertical = 0;
        break;
    case RtfWord::Hidden:
        s.chars.hidden = on;
        break;
    case RtfWord::ParagraphDefault:
        // Paragraph words end with return, not break: the sink is told of paragraph state only
        // when a paragraph or cell ends.
        s.para = RtfParaState{};
        return;
    case RtfWord::AlignLeft:
        s.para.alignment = RtfAlignment::Left;
        return;
    case RtfWord::AlignCenter:
        s.para.alignment = RtfAlignment::Center;
        return;
    case RtfWord::AlignRight:
        s.para.alignment = RtfAlignment::Right;
        return;
    case RtfWord::AlignJustify:
        s.para.alignment = RtfAlignment::Justify;
        return;
    case RtfWord::LeftIndent:
        s.para.leftIndent = twips(hasParam, param);
        return;
    case RtfWord::RightIndent:
        s.para.rightIndent = twips(hasParam, param);
        return;
    case RtfWord::FirstIndent:
        s.para.firstIndent = twips(hasParam, param);
        return;
    case RtfWord::SpaceBefore:
        s.para.spaceBefore = std::max(0, twips(hasParam, param));
        return;
    case RtfWord::SpaceAfter:
        s.para.spaceAfter = std::max(0, twips(hasParam, param));
        return;
    case RtfWord::TabCenter:
        s.para.nextTab = RtfTab::Center;
        return;
    case RtfWord::TabRight:
        s.para.nextTab = RtfTab::Right;
        return;
    case RtfWord::TabDecimal:
        s.para.nextTab = RtfTab::Decimal;
        return;
    case RtfWord::TabStop:
        // The tab kind set by \tqc, \tqr or \tqdec applies to this one stop; a missing or negative
        // position drops the stop, and positions are capped at maxTwips.
        if (hasParam && param >= 0 && s.para.tabs.size() < maxTabs)
            s.para.tabs.append({std::min(param, maxTwips), s.para.nextTab});
        s.para.nextTab = RtfTab::Left;
        return;
    case RtfWord::Paragraph:
        // Hidden text and destinations other than the text end no paragraph; content() runs before
        // the sink hears of the paragraph.
        if (inText && !s.chars.hidden) {
            content();
            m_sink.paragraph(s.para);
        }
        return;
    case RtfWord::Line:
        // A line break within the paragraph, as U+2028 line separator.
        emitChar(0x2028);
        return;
    case RtfWord::Tab:
        emitChar(u'\t');
        return;
    case RtfWord::Cell:
    case RtfWord::RowDefaults:
    case RtfWord::CellEdge:
    case RtfWord::RowGap:
    case RtfWord::RowLeft:
    case RtfWord::InTable:
    case RtfWord::TableDepth:
    case RtfWord::Row:
    case RtfWord::NestedCell:
    case RtfWord::NestedRow:
        // Table words act only in the text destination; tableWord checks that itself.
        tableWord(info, hasParam, param);
        return;
    case RtfWord::ListTable:
    case RtfWord::ListOverrideTable:
    case RtfWord::List:
    case RtfWord::ListLevel:
    case RtfWord::ListId:
    case RtfWord::LevelFormat:
    case RtfWord::LevelText:
    case RtfWord::ListOverride:
    case RtfWord::ListNumber:
    case RtfWord::ListLevelNumber:
    case RtfWord::Numbering:
    case RtfWord::NumberingStyle:
    case RtfWord::NumberingLevel:
    case RtfWord::NumberingText:
        listWord(info, hasParam, param);
        return;
    case RtfWord::FontCharset:
        // A charset with no known code page gives a null page, so currentPage falls back to the
        // document's page.
        if (s.destination == RtfDestination::FontTable && hasParam) {
            const int number = CodePage::numberForCharset(param);
            m_fontPage = number ? CodePage::forNumber(number) : nullptr;
        }
        return;
    case RtfWord::FontCodePage:
        // \cpg names the page directly and overrides any \fcharset given earlier in the entry.
        if (s.destination == RtfDestination::FontTable && hasParam)
            m_fontPage = CodePage::forNumber(param);
        return;
    case RtfWord::Red:
    case RtfWord::Green:
    case RtfWord::Blue:
        if (s.destination == RtfDestination::ColorTable)
            m_rgb[static_cast<int>(info.word) - static_cast<int>(RtfWord::Red)] =
                hasParam ? std::clamp(param, 0, 255) : 0;
        return;
    case RtfWord::Character:
        emitChar(info.character);
        return;
    case RtfWord::Picture:
        // A picture opens only in the text and within the depth limit; m_pictureStart records
        // where its bytes begin, at the end of this word.
        if (s.destination == RtfDestination::Text && m_overflow == 0) {
            s.destination = RtfDestination::Picture;
            m_picture = RtfPicture{};
            m_nibble = -1;
            m_pictureStart = m_wordEnd;
            m_pictureTooDeep = false;
        } else {
            // A picture inside any other destination is skipped whole.
            s.destination = RtfDestination::Skipped;
        }
        return;
    case RtfWord::ShapePicture:
    case RtfWord::PictureKind:
    case RtfWord::PictureSize:
        return;
    }
    // Outside the text the state still changes, but the sink is not told.
    if (isCharacterFormat(info.word) && inText)
        m_sink.formatChanged(s.chars);
}

// Reads the picture's kind and its six size fields; info.character carries the kind or the field
// index set in the word table.
void RtfParser::pictureWord(RtfWordInfo info, bool hasParam, int param)
{
    switch (info.word) {
    case RtfWord::PictureKind:
        m_picture.kind = static_cast<RtfPicture::Kind>(info.character);
        return;
    case RtfWord::PictureSize: {
        const int value = hasParam ? std::clamp(param, 0, maxTwips) : 0;
        int* const fields[] = {&m_picture.width,      &m_picture.height, &m_picture.goalWidth,
                               &m_picture.goalHeight, &m_picture.scaleX, &m_picture.scaleY};
        if (info.character < 6)
            *fields[info.character] = value;
        return;
    }
    default:
        // Anything else in a picture (\\picprop, \\blipuid...) says nothing
        // the program uses; the group's bytes keep it.
        return;
    }
}

// A number below 0 means no \f began the entry, so nothing is stored; a repeated number replaces
// the earlier font. The pending entry is reset in every case.
void RtfParser::commitFont()
{
    if (m_fontNumber >= 0)
        m_fonts.insert(m_fontNumber, Font{m_fontName.trimmed(), m_fontPage});
    m_fontNumber = -1;
    m_fontName.clear();
    m_fontPage = nullptr;
    m_pageFont = -2;
}

void RtfParser::commitColour()
{
    if (m_colours.size() < maxColours) {
        // All three components missing makes an invalid QColor ("auto"); a partial one fills
        // missing components with 0, so \red255 alone gives (255, 0, 0).
        if (m_rgb[0] < 0 && m_rgb[1] < 0 && m_rgb[2] < 0)
            m_colours.append(QColor()); // "auto"
        else
            m_colours.append(
                QColor(std::max(m_rgb[0], 0), std::max(m_rgb[1], 0), std::max(m_rgb[2], 0)));
    }
    m_rgb[0] = m_rgb[1] = m_rgb[2] = -1;
}

const RtfParser::Font* RtfParser::font(int index) const
{
    // A negative index means the document's default font; an unknown number gives nullptr.
    if (index < 0)
        index = m_defaultFont;
    const auto it = m_fonts.constFind(index);
    return it == m_fonts.constEnd() ? nullptr : &it.value();
}

const CodePage* RtfParser::currentPage()
{
    const RtfGroupState& s = top();
    // In the font table the entry's own page, once given, decodes the font name.
    if (s.destination == RtfDestination::FontTable)
        return m_fontPage ? m_fontPage : m_documentPage;
    // Looked up only when the font differs from the one the cached page was found for.
    if (s.chars.font != m_pageFont) {
        const Font* f = font(s.chars.font);
        // A font with no page, or no such font, falls back to the document's page.
        m_page = f && f->page ? f->page : m_documentPage;
        m_pageFont = s.chars.font;
    }
    return m_page;
}

QString RtfParser::fontFamily(int index) const
{
    const Font* f = font(index);
    // Unknown fonts give an empty family name.
    return f ? f->name : QString();
}

QColor RtfParser::colour(int index) const
{
    // Indices outside the table give an invalid QColor, the same value as an "auto" entry.
    return index >= 0 && index < m_colours.size() ? m_colours.at(index) : QColor();
}

} // namespace richtext
