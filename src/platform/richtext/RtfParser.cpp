#include "platform/richtext/RtfParser.h"

#include "platform/richtext/CodePage.h"

#include <algorithm>
#include <array>
#include <climits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace richtext {

namespace {

// Bytes that are text in every destination and need no decoding: printable
// ASCII except the three RTF specials.
constexpr std::array<bool, 256> makePlainTable()
{
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x7F; ++c)
        table[c] = c != '{' && c != '}' && c != '\\';
    return table;
}
constexpr std::array<bool, 256> kPlain = makePlainTable();

// The end of the run of plain bytes (see kPlain) that starts at p. Ordinary
// note text is long runs of them, and this is the text scanner's inner loop:
// with SSE2, sixteen bytes are tested at once.
const char* plainRunEnd(const char* p, const char* end)
{
#ifdef __SSE2__
    const __m128i below = _mm_set1_epi8(0x20 - 1);
    const __m128i above = _mm_set1_epi8(0x7F);
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Signed compares: bytes of 0x80 and above are negative, so not plain.
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above));
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)),
                         _mm_cmpeq_epi8(v, backslash));
        const unsigned stops =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(special, printable))) &
            0xFFFFu;
        if (stops != 0)
            return p + __builtin_ctz(stops);
        p += 16;
    }
#endif
    while (p < end && kPlain[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr int maxFontName = 256;
constexpr int maxPending = 4096;

} // namespace

RtfParser::RtfParser(const QByteArray& rtf, RtfSink& sink)
    : m_begin(rtf.constData()), m_end(rtf.constData() + rtf.size()), m_sink(sink),
      m_documentPage(CodePage::windows1252())
{
    m_stack.reserve(64);
    m_stack.emplace_back();
}

void RtfParser::parse()
{
    const char* p = m_begin;
    const char* const end = m_end;
    // Whatever comes before the document's first brace is not RTF.
    while (p < end && *p != '{')
        ++p;
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (kPlain[c]) {
            const char* start = p;
            p = plainRunEnd(p + 1, end);
            plainRun(start, static_cast<int>(p - start));
            continue;
        }
        ++p;
        switch (c) {
        case '{':
            openGroup();
            break;
        case '}':
            m_groupClose = p;
            // Text after the document's closing brace is not part of it.
            if (closeGroup())
                p = end;
            break;
        case '\\':
            p = control(p);
            break;
        case '\r':
        case '\n':
            break;
        default:
            rawByte(c);
            break;
        }
    }
    flushPending();
    resolveSurrogate();
    endTables();
}

void RtfParser::plainRun(const char* start, int length)
{
    if (m_skip > 0) {
        const int skipped = std::min(m_skip, length);
        m_skip -= skipped;
        start += skipped;
        length -= skipped;
        if (length == 0)
            return;
    }
    const RtfGroupState& s = top();
    if (!m_pending.isEmpty() && s.destination == RtfDestination::Text) {
        // The trail bytes of a multi-byte character may be plain ASCII.
        m_pending.append(start, length);
        if (m_pending.size() > maxPending)
            flushPending();
        return;
    }
    switch (s.destination) {
    case RtfDestination::Text:
        if (!s.chars.hidden) {
            resolveSurrogate();
            content();
            m_sink.text(start, length);
        }
        break;
    case RtfDestination::MarkerText:
        for (int i = 0; i < length; ++i)
            emitChar(static_cast<unsigned char>(start[i]));
        break;
    case RtfDestination::FontTable:
    case RtfDestination::ColorTable:
        // Only a literal ';' ends an entry; an escaped one (\'3b) is part
        // of a font's name.
        for (int i = 0; i < length; ++i) {
            if (start[i] != ';')
                emitChar(static_cast<unsigned char>(start[i]));
            else if (s.destination == RtfDestination::FontTable)
                commitFont();
            else
                commitColour();
        }
        break;
    case RtfDestination::Picture:
        for (int i = 0; i < length; ++i)
            pictureByte(static_cast<unsigned char>(start[i]));
        break;
    case RtfDestination::Skipped:
    case RtfDestination::ListTable:
    case RtfDestination::ListOverrides:
    case RtfDestination::Numbering:
        break;
    }
}

