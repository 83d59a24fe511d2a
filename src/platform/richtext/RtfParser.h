#pragma once

#include "platform/richtext/RtfWords.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>
#include <QVector>
#include <vector>

namespace richtext {

class CodePage;

enum class RtfDestination : unsigned char
{
    Text,
    Skipped,
    FontTable,
    ColorTable,
    Picture,
    // The list definitions of \\listtable and \\listoverridetable, a
    // paragraph's \\pn numbering, and the marker text in those (\\leveltext,
    // \\pntxtb), collected to tell bullets apart.
    ListTable,
    ListOverrides,
    Numbering,
    MarkerText
};
enum class RtfAlignment : unsigned char
{
    Left,
    Center,
    Right,
    Justify
};

// A tab stop: its place from the left margin (twips) and its kind.
struct RtfTab
{
    enum Kind : unsigned char
    {
        Left,
        Center,
        Right,
        Decimal
    };
    int position = 0;
    Kind kind = Left;

    bool operator==(const RtfTab&) const = default;
};

// A paragraph's place in a list, as the parser resolves it: key tells the
// lists of a document apart (paragraphs of equal key and level are items of
// one list); level counts from 0.
struct RtfListItem
{
    RtfListKind kind = RtfListKind::None;
    int level = 0;
    int key = 0;
};

// A table row's definition (\\trowd up to the row's end): the right edges
// of its cells and where the row starts, in twips from the left margin.
struct RtfRow
{
    int left = 0; // \\trleft
    int gap = 0;  // \\trgaph: half the space between cells
    QVector<int> edges;
};

// Paragraph formatting as RTF states it; lengths in twips. It holds from
// \pard to the next \pard, across paragraph marks.
struct RtfParaState
{
    RtfAlignment alignment = RtfAlignment::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0; // the first line's indent from leftIndent
    int spaceBefore = 0;
    int spaceAfter = 0;
    QVector<RtfTab> tabs;
    // The kind of the next \tx, given by the words before it.
    RtfTab::Kind nextTab = RtfTab::Left;
    bool inTable = false; // \\intbl, or \\itap of 1 and more
    // List paragraphs: \\lsN and \\ilvlN of the list table form, or the
    // numbering a \\pn group gave (its level counts from 0).
    int listNumber = 0;
    int listLevel = 0;
    RtfListKind numbering = RtfListKind::None;
    int numberingLevel = 0;

    bool operator==(const RtfParaState&) const = default;
};

// Character formatting as RTF states it: indexes into the font and colour
// tables, not yet resolved.
struct RtfCharState
{
    int font = -1;       // -1: the document's default font (\deffN)
    int halfPoints = 0;  // 0: not given
    int foreground = -1; // colour table index; -1: not given
    int background = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool protect = false;
    bool hidden = false;
    signed char vertical = 0; // 1 superscript, -1 subscript

    bool operator==(const RtfCharState&) const = default;
};

// A \\pict group: what it says of the picture, its data, and the group's
// own bytes, so that a picture the program cannot show is kept as it came.
struct RtfPicture
{
    enum Kind : unsigned char
    {
        None, // no kind named: nothing anybody could show
        Png,
        Jpeg,
        Other, // metafiles, bitmaps and the like: kept, not shown
    };
    Kind kind = None;
    int width = 0; // \\picw, \\pich: pixels, or 0.01 mm for metafiles
    int height = 0;
    int goalWidth = 0; // \\picwgoal, \\pichgoal: twips
    int goalHeight = 0;
    int scaleX = 100; // \\picscalex, \\picscaley: percent
    int scaleY = 100;
    QByteArray data;
    QByteArray rtf; // from its opening brace to its closing one
};

// What a group carries: RTF scopes formatting, the Unicode skip count and
// the destination by braces.
struct RtfGroupState
{
    RtfCharState chars;
    RtfParaState para;
    int unicodeSkip = 1;
    RtfDestination destination = RtfDestination::Text;
};

// Receives the visible content of an RTF text in order.
class RtfSink
{
public:
    virtual ~RtfSink() = default;
    // Printable ASCII, taken as it is.
    virtual void text(const char* latin1, int length) = 0;
    // One UTF-16 code unit; surrogates arrive in pairs.
    virtual void character(QChar c) = 0;
    // The end of a paragraph with the formatting it has.
    virtual void paragraph(const RtfParaState& para) = 0;
    // The character formatting may have changed (a formatting word, a group
    // opened or closed).
    virtual void formatChanged(const RtfCharState&) {}
    // A picture of a known kind, at the current place in the text.
    virtual void picture(const RtfPicture&) {}
    // Tables: consecutive rows make one table. The parser reports the start
    // of a table before its first content, the end of every cell (the last
    // paragraph of the cell with the formatting it has) and of every row
    // (with the row's definition; a row has at least one cell), and the end
    // of the table before the first content after it.
    virtual void tableBegin() = 0;
    virtual void cell(const RtfParaState& para) = 0;
    virtual void row(const RtfRow&) {}
    virtual void tableEnd() {}
};

// A single pass over RTF bytes with an explicit group stack: linear in the
// input whatever it holds, never recursive, and with memory bounded by the
// input (groups nested deeper than maxDepth keep the formatting of the
// deepest tracked group; binary data and skipped destinations are stepped
// over without copying).
class RtfParser
{
public:
    static constexpr int maxDepth = 1000;
    // A table is at most this many columns wide (a row's cells past them go
    // on in its last one); one with rows of more than maxTableCells cells in
    // all is ended, and the next row starts a new one: a document's tables
    // cost time linear in their size.
    static constexpr int maxColumns = 64;
    static constexpr int maxTableCells = 4096;
    // A cell wider than a few metres of paper is damage: it is taken as this
    // wide. The cell edges of a row reach as far as maxColumns such cells, so
    // that a row of them, written and read again, keeps its widths.
    static constexpr int maxCellTwips = 31680 * 4;
    static constexpr int maxEdgeTwips = maxCellTwips * maxColumns;

