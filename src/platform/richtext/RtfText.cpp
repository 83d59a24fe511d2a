#include "platform/richtext/CodePage.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfParser.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace richtext {

namespace {

// Collects the visible text as QTextDocument::toPlainText() would give it
// for the document readRtf builds, with every paragraph ended by "\n".
class TextCollector : public RtfSink
{
public:
    // The text is written straight into a buffer as long as the RTF: this
    // is the search's inner loop. The text is hardly ever longer than the
    // RTF it comes from (only a code page that decodes a byte pair into more
    // than two characters could make it so); the buffer grows if need be.
    explicit TextCollector(int capacity)
        : m_text(capacity, Qt::Uninitialized), m_begin(m_text.data()), m_out(m_begin),
          m_end(m_begin + capacity)
    {}

    void text(const char* latin1, int length) override
    {
        reserve(length);
        auto* out = reinterpret_cast<char16_t*>(m_out);
        int i = 0;
#ifdef __SSE2__
        // Sixteen bytes widened at a time: the compiler does not do it here.
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= length; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(latin1 + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8),
                             _mm_unpackhi_epi8(bytes, zero));
        }
#endif
        for (; i < length; ++i)
            out[i] = static_cast<unsigned char>(latin1[i]);
        m_out += length;
    }
    void character(QChar c) override
    {
        reserve(1);
        switch (c.unicode()) {
        case QChar::Nbsp:
            *m_out++ = QLatin1Char(' ');
            break;
        case QChar::LineSeparator:
            *m_out++ = QLatin1Char('\n');
            break;
        case QChar::ParagraphSeparator:
            endParagraph();
            break;
        default:
            *m_out++ = c;
        }
    }
    // A picture is one object character, as in the document.
    void picture(const RtfPicture&) override
    {
        reserve(1);
        *m_out++ = QChar(QChar::ObjectReplacementCharacter);
    }
    void paragraph(const RtfParaState&) override
    {
        endParagraph();
    }
    // A table's cells are paragraphs. The reader puts a table after the
    // paragraph it starts in; when that is empty, after the one before it,
    // except at the document's start where the empty one stays.
    // Right after another table, the empty paragraph stays too.
    void tableBegin() override
    {
        if (m_out > m_paragraphStart || m_out == m_begin || m_out - m_begin == m_tableEnd)
            endParagraph();
    }
    void tableEnd() override
    {
        m_tableEnd = m_out - m_begin;
    }
    void cell(const RtfParaState&) override
    {
        endParagraph();
    }

    QString finish()
    {
        if (m_out > m_paragraphStart)
            endParagraph();
        m_text.truncate(static_cast<int>(m_out - m_begin));
        return m_text;
    }

private:
    void reserve(int count)
    {
        if (m_end - m_out >= count)
            return;
        const int used = static_cast<int>(m_out - m_begin);
        const int paragraph = static_cast<int>(m_paragraphStart - m_begin);
        m_text.resize(std::max(2 * m_text.size(), used + count));
        m_begin = m_text.data();
        m_out = m_begin + used;
        m_paragraphStart = m_begin + paragraph;
        m_end = m_begin + m_text.size();
    }

    void endParagraph()
    {
        reserve(1);
        *m_out++ = QLatin1Char('\n');
        m_paragraphStart = m_out;
    }

    QString m_text;
    QChar* m_begin;
    QChar* m_out;
    QChar* m_end;
    QChar* m_paragraphStart = m_begin;
    qsizetype m_tableEnd = -1; // where the text was when the last table ended
};

} // namespace

QString rtfToText(const QByteArray& rtf)
{
    if (!looksLikeRtf(rtf)) {
        const QString plain = plainTextFromBytes(rtf);
        TextCollector collector(plain.size() + 1);
        for (const QChar c : plain) {
            if (c == QLatin1Char('\n'))
                collector.paragraph(RtfParaState{});
            else
                collector.character(c);
        }
        return collector.finish();
    }
    // One more for the end of the last paragraph.
    TextCollector collector(rtf.size() + 1);
    RtfParser parser(rtf, collector);
    parser.parse();
    return collector.finish();
}

} // namespace richtext
