/*
 * Decodes bytes in numbered code pages into text, for RTF and for plain text of unknown encoding.
 * A single-byte page is a 256-entry table built once, from the fixed cp1252 table or by asking a
 * Qt codec for each high byte; multi-byte pages keep their codec and decode through it. forNumber
 * hands out one shared page per number behind a mutex, falling back to cp1252 when Qt has no
 * codec.
 */
#include "platform/richtext/CodePage.h"

#include <QHash>
#include <QMutex>
#include <QTextCodec>
#include <memory>
#include <vector>

namespace richtext {

namespace {

// cp1252's 0x80-0x9F; the five holes decode to the C1 control of the same
// number, which the reader then drops.
constexpr char16_t k1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isMultiBytePage(int number)
{
    // Pages whose characters can span several bytes; these decode through their codec, not the
    // byte table.
    return number == 932 || number == 936 || number == 949 || number == 950 || number == 1361 ||
           number == 65001;
}

QTextCodec* codecFor(int number)
{
    QList<QByteArray> names;
    switch (number) {
    case 932:
        names = {"Windows-31J", "Shift_JIS"};
        break;
    case 936:
        names = {"GBK", "GB18030"};
        break;
    case 949:
        names = {"windows-949", "cp949", "EUC-KR"};
        break;
    case 950:
        names = {"Big5", "Big5-HKSCS"};
        break;
    case 1361:
        names = {"johab", "windows-1361"};
        break;
    case 10000:
        names = {"Apple Roman", "macintosh"};
        break;
    case 65001:
        names = {"UTF-8"};
        break;
    default:
        // Any other number tries the windows, cp and IBM spellings of its name in that order;
        // numbers outside 1 to 99999 get no codec.
        if (number < 1 || number > 99999)
            return nullptr;
        names = {"windows-" + QByteArray::number(number), "cp" + QByteArray::number(number),
                 "IBM" + QByteArray::number(number)};
    }
    // The first name this Qt build knows wins, so the order of names is the order of preference.
    for (const QByteArray& name : names)
        if (QTextCodec* codec = QTextCodec::codecForName(name))
            return codec;
    return nullptr;
}

} // namespace

CodePage::CodePage(int number) : m_number(number)
{
    // Bytes below 0x80 decode to the same code point in every page built here.
    for (int b = 0; b < 0x80; ++b)
        m_table[b] = QChar(b);
    if (number == 1252) {
        for (int b = 0x80; b < 0xA0; ++b)
            m_table[b] = QChar(k1252High[b - 0x80]);
        for (int b = 0xA0; b < 0x100; ++b)
            m_table[b] = QChar(b);
        return;
    }
    QTextCodec* codec = codecFor(number);
    if (isMultiBytePage(number)) {
        m_codec = codec;
        for (int b = 0x80; b < 0x100; ++b)
            m_table[b] = QChar(QChar::ReplacementCharacter);
        return;
    }
    // Each high byte decodes alone; one that yields no character or more than one UTF-16 unit
    // becomes U+FFFD.
    for (int b = 0x80; b < 0x100; ++b) {
        const char byte = char(b);
        const QString decoded = codec->toUnicode(&byte, 1);
        m_table[b] = decoded.size() == 1 ? decoded.at(0) : QChar(QChar::ReplacementCharacter);
    }
}

const CodePage* CodePage::forNumber(int number)
{
    static QMutex mutex;
    // Made once per number and kept for the process, shared by all threads.
    static std::vector<std::unique_ptr<CodePage>> made;
    static QHash<int, const CodePage*> pages;
    const QMutexLocker lock(&mutex);
    if (const CodePage* page = pages.value(number))
        return page;
    const auto make = [](int n) {
        made.push_back(std::unique_ptr<CodePage>(new CodePage(n)));
        pages.insert(n, made.back().get());
        return made.back().get();
    };
    // A page Qt cannot decode reads as cp1252, the RTF default.
    if (number != 1252 && !codecFor(number)) {
        const CodePage* fallback = pages.value(1252);
        if (!fallback)
            fallback = make(1252);
        // The unknown number is stored as an alias of the cp1252 page, so later calls find it
        // without asking Qt again.
        pages.insert(number, fallback);
        return fallback;
    }
    return make(number);
}

// Maps the listed charset numbers to code page numbers; every unlisted charset returns 0.
int CodePage::numberForCharset(int charset)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        // 0 ANSI, 1 default, 2 symbol and the rest: the document's page.
        return 0;
    }
}

QString CodePage::decode(const QByteArray& bytes) const
{
    if (m_codec) {
        // The codecs keep a character cut short (a lead byte at the end)
        // to themselves; a line end after it makes them give it up as U+FFFD.
        QString text = m_codec->toUnicode(bytes + '\n');
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text;
    }
    // One UTF-16 unit per byte, so the text is exactly as long as the input.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes)
        *out++ = m_table[static_cast<unsigned char>(b)];
    return text;
}

unsigned char CodePage::encode1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u < 0x100))
        return static_cast<unsigned char>(u);
    // The u >= 0x100 test keeps the C1 holes, which the table holds as themselves, from encoding:
    // U+0081 gives 0, the answer for every character cp1252 lacks.
    for (int i = 0; i < 32; ++i)
        if (k1252High[i] == u && u >= 0x100)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

QString plainTextFromBytes(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    QString decoded =
        QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // Any invalid sequence, or one cut off at the end, makes the whole input cp1252: "caf"
    // followed by byte 0xE9 is not UTF-8 and becomes "café".
    if (state.invalidChars > 0 || state.remainingChars > 0)
        decoded = CodePage::windows1252()->decode(bytes);
    return cleanPlainText(decoded);
}

QString cleanPlainText(const QString& decoded)
{
    QString text;
    text.reserve(decoded.size());
    const int n = decoded.size();
    for (int i = 0; i < n; ++i) {
        const char16_t c = decoded.at(i).unicode();
        // CR LF, a lone CR and LF all become one LF: "a\r\nb\rc" gives "a\nb\nc".
        if (c == u'\r') {
            text.append(QLatin1Char('\n'));
            if (i + 1 < n && decoded.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == u'\n') {
            text.append(QLatin1Char('\n'));
        } else if (const char16_t kept = documentChar(c)) {
            // Reached only when documentChar gives a non-zero character; a zero result drops it.
            text.append(QChar(kept));
        }
    }
    return text;
}

} // namespace richtext
