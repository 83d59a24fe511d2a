#pragma once

#include <cstddef>
#include <string_view>

namespace richtext {

// How a list paragraph is marked.
enum class RtfListKind : unsigned char
{
    None,
    Disc,
    Circle,
    Square,
    Decimal,
    LowerAlpha,
    UpperAlpha,
    LowerRoman,
    UpperRoman
};

// The RTF control words the reader acts on. Every other word is ignored.
enum class RtfWord : unsigned char
{
    Unknown,
    // Destinations whose content is not part of the text.
    SkippedDestination,
    FontTable,
    ColorTable,
    // Document.
    AnsiCodePage,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    Binary,
    // Character formatting.
    Plain,
    Font,
    FontSize,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Foreground,
    Background,
    Protect,
    Superscript,
    Subscript,
    NoSuperSub,
    Hidden,
    // Paragraphs.
    ParagraphDefault,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    TabStop,
    TabCenter,
    TabRight,
    TabDecimal,
    Paragraph,
    Line,
    Tab,
    Cell,
    // Table rows: the row definition, the paragraphs in cells, the ends of
    // cells and rows (nested ones too).
    RowDefaults,
    CellEdge,
    RowGap,
    RowLeft,
    InTable,
    TableDepth,
    Row,
    NestedCell,
    NestedRow,
    // Lists: the list table form (definitions, overrides, and the words that
    // put a paragraph in a list) and the \pn form (character holds an
    // RtfListKind, or one of the NumberingBullet... values).
    ListTable,
    ListOverrideTable,
    List,
    ListLevel,
    ListId,
    LevelFormat,
    LevelText,
    ListOverride,
    ListNumber,
    ListLevelNumber,
    Numbering,
    NumberingStyle,
    NumberingLevel,
    NumberingText,
    // Font and colour tables.
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    // Pictures: the group, the kind (character holds an RtfPicture::Kind)
    // and sizes (character holds which: w, h, wgoal, hgoal, scalex, scaley).
    Picture,
    ShapePicture,
    PictureKind,
    PictureSize,
    // Words that stand for one character.
    Character,
};

// What an RtfWord::NumberingStyle word says when it names no RtfListKind.
constexpr char16_t NumberingBullet = 0x100;
constexpr char16_t NumberingBody = 0x101;
constexpr char16_t NumberingContinue = 0x102;

struct RtfWordInfo
{
    RtfWord word = RtfWord::Unknown;
    char16_t character = 0; // for RtfWord::Character
};

// A control word's name as the reader collects it: up to maxLength letters,
// zero-padded, so that looking it up compares three machine words.
struct RtfWordKey
{
    static constexpr int maxLength = 24;
    unsigned long long parts[3] = {0, 0, 0};
    int length = 0;

    // The key of a name; names longer than maxLength get a key that
    // matches nothing.
    static RtfWordKey of(const char* name, std::size_t size)
    {
        RtfWordKey key;
        if (size > static_cast<std::size_t>(maxLength)) {
            key.length = maxLength + 1;
            return key;
        }
        // Bytes shifted into place: words are a few letters long, too short
        // for a call to memcpy to pay.
        for (std::size_t i = 0; i < size; ++i)
            key.parts[i / 8] |= static_cast<unsigned long long>(static_cast<unsigned char>(name[i]))
                                << (8 * (i % 8));
        key.length = static_cast<int>(size);
        return key;
    }
};

// Looks a control word's name up (letters only, no parameter).
RtfWordInfo lookupRtfWord(const RtfWordKey& key);
RtfWordInfo lookupRtfWord(std::string_view name);

} // namespace richtext