    RtfParser(const QByteArray& rtf, RtfSink& sink);

    void parse();

    // The group state at the current point (after parse(): at the end).
    const RtfGroupState& state() const { return m_stack.back(); }
    QString fontFamily(int index) const;
    // The colour of a table entry; invalid for "auto" and for indexes not in
    // the table.
    QColor colour(int index) const;
    // The row definition in force.
    const RtfRow& rowDefinition() const { return m_row; }
    // The list a paragraph is an item of; kind None for paragraphs that are
    // not list items (or name a list the document does not define).
    RtfListItem listItem(const RtfParaState& para) const;

private:
    struct Font
    {
        QString name;
        const CodePage* page = nullptr;
    };

    RtfGroupState& top() { return m_stack.back(); }
    void plainRun(const char* start, int length);
    const char* control(const char* p);
    void word(RtfWordInfo info, bool hasParam, int param);
    const char* skipBinary(const char* p, long long length);
    void rawByte(unsigned char b);
    void codeByte(unsigned char b);
    void emitChar(char16_t c);
    void emitTextChar(char16_t c);
    void flushPending()
    {
        if (!m_pending.isEmpty())
            decodePending();
    }
    void decodePending();
    void resolveSurrogate()
    {
        if (m_highSurrogate)
            replaceSurrogate();
    }
    void replaceSurrogate();
    void openGroup();
    bool closeGroup();
    void commitFont();
    void commitColour();
    const CodePage* currentPage();
    const Font* font(int index) const;

    void pictureByte(unsigned char b);
    void pictureWord(RtfWordInfo info, bool hasParam, int param);
    void listWord(RtfWordInfo info, bool hasParam, int param);
    void tableWord(RtfWordInfo info, bool hasParam, int param);
    void closeListGroup(const RtfGroupState& closed);

    // Called before anything reaches the sink as text: opens or closes the
    // table the content belongs in.
    void content()
    {
        if (top().para.inTable != m_tableOpen || m_rowEnded)
            tableTransition();
        m_cellContent = true;
    }
    void tableTransition();
    void openTable();
    void endCell();
    void endRow();
    void endTables();

    const char* m_begin;
    const char* m_end;
    RtfSink& m_sink;
    std::vector<RtfGroupState> m_stack;
    int m_overflow = 0;  // groups opened past maxDepth and not yet closed
    int m_skip = 0;      // characters still to skip after \uN
    bool m_star = false; // \* seen: the next control word names a destination
    char16_t m_highSurrogate = 0;
    QByteArray m_pending;                 // bytes of a multi-byte code page not yet decoded
    const char* m_wordEnd = nullptr;      // just past the control word being acted on
    const char* m_groupClose = nullptr;   // just past the last '}' read
    RtfPicture m_picture;                 // the \\pict group being read
    const char* m_pictureStart = nullptr; // just past its \\pict
    int m_nibble = -1;                    // the first hex digit of a picture byte
    bool m_pictureTooDeep = false;        // groups in it went past maxDepth

    const CodePage* m_documentPage;
    int m_defaultFont = -1;
    QHash<int, Font> m_fonts;
    int m_fontNumber = -1;
    QString m_fontName;
    const CodePage* m_fontPage = nullptr;
    QVector<QColor> m_colours;
    int m_rgb[3] = {-1, -1, -1};
    int m_pageFont = -2; // the font m_page was looked up for
    const CodePage* m_page = nullptr;

    // Tables: the row definition in force, and where the text is.
    RtfRow m_row;
    bool m_tableOpen = false;
    bool m_rowEnded = false;    // the last row ended; no content since
    bool m_cellContent = false; // content since the last cell's end
    int m_cellsInRow = 0;
    int m_tableColumns = 0; // as many as the widest row has, up to maxColumns
    int m_tableRows = 0;

    // Lists: the definitions of the list table (by \\listid), the overrides
    // that paragraphs name by \\lsN, and the group being read.
    struct ListLevel
    {
        int format = 0; // \\levelnfc
        QString marker;
    };
    struct List
    {
        int id = 0;
        QVector<ListLevel> levels;
    };
    QVector<List> m_lists;
    QHash<int, int> m_listIndex; // \\listid to its place in m_lists
    QHash<int, int> m_overrides; // \\lsN to \\listid
    int m_overrideId = 0;
    int m_overrideNumber = 0;
    bool m_overrideHasId = false;
    struct Numbering
    {
        bool bullet = false;
        bool numbered = false;
        bool continued = false;
        RtfListKind kind = RtfListKind::None;
        int level = 0;
        QString marker;
    } m_numbering;
    QString m_marker; // the text of the \\leveltext or \\pntxtb being read
};

} // namespace richtext
