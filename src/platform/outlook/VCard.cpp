#include "platform/outlook/VCard.h"

#include <QTextCodec>
#include <algorithm>

namespace outlook {

namespace {

QByteArray decodeQuotedPrintable(const QByteArray& in)
{
    QByteArray out;
    out.reserve(in.size());
    for (int i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c != '=') {
            out.append(c);
            continue;
        }
        if (i + 1 < in.size() && (in.at(i + 1) == '\r' || in.at(i + 1) == '\n')) {
            // soft line break
            ++i;
            if (in.at(i) == '\r' && i + 1 < in.size() && in.at(i + 1) == '\n')
                ++i;
            continue;
        }
        bool ok = false;
        const int byte = i + 2 < in.size() ? in.mid(i + 1, 2).toInt(&ok, 16) : 0;
        if (ok) {
            out.append(char(byte));
            i += 2;
        } else {
            out.append(c);
        }
    }
    return out;
}

QByteArray encodeQuotedPrintable(const QByteArray& in)
{
    QByteArray out;
    for (const char c : in) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 33 && u <= 126 && u != '=') || u == ' ')
            out.append(c);
        else
            out.append('=').append(QByteArray::number(u, 16).toUpper().rightJustified(2, '0'));
    }
    return out;
}

// Splits on sep outside double quotes.
QList<QByteArray> splitOutsideQuotes(const QByteArray& s, char sep)
{
    QList<QByteArray> parts;
    QByteArray current;
    bool quoted = false;
    for (const char c : s) {
        if (c == '"')
            quoted = !quoted;
        if (c == sep && !quoted) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(current);
    return parts;
}

struct LogicalLine
{
    QByteArray content; // unfolded
    QByteArray raw;     // as read
};

// Whether a logical line is quoted-printable is decided once, when its name
// and parameters are complete (at the first colon), so that a line of many
// soft breaks is read in time linear in its length.
struct UnfoldState
{
    qsizetype scanned = 0; // content searched for the colon so far
    bool headerDone = false;
    bool quotedPrintable = false;

    void reset() { *this = UnfoldState(); }

    void update(const QByteArray& content)
    {
        if (headerDone)
            return;
        const qsizetype colon = content.indexOf(':', int(scanned));
        if (colon < 0) {
            scanned = content.size();
            return;
        }
        headerDone = true;
        quotedPrintable = content.left(int(colon)).toUpper().contains("QUOTED-PRINTABLE");
    }
};

QList<LogicalLine> unfold(const QByteArray& data)
{
    QList<LogicalLine> lines;
    UnfoldState state;
    int pos = 0;
    while (pos < data.size()) {
        int end = data.indexOf('\n', pos);
        end = end < 0 ? data.size() : end + 1;
        const QByteArray physical = data.mid(pos, end - pos);
        QByteArray text = physical;
        // Editors on Windows start a UTF-8 file with a byte-order mark. It is
        // no part of the first line's content, but stays in its raw bytes so
        // that an unchanged file is written back as it was.
        if (pos == 0 && text.startsWith("\xEF\xBB\xBF"))
            text.remove(0, 3);
        pos = end;
        while (text.endsWith('\n') || text.endsWith('\r'))
            text.chop(1);
        const bool softBreak =
            !lines.isEmpty() && state.quotedPrintable && lines.last().content.endsWith('=');
        const bool continuation =
            !lines.isEmpty() && (text.startsWith(' ') || text.startsWith('\t'));
        // A soft line break continues the value with the next line as it
        // stands: a leading blank there is part of the text, not folding.
        if (softBreak) {
            lines.last().content.chop(1);
            lines.last().content.append(text);
            lines.last().raw.append(physical);
        } else if (continuation) {
            lines.last().content.append(text.mid(1));
            lines.last().raw.append(physical);
        } else {
            lines.append({text, physical});
            state.reset();
        }
        state.update(lines.last().content);
    }
    return lines;
}

// Properties whose value is a list of fields split by semicolons.
bool isStructured(const QString& name)
{
    return name == QLatin1String("N") || name == QLatin1String("ADR") ||
           name == QLatin1String("ORG");
}

// vCard 2.1 escapes nothing but a semicolon inside a field, and carries line
// breaks as they are (in quoted-printable). Its values are kept in the form
// later versions use, so that the rest of the program sees one form. Many
// writers escape 2.1 values the later way all the same, so those escapes
// keep their meaning; any other backslash is text.
QString fromV21(const QString& value, bool structured)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const QChar next = i + 1 < value.size() ? value.at(i + 1) : QChar();
        if (c == QLatin1Char('\\') && !next.isNull() && QStringLiteral(";,\\nN").contains(next)) {
            out.append(c).append(next);
            ++i;
        } else if (c == QLatin1Char('\\')) {
            out.append(QLatin1String("\\\\"));
        } else if (c == QLatin1Char('\r') && next == QLatin1Char('\n')) {
            out.append(QLatin1String("\\n"));
            ++i;
        } else if (c == QLatin1Char('\n')) {
            out.append(QLatin1String("\\n"));
        } else if (c == QLatin1Char(',')) {
            out.append(QLatin1String("\\,"));
        } else if (c == QLatin1Char(';') && !structured) {
            out.append(QLatin1String("\\;"));
        } else {
            out.append(c);
        }
    }
    return out;
}

