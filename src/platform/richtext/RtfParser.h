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
    ColorTable
};
enum class RtfAlignment : unsigned char
{
    Left,
    Center,
    Right,
    Justify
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

// What a group carries: RTF scopes formatting, the Unicode skip count and
// the destination by braces.
struct RtfGroupState
{
    RtfCharState chars;
    RtfAlignment alignment = RtfAlignment::Left;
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
    // The end of a paragraph with the alignment it has.
    virtual void paragraph(RtfAlignment alignment) = 0;
    // The character formatting may have changed (a formatting word, a group
    // opened or closed).
    virtual void formatChanged(const RtfCharState&) {}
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

    RtfParser(const QByteArray& rtf, RtfSink& sink);

    void parse();

    // The group state at the current point (after parse(): at the end).
    const RtfGroupState& state() const { return m_stack.back(); }
    QString fontFamily(int index) const;
    // The colour of a table entry; invalid for "auto" and for indexes not in
    // the table.
    QColor colour(int index) const;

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

    const char* m_begin;
    const char* m_end;
    RtfSink& m_sink;
    std::vector<RtfGroupState> m_stack;
    int m_overflow = 0;  // groups opened past maxDepth and not yet closed
    int m_skip = 0;      // characters still to skip after \uN
    bool m_star = false; // \* seen: the next control word names a destination
    char16_t m_highSurrogate = 0;
    QByteArray m_pending; // bytes of a multi-byte code page not yet decoded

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
};

} // namespace richtext