void RtfParser::pictureByte(unsigned char b)
{
    const int value = hexValue(static_cast<char>(b));
    if (value < 0)
        return; // white space between the digits
    if (m_nibble < 0) {
        m_nibble = value;
        return;
    }
    m_picture.data.append(static_cast<char>(m_nibble * 16 + value));
    m_nibble = -1;
}

void RtfParser::rawByte(unsigned char b)
{
    if (b >= 0x80) {
        codeByte(b);
        return;
    }
    // Raw control bytes (NULs among them) are noise, except the tab.
    if (b != '\t')
        return;
    flushPending();
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    emitChar(u'\t');
}

void RtfParser::codeByte(unsigned char b)
{
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    if (top().destination == RtfDestination::Skipped)
        return;
    const CodePage* page = currentPage();
    if (page->isMultiByte()) {
        m_pending.append(static_cast<char>(b));
        if (m_pending.size() > maxPending)
            flushPending();
        return;
    }
    emitChar(page->decode(b).unicode());
}

void RtfParser::decodePending()
{
    const QString decoded = currentPage()->decode(m_pending);
    m_pending.clear();
    for (const QChar c : decoded)
        emitChar(c.unicode());
}

void RtfParser::emitChar(char16_t c)
{
    c = documentChar(c);
    if (c == 0)
        return;
    switch (top().destination) {
    case RtfDestination::Text:
        if (!top().chars.hidden)
            emitTextChar(c);
        break;
    case RtfDestination::FontTable:
        if (m_fontName.size() < maxFontName)
            m_fontName.append(QChar(c));
        break;
    case RtfDestination::MarkerText:
        // A marker is a character or two; the rest is the number's place.
        if (m_marker.size() < 8)
            m_marker.append(QChar(c));
        break;
    case RtfDestination::ColorTable:
    case RtfDestination::Skipped:
    case RtfDestination::Picture:
    case RtfDestination::ListTable:
    case RtfDestination::ListOverrides:
    case RtfDestination::Numbering:
        break;
    }
}

void RtfParser::emitTextChar(char16_t c)
{
    content();
    // A surrogate pair comes as two \uN; a half of one alone is shown as
    // the replacement character rather than kept as broken UTF-16.
    if (QChar::isHighSurrogate(c)) {
        resolveSurrogate();
        m_highSurrogate = c;
        return;
    }
    if (QChar::isLowSurrogate(c)) {
        if (m_highSurrogate) {
            m_sink.character(QChar(m_highSurrogate));
            m_sink.character(QChar(c));
            m_highSurrogate = 0;
        } else {
            m_sink.character(QChar(QChar::ReplacementCharacter));
        }
        return;
    }
    resolveSurrogate();
    m_sink.character(QChar(c));
}

void RtfParser::replaceSurrogate()
{
    m_highSurrogate = 0;
    m_sink.character(QChar(QChar::ReplacementCharacter));
}