// The reverse: a 2.1 reader shows any other backslash as it stands.
QString toV21(const QString& value, bool structured)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value.at(++i);
        if (next == QLatin1Char('n') || next == QLatin1Char('N'))
            out.append(QLatin1String("\r\n"));
        else if (next == QLatin1Char(';') && structured)
            out.append(c).append(next);
        else
            out.append(next);
    }
    return out;
}

// Text of a value whose line names no charset. vCard 2.1 had no default:
// its writers used the Windows code page, while later ones write UTF-8. A
// value that is valid UTF-8 is taken as that; anything else was written in
// Windows-1252.
QString decodeWithoutCharset(const QByteArray& value, bool v21)
{
    // Read with its size: fromUtf8 on a byte array stops at a NUL, which a
    // line naming its charset keeps, so the same value would read shorter
    // once written back without one.
    if (!v21)
        return QString::fromUtf8(value.constData(), int(value.size()));
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text =
        QTextCodec::codecForMib(106)->toUnicode(value.constData(), int(value.size()), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return text;
    return QTextCodec::codecForName("windows-1252")->toUnicode(value);
}

std::optional<VCardLine> parseLine(const LogicalLine& logical, bool v21)
{
    const QByteArray& s = logical.content;
    int colon = -1;
    bool quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        if (s.at(i) == '"')
            quoted = !quoted;
        else if (s.at(i) == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return std::nullopt;
    VCardLine line;
    line.raw = logical.raw;
    const QList<QByteArray> head = splitOutsideQuotes(s.left(colon), ';');
    const QByteArray& groupName = head.first();
    const int dot = groupName.lastIndexOf('.');
    line.group = QString::fromUtf8(dot >= 0 ? groupName.left(dot) : QByteArray());
    line.name = QString::fromUtf8(groupName.mid(dot + 1)).trimmed().toUpper();
    if (line.name.isEmpty())
        return std::nullopt;
    for (int i = 1; i < head.size(); ++i) {
        const QByteArray& p = head.at(i);
        const int eq = p.indexOf('=');
        VCardParam param;
        if (eq < 0) {
            // Quotes only group; a value never holds one.
            const QString bare = QString::fromUtf8(p).remove(QLatin1Char('"')).trimmed();
            const QString upper = bare.toUpper();
            param.name =
                upper == QLatin1String("QUOTED-PRINTABLE") || upper == QLatin1String("BASE64")
                    ? QStringLiteral("ENCODING")
                    : QStringLiteral("TYPE");
            param.value = bare;
        } else {
            param.name = QString::fromUtf8(p.left(eq)).trimmed().toUpper();
            QByteArray v = p.mid(eq + 1);
            v.replace('"', QByteArray());
            param.value = QString::fromUtf8(v);
        }
        line.params.append(param);
    }
    QByteArray value = s.mid(colon + 1);
    if (line.param(QStringLiteral("ENCODING"))
            .compare(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0)
        value = decodeQuotedPrintable(value);
    const QString charset = line.param(QStringLiteral("CHARSET"));
    QTextCodec* codec = charset.isEmpty() ? nullptr : QTextCodec::codecForName(charset.toLatin1());
    line.value = codec ? codec->toUnicode(value) : decodeWithoutCharset(value, v21);
    if (v21)
        line.value = fromV21(line.value, isStructured(line.name));
    return line;
}

} // namespace

QStringList VCardLine::types() const
{
    QStringList result;
    for (const VCardParam& p : params) {
        if (p.name == QLatin1String("TYPE")) {
            for (const QString& t : p.value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                result.append(t.trimmed().toLower());
        } else if (p.name == QLatin1String("PREF")) {
            result.append(QStringLiteral("pref"));
        }
    }
    return result;
}

QString VCardLine::param(const QString& n) const
{
    for (const VCardParam& p : params)
        if (p.name == n)
            return p.value;
    return {};
}

void VCardLine::setParam(const QString& n, const QString& v)
{
    removeParam(n);
    params.append({n, v});
    raw.clear();
}

void VCardLine::removeParam(const QString& n)
{
    const auto before = params.size();
    params.erase(std::remove_if(params.begin(), params.end(),
                                [&](const VCardParam& p) { return p.name == n; }),
                 params.end());
    if (params.size() != before)
        raw.clear();
}

std::optional<VCard> VCard::parse(const QByteArray& data)
{
    const QList<LogicalLine> logical = unfold(data);
    // How values are read depends on the version, which may come after them.
    QByteArray version = "2.1";
    bool inside = false;
    int carried = 0; // depth inside a card this one carries: its version is its own
    for (const LogicalLine& l : logical) {
        const QByteArray trimmed = l.content.trimmed();
        if (!inside) {
            inside = trimmed.compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0;
        } else if (trimmed.compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0) {
            ++carried;
        } else if (trimmed.compare("END:VCARD", Qt::CaseInsensitive) == 0) {
            if (carried-- == 0)
                break;
        } else if (carried == 0 && trimmed.left(8).compare("VERSION:", Qt::CaseInsensitive) == 0) {
            version = trimmed.mid(8).trimmed();
            break;
        }
    }
    // A card without a version, or with an empty one, is read and written as 2.1.
    const bool v21 = version.isEmpty() || version == "2.1";
    VCard card;
    inside = false;
    int nested = 0;
    for (const LogicalLine& l : logical) {
        const QByteArray trimmed = l.content.trimmed();
        if (!inside) {
            if (trimmed.compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0) {
                inside = true;
                card.m_begin = l.raw;
            }
            continue;
        }
        // A card carried inside this one (a 2.1 AGENT) is none of this card's
        // properties: its lines are kept as they stand, in one line without a
        // name, so that the rest of this card is read and written after it.
        const bool begins = trimmed.compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0;
        if (nested > 0 || begins) {
            if (begins)
                ++nested;
            else if (trimmed.compare("END:VCARD", Qt::CaseInsensitive) == 0)
                --nested;
            if (begins && nested == 1)
                card.m_lines.append(VCardLine{});
            card.m_lines.last().raw += l.raw;
            continue;
        }
        if (trimmed.isEmpty())
            continue;
        if (trimmed.compare("END:VCARD", Qt::CaseInsensitive) == 0) {
            card.m_end = l.raw;
            card.m_version = card.text(QStringLiteral("VERSION"));
            if (card.m_version.isEmpty())
                card.m_version = QStringLiteral("2.1");
            return card;
        }
        std::optional<VCardLine> line = parseLine(l, v21);
        if (!line)
            return std::nullopt;
        card.m_lines.append(*line);
    }
    return std::nullopt;
}

std::optional<QList<VCardLine>> VCard::parseContentLines(const QByteArray& data)
{
    QList<VCardLine> result;
    for (const LogicalLine& l : unfold(data)) {
        if (l.content.trimmed().isEmpty())
            continue;
        std::optional<VCardLine> line = parseLine(l, false);
        if (!line)
            return std::nullopt;
        result.append(*line);
    }
    return result;
}

VCard VCard::create(const QString& uid)
{
    VCard card;
    card.m_version = QStringLiteral("3.0");
    card.setText(QStringLiteral("VERSION"), card.m_version);
    card.setText(QStringLiteral("PRODID"), QStringLiteral("-//Kestrova//Kestrova 1.8//EN"));
    card.setText(QStringLiteral("UID"), uid);
    return card;
}

QString VCard::escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';'))
            out.append(QLatin1Char('\\')).append(c);
        else if (c == QLatin1Char('\n'))
            out.append(QLatin1String("\\n"));
        else if (c != QLatin1Char('\r'))
            out.append(c);
    }
    return out;
}

