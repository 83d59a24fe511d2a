/*
 * Maps RTF control word names to what the reader does with them, through a fixed open-addressing
 * table that makeTable fills once at start-up. Each entry pairs a word kind with a 16-bit extra
 * value: the character the word stands for, a picture kind or size index, or a numbering style. A
 * lookup hashes the key's three parts to a slot and probes linearly until it finds a match or an
 * empty slot. Names not in the table, and keys of length zero or over the key's maximum, give a
 * default-constructed RtfWordInfo.
 */
#include "platform/richtext/RtfWords.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace richtext {

namespace {

// An open-addressing hash table: the reader looks a word up for every
// control word of the input, so this is on the text scanner's hot path.
class Table
{
public:
    // The table must always keep an empty slot: add and find both stop only at an empty slot or a
    // match.
    void add(std::string_view name, RtfWord word, char16_t c)
    {
        const RtfWordKey key = RtfWordKey::of(name.data(), name.size());
        std::uint32_t i = hash(key);
        // A slot is empty while its key length is 0; on a collision the next slot is tried,
        // wrapping from 1023 to 0.
        while (m_slots[i].key.length != 0)
            i = (i + 1) & mask;
        m_slots[i] = Slot{key, RtfWordInfo{word, c}};
    }

    RtfWordInfo find(const RtfWordKey& key) const
    {
        // A zero length is rejected because it marks empty slots, which would otherwise match.
        if (key.length > RtfWordKey::maxLength || key.length == 0)
            return {};
        for (std::uint32_t i = hash(key);; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.key.length == 0)
                return {};
            // A key matches only if all three parts and the length agree.
            if (slot.key.parts[0] == key.parts[0] && slot.key.parts[1] == key.parts[1] &&
                slot.key.parts[2] == key.parts[2] && slot.key.length == key.length)
                return slot.info;
        }
    }

private:
    // 1024 slots; masking with 1023 both maps the hash into range and wraps the probe.
    static constexpr std::uint32_t mask = 1023;

    struct Slot
    {
        RtfWordKey key;
        RtfWordInfo info;
    };

    // Mixes the three parts into one 64-bit value, then keeps ten bits starting at bit 40 as the
    // slot index.
    static std::uint32_t hash(const RtfWordKey& key)
    {
        std::uint64_t h = key.parts[0] * 0x9E3779B97F4A7C15ull;
        h ^= key.parts[1] * 0xC2B2AE3D27D4EB4Full;
        h ^= key.parts[2] * 0x165667B19E3779F9ull;
        return static_cast<std::uint32_t>(h >> 40) & mask;
    }

    // Value-initialised, so every key length starts at 0 and every slot is empty.
    std::array<Slot, mask + 1> m_slots{};
};