const char* RtfParser::control(const char* p)
{
    if (p >= m_end)
        return p;
    const char c = *p;
    if (isLetter(c)) {
        // Endless words are read over in one pass and mean nothing.
        const char* name = p;
        while (p < m_end && isLetter(*p))
            ++p;
        const RtfWordKey key = RtfWordKey::of(name, static_cast<std::size_t>(p - name));
        bool negative = false;
        if (p + 1 < m_end && *p == '-' && isDigit(p[1])) {
            negative = true;
            ++p;
        }
        bool hasParam = false;
        long long value = 0;
        if (p < m_end && isDigit(*p)) {
            hasParam = true;
            // Digits past the twelfth are read over but do not count: the
            // value is clamped anyway.
            for (int digits = 0; p < m_end && isDigit(*p); ++p, ++digits)
                if (digits < 12)
                    value = value * 10 + (*p - '0');
        }
        if (p < m_end && *p == ' ')
            ++p;
        if (negative)
            value = -value;
        const RtfWordInfo info = lookupRtfWord(key);
        if (info.word == RtfWord::Binary)
            return skipBinary(p, hasParam ? value : 0);
        m_wordEnd = p;
        word(info, hasParam, static_cast<int>(std::clamp<long long>(value, -INT_MAX, INT_MAX)));
        return p;
    }

    ++p;
    if (c == '\'') {
        int value = -1;
        if (p < m_end && hexValue(*p) >= 0) {
            value = hexValue(*p++);
            if (p < m_end && hexValue(*p) >= 0)
                value = value * 16 + hexValue(*p++);
        }
        if (value >= 0)
            codeByte(static_cast<unsigned char>(value));
        return p;
    }
    if (c == '{' || c == '}' || c == '\\') {
        codeByte(static_cast<unsigned char>(c));
        return p;
    }
    flushPending();
    if (m_skip > 0) {
        --m_skip;
        return p;
    }
    switch (c) {
    case '~':
        emitChar(0x00A0);
        break;
    case '-':
        emitChar(0x00AD);
        break;
    case '_':
        emitChar(0x2011);
        break;
    case '*':
        m_star = true;
        break;
    case '\r':
    case '\n':
        word(RtfWordInfo{RtfWord::Paragraph, 0}, false, 0);
        break;
    default:
        break;
    }
    return p;
}

const char* RtfParser::skipBinary(const char* p, long long length)
{
    flushPending();
    // Never more than what is there: the length is not to be trusted.
    if (length > 0) {
        const long long taken = std::min<long long>(length, m_end - p);
        if (m_overflow == 0 && top().destination == RtfDestination::Picture)
            m_picture.data.append(p, static_cast<int>(taken));
        p += taken;
    }
    if (m_skip > 0)
        --m_skip;
    return p;
}

void RtfParser::openGroup()
{
    flushPending();
    resolveSurrogate();
    m_skip = 0;
    m_star = false;
    if (m_overflow > 0 || static_cast<int>(m_stack.size()) > maxDepth) {
        // Past the limit a group takes the destination of the deepest one
        // tracked, so a picture's inner groups would read otherwise once the
        // picture is written again less deep: such a picture is not kept.
        if (m_pictureStart)
            m_pictureTooDeep = true;
        ++m_overflow;
        return;
    }
    m_stack.push_back(m_stack.back());
}

bool RtfParser::closeGroup()
{
    flushPending();
    resolveSurrogate();
    m_skip = 0;
    m_star = false;
    if (m_overflow > 0) {
        --m_overflow;
        return false;
    }
    // The document's own group ends the document; its state stays, as the
    // paragraph properties in force at the end.
    if (m_stack.size() <= 2)
        return true;
    const RtfGroupState closed = m_stack.back();
    m_stack.pop_back();
    if (closed.destination == RtfDestination::FontTable && !m_fontName.isEmpty())
        commitFont();
    if (closed.destination == RtfDestination::Picture &&
        top().destination != RtfDestination::Picture) {
        if (m_pictureStart && m_groupClose > m_pictureStart) {
            // The group from \\pict on: words or text before it in the same
            // group are not the picture's (and were read as what they are).
            m_picture.rtf = "{\\pict";
            if (isLetter(*m_pictureStart) || isDigit(*m_pictureStart) || *m_pictureStart == '-')
                m_picture.rtf.append(' ');
            m_picture.rtf.append(m_pictureStart, static_cast<int>(m_groupClose - m_pictureStart));
        }
        if (m_picture.kind != RtfPicture::None && !m_picture.data.isEmpty() && !m_pictureTooDeep &&
            top().destination == RtfDestination::Text && !closed.chars.hidden) {
            content();
            m_sink.picture(m_picture);
        }
        m_picture = RtfPicture{};
        m_pictureStart = nullptr;
        m_pictureTooDeep = false;
    }
    if (closed.destination != top().destination)
        closeListGroup(closed);
    if (!(closed.chars == top().chars) && top().destination == RtfDestination::Text)
        m_sink.formatChanged(top().chars);
    return false;
}

} // namespace richtext