QString VCard::unescape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            out.append(next == QLatin1Char('n') || next == QLatin1Char('N')
                           ? QChar(QLatin1Char('\n'))
                           : next);
        } else if (c == QLatin1Char('\r') && i + 1 < value.size() &&
                   value.at(i + 1) == QLatin1Char('\n')) {
            continue; // a line break that came in through quoted-printable
        } else {
            out.append(c);
        }
    }
    return out;
}

QStringList VCard::components(const QString& value)
{
    QStringList parts;
    QString current;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            current.append(c).append(value.at(++i));
        } else if (c == QLatin1Char(';')) {
            parts.append(unescape(current));
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(unescape(current));
    return parts;
}

QString VCard::joinComponents(const QStringList& parts)
{
    QStringList escaped;
    for (const QString& p : parts)
        escaped.append(escape(p));
    return escaped.join(QLatin1Char(';'));
}

int VCard::indexOf(const QString& name, int from) const
{
    for (int i = from; i < m_lines.size(); ++i)
        if (m_lines.at(i).name == name)
            return i;
    return -1;
}

QString VCard::text(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? QString() : unescape(m_lines.at(i).value);
}

void VCard::setText(const QString& name, const QString& text)
{
    ++m_revision;
    const int i = indexOf(name);
    if (text.isEmpty()) {
        if (i >= 0)
            m_lines.removeAt(i);
        return;
    }
    if (i >= 0) {
        if (unescape(m_lines.at(i).value) != text)
            setValue(i, escape(text));
        return;
    }
    VCardLine line;
    line.name = name;
    line.value =
        name == QLatin1String("VERSION") || name == QLatin1String("PRODID") ? text : escape(text);
    m_lines.append(line);
}

