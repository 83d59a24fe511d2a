// What every command writes: text out in UTF-8, complaints, escaping, and
// the lines of the planner listings. Kept apart from the commands, since the
// quick listings use it without them.

#include "calendar/PairedList.h"
#include "cli/Command.h"
#include "cli/Listings.h"

#include <cstdio>

namespace cli {

void print(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void complain(const QString& text)
{
    const QByteArray bytes =
        (QStringLiteral("kestrova-tool: ") + text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

QString escaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            result += QStringLiteral("\\\\");
            break;
        case u'\t':
            result += QStringLiteral("\\t");
            break;
        case u'\n':
            result += QStringLiteral("\\n");
            break;
        case u'\r':
            result += QStringLiteral("\\r");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString unescaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (text.at(i) != QLatin1Char('\\') || !QStringLiteral("tnr\\").contains(next)) {
            result += text.at(i);
            continue;
        }
        ++i;
        result += next == QLatin1Char('t')   ? QLatin1Char('\t')
                  : next == QLatin1Char('n') ? QLatin1Char('\n')
                  : next == QLatin1Char('r') ? QLatin1Char('\r')
                                             : QLatin1Char('\\');
    }
    return result;
}

namespace {

// A line at a time: a long listing is never held twice over as one text.
void printLine(const QString& line)
{
    print(line);
    std::fputc('\n', stdout);
}

} // namespace

void printCalendar(const PairedList& list)
{
    for (const PairedList::Row& row : list.rows())
        printLine(escaped(row.line));
}

void printTasks(const PairedList& list)
{
    for (const PairedList::Row& row : list.rows()) {
        // The tab after the importance is the line's own; the subject's are escaped.
        const int tab = int(row.line.indexOf(QLatin1Char('\t')));
        printLine(row.line.left(tab + 1) + escaped(row.line.mid(tab + 1)));
    }
}

} // namespace cli