// Fills the table with every name the reader knows; the third argument, 0 by default, lands in
// RtfWordInfo's character field.
Table makeTable()
{
    Table t;
    const auto add = [&t](std::string_view name, RtfWord word, char16_t c = 0) {
        t.add(name, word, c);
    };
    // Destinations that hold no text of the document: style definitions,
    // document properties, pictures and objects, page headers and footers,
    // footnotes and comments, field instructions, shapes.
    for (std::string_view name : {"stylesheet",
                                  "info",
                                  "header",
                                  "headerl",
                                  "headerr",
                                  "headerf",
                                  "footer",
                                  "footerl",
                                  "footerr",
                                  "footerf",
                                  "footnote",
                                  "fldinst",
                                  "revtbl",
                                  "filetbl",
                                  "pgdsctbl",
                                  "nonshppict",
                                  "shp",
                                  "shpinst",
                                  "shprslt",
                                  "objdata",
                                  "objclass",
                                  "annotation",
                                  "atnid",
                                  "atnauthor",
                                  "atndate",
                                  "atnref",
                                  "xe",
                                  "tc",
                                  "txe",
                                  "rxe",
                                  "ftnsep",
                                  "ftnsepc",
                                  "ftncn",
                                  "aftnsep",
                                  "aftnsepc",
                                  "aftncn",
                                  "do",
                                  "background",
                                  "template",
                                  "private",
                                  "rsidtbl",
                                  "generator",
                                  "userprops",
                                  "themedata",
                                  "colorschememapping",
                                  "latentstyles",
                                  "datastore",
                                  "xmlnstbl",
                                  "mmathPr",
                                  "listpicture",
                                  "docvar",
                                  "bkmkstart",
                                  "bkmkend",
                                  "sp",
                                  "sn",
                                  "sv",
                                  "picprop",
                                  "blipuid",
                                  "fchars",
                                  "lchars",
                                  "author",
                                  "operator",
                                  "title",
                                  "subject",
                                  "keywords",
                                  "comment",
                                  "doccomm",
                                  "company",
                                  "category",
                                  "manager",
                                  "hlinkbase",
                                  "panose",
                                  "falt",
                                  "fontemb",
                                  "fontfile",
                                  "gridtbl",
                                  "pgptbl",
                                  "protusertbl",
                                  "wgrffmtfilter",
                                  "formfield",
                                  "datafield",
                                  "passwordhash"})
        add(name, RtfWord::SkippedDestination);
    // The markers as shown (the list is read from the paragraph's list words)
    // and nested tables for readers without them (their cells are read).
    for (std::string_view name :
         {"pntext", "listtext", "pntxta", "levelnumbers", "listname", "nonesttables"})
        add(name, RtfWord::SkippedDestination);
    // These switch the group to the font or colour table, whose entries word() collects.
    add("fonttbl", RtfWord::FontTable);
    add("colortbl", RtfWord::ColorTable);

    add("ansicpg", RtfWord::AnsiCodePage);
    add("deff", RtfWord::DefaultFont);
    add("uc", RtfWord::UnicodeSkip);
    add("u", RtfWord::Unicode);
    // \bin is listed so word() can tell it apart from unknown words, though word() itself does
    // nothing with it.
    add("bin", RtfWord::Binary);

    add("plain", RtfWord::Plain);
    add("f", RtfWord::Font);
    add("fs", RtfWord::FontSize);
    add("b", RtfWord::Bold);
    add("i", RtfWord::Italic);
    // Every underline style is read as plain underline.
    for (std::string_view name :
         {"ul", "uld", "uldb", "uldash", "uldashd", "uldashdd", "ulth", "ulw", "ulwave", "ulhwave",
          "ululdbwave", "ulthd", "ulthdash", "ulldash", "ulthldash", "ulthdashd", "ulthdashdd"})
        add(name, RtfWord::Underline);
    add("ulnone", RtfWord::UnderlineNone);
    add("strike", RtfWord::Strike);
    // Double strikethrough is read as plain strikethrough.
    add("striked", RtfWord::Strike);
    add("cf", RtfWord::Foreground);
    add("cb", RtfWord::Background);
    // Highlight and character shading both set the background colour index.
    add("highlight", RtfWord::Background);
    add("chcbpat", RtfWord::Background);
    add("protect", RtfWord::Protect);
    add("super", RtfWord::Superscript);
    add("sub", RtfWord::Subscript);
    add("nosupersub", RtfWord::NoSuperSub);
    add("v", RtfWord::Hidden);

    add("pard", RtfWord::ParagraphDefault);
    add("ql", RtfWord::AlignLeft);
    add("qc", RtfWord::AlignCenter);
    add("qr", RtfWord::AlignRight);
    add("qj", RtfWord::AlignJustify);
    // \qd is read as justified, like \qj.
    add("qd", RtfWord::AlignJustify);
    add("li", RtfWord::LeftIndent);
    // The \lin and \rin forms set the same indents as \li and \ri.
    add("lin", RtfWord::LeftIndent);
    add("ri", RtfWord::RightIndent);
    add("rin", RtfWord::RightIndent);
    add("fi", RtfWord::FirstIndent);
    add("sb", RtfWord::SpaceBefore);
    add("sa", RtfWord::SpaceAfter);
    add("tx", RtfWord::TabStop);
    // \tb is read as a tab stop of the pending kind, like \tx.
    add("tb", RtfWord::TabStop);
    add("tqc", RtfWord::TabCenter);
    add("tqr", RtfWord::TabRight);
    add("tqdec", RtfWord::TabDecimal);
    // Section and page breaks end a paragraph just as \par does.
    for (std::string_view name : {"par", "sect", "page"})
        add(name, RtfWord::Paragraph);
    add("line", RtfWord::Line);
    add("tab", RtfWord::Tab);
    add("cell", RtfWord::Cell);

    add("trowd", RtfWord::RowDefaults);
    add("cellx", RtfWord::CellEdge);
    add("trgaph", RtfWord::RowGap);
    add("trleft", RtfWord::RowLeft);
    add("intbl", RtfWord::InTable);
    add("itap", RtfWord::TableDepth);
    add("row", RtfWord::Row);
    add("nestcell", RtfWord::NestedCell);
    add("nestrow", RtfWord::NestedRow);

    add("listtable", RtfWord::ListTable);
    add("listoverridetable", RtfWord::ListOverrideTable);
    add("list", RtfWord::List);
    add("listlevel", RtfWord::ListLevel);
    add("listid", RtfWord::ListId);
    add("levelnfc", RtfWord::LevelFormat);
    add("levelnfcn", RtfWord::LevelFormat);
    add("leveltext", RtfWord::LevelText);
    add("listoverride", RtfWord::ListOverride);
    add("ls", RtfWord::ListNumber);
    add("ilvl", RtfWord::ListLevelNumber);
    add("pn", RtfWord::Numbering);
    // The numbering style words carry their style in the character field for listWord to read.
    add("pnlvlblt", RtfWord::NumberingStyle, NumberingBullet);
    add("pnlvlbody", RtfWord::NumberingStyle, NumberingBody);
    add("pnlvlcont", RtfWord::NumberingStyle, NumberingContinue);
    // Turns a list kind into the 16-bit extra value the table stores.
    const auto kind = [](RtfListKind k) { return static_cast<char16_t>(k); };
    add("pndec", RtfWord::NumberingStyle, kind(RtfListKind::Decimal));
    add("pnlcltr", RtfWord::NumberingStyle, kind(RtfListKind::LowerAlpha));
    add("pnucltr", RtfWord::NumberingStyle, kind(RtfListKind::UpperAlpha));
    add("pnlcrm", RtfWord::NumberingStyle, kind(RtfListKind::LowerRoman));
    add("pnucrm", RtfWord::NumberingStyle, kind(RtfListKind::UpperRoman));
    add("pnlvl", RtfWord::NumberingLevel);
    add("pntxtb", RtfWord::NumberingText);

    add("pict", RtfWord::Picture);
    add("shppict", RtfWord::ShapePicture);
    // The extra value becomes RtfPicture::Kind in pictureWord: 1 for PNG, 2 for JPEG, 3 for every
    // metafile and bitmap format below.
    add("pngblip", RtfWord::PictureKind, 1);
    add("jpegblip", RtfWord::PictureKind, 2);
    for (std::string_view name :
         {"emfblip", "wmetafile", "macpict", "pmmetafile", "dibitmap", "wbitmap"})
        add(name, RtfWord::PictureKind, 3);
    // The indices 0 to 5 follow the order of pictureWord's field array: width, height, goal width,
    // goal height, then the two scales.
    add("picw", RtfWord::PictureSize, 0);
    add("pich", RtfWord::PictureSize, 1);
    add("picwgoal", RtfWord::PictureSize, 2);
    add("pichgoal", RtfWord::PictureSize, 3);
    add("picscalex", RtfWord::PictureSize, 4);
    add("picscaley", RtfWord::PictureSize, 5);

    add("fcharset", RtfWord::FontCharset);
    add("cpg", RtfWord::FontCodePage);
    add("red", RtfWord::Red);
    add("green", RtfWord::Green);
    add("blue", RtfWord::Blue);

    // Words that stand for one character carry its code point; word() emits it through emitChar.
    add("emdash", RtfWord::Character, 0x2014);
    add("endash", RtfWord::Character, 0x2013);
    add("bullet", RtfWord::Character, 0x2022);
    add("lquote", RtfWord::Character, 0x2018);
    add("rquote", RtfWord::Character, 0x2019);
    add("ldblquote", RtfWord::Character, 0x201C);
    add("rdblquote", RtfWord::Character, 0x201D);
    add("emspace", RtfWord::Character, 0x2003);
    add("enspace", RtfWord::Character, 0x2002);
    add("qmspace", RtfWord::Character, 0x2005);
    add("zwj", RtfWord::Character, 0x200D);
    add("zwnj", RtfWord::Character, 0x200C);
    add("ltrmark", RtfWord::Character, 0x200E);
    add("rtlmark", RtfWord::Character, 0x200F);
    return t;
}

// Built at start-up, so that looking a word up needs no guard.
const Table table = makeTable();

} // namespace

RtfWordInfo lookupRtfWord(const RtfWordKey& key)
{
    return table.find(key);
}

RtfWordInfo lookupRtfWord(std::string_view name)
{
    // Builds the key from the name on each call, then looks it up like the key overload.
    return table.find(RtfWordKey::of(name.data(), name.size()));
}

} // namespace richtext