void VCard::setValue(int i, const QString& escapedValue)
{
    ++m_revision;
    VCardLine& line = m_lines[i];
    if (line.value == escapedValue && !line.raw.isEmpty())
        return;
    line.value = escapedValue;
    line.raw.clear();
}

QByteArray VCard::serializeLine(const VCardLine& line, const QString& version)
{
    if (!line.raw.isEmpty())
        return line.raw;
    VCardLine out = line;
    // Quoted-printable was undone on reading and is chosen anew below; a
    // base64 value is kept encoded, so its parameter must stay with it.
    const QString encoding = out.param(QStringLiteral("ENCODING"));
    if (encoding.compare(QLatin1String("b"), Qt::CaseInsensitive) != 0 &&
        encoding.compare(QLatin1String("BASE64"), Qt::CaseInsensitive) != 0)
        out.removeParam(QStringLiteral("ENCODING"));
    out.removeParam(QStringLiteral("CHARSET"));
    const bool v21 = version == QLatin1String("2.1");
    // vCard 2.1 has no escaped line breaks; it carries real ones in quoted-printable.
    QByteArray value = (v21 ? toV21(out.value, isStructured(out.name)) : out.value).toUtf8();
    bool ascii = true;
    for (const char c : value)
        if (static_cast<unsigned char>(c) > 126 || c == '\n')
            ascii = false;
    if (v21 && !ascii) {
        out.params.append({QStringLiteral("CHARSET"), QStringLiteral("UTF-8")});
        out.params.append({QStringLiteral("ENCODING"), QStringLiteral("QUOTED-PRINTABLE")});
        value = encodeQuotedPrintable(value);
    }
    // Built by plain appends: the string builder's += reserves the exact size
    // each time, which grows a line of many parameters in quadratic time.
    QByteArray s;
    if (!out.group.isEmpty()) {
        s.append(out.group.toUtf8());
        s.append('.');
    }
    s.append(out.name.toUtf8());
    for (const VCardParam& p : std::as_const(out.params)) {
        // A quote inside a quoted value would end it early; there is no escape for one.
        const QByteArray v = QString(p.value).remove(QLatin1Char('"')).toUtf8();
        const bool quote = v.contains(':') || v.contains(';');
        s.append(';');
        s.append(p.name.toUtf8());
        s.append('=');
        if (quote)
            s.append('"');
        s.append(v);
        if (quote)
            s.append('"');
    }
    s.append(':');
    s.append(value);
    if (v21) {
        s.append("\r\n");
        return s;
    }
    // Fold at 75 octets without cutting a UTF-8 sequence.
    QByteArray folded;
    folded.reserve(s.size() + s.size() / 24 + 2);
    int lineLength = 0;
    for (int i = 0; i < s.size(); ++i) {
        const auto u = static_cast<unsigned char>(s.at(i));
        const bool continuationByte = (u & 0xC0) == 0x80;
        if (lineLength >= 74 && !continuationByte) {
            folded.append("\r\n ");
            lineLength = 1;
        }
        folded.append(s.at(i));
        ++lineLength;
    }
    folded.append("\r\n");
    return folded;
}

QByteArray VCard::serialize() const
{
    QByteArray out = m_begin.isEmpty() ? QByteArray("BEGIN:VCARD\r\n") : m_begin;
    if (!out.endsWith('\n'))
        out += "\r\n";
    for (const VCardLine& line : m_lines) {
        QByteArray l = serializeLine(line, m_version);
        if (!l.endsWith('\n'))
            l += "\r\n";
        out += l;
    }
    out += m_end.isEmpty() ? QByteArray("END:VCARD\r\n") : m_end;
    if (!out.endsWith('\n'))
        out += "\r\n";
    return out;
}

} // namespace outlook
