/*
 * Reads and writes the linked-file list through one cursor, `at`, that moves across the text.
 * `decode` reads the count with `threeDigitsAt`, then reads each description and location with
 * `readField`. `readField` turns a character length into UTF-16 units with `unitsOf`, and any
 * failure makes the whole result nullopt. `encode` sorts, then writes each length from
 * `characterCount`, so the lengths written and the lengths read agree. Both paths sort with
 * `lessThan`.
 */
#include "notes/LinkedFilesCodec.h"

#include <algorithm>

namespace LinkedFilesCodec {

namespace {

// Three ASCII digits at `at`, or -1. QChar::isDigit would also take other
// scripts' digits, which no writer of the list ever put there.
int threeDigitsAt(QStringView text, qsizetype at)
{
    // Rejects a start before the text or one with fewer than three units left: at 4 in a text of 6
    // units fails.
    if (at < 0 || at + 3 > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = at; i < at + 3; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        // Builds the value left to right, so "042" gives 0, then 4, then 42.
        value = value * 10 + (c - u'0');
    }
    return value;
}

// UTF-16 units taken by the first `characters` characters from `at`, or -1
// when the text has fewer.
qsizetype unitsOf(QStringView text, qsizetype at, int characters)
{
    qsizetype pos = at;
    for (; characters > 0; --characters) {
        if (pos >= text.size())
            return -1;
        // A high surrogate followed by a low one is one character of two units. A lone surrogate
        // is one unit, as `characterCount` counts it, so a length written by `encode` reads back
        // over the same units.
        const bool pair =
            text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate();
        pos += pair ? 2 : 1;
    }
    return pos - at;
}

// A length-prefixed text at `at`; moves `at` past it. False when malformed.
bool readField(QStringView text, qsizetype& at, QString& out)
{
    const int length = threeDigitsAt(text, at);
    if (length < 0)
        return false;
    at += 3;
    const qsizetype units = unitsOf(text, at, length);
    if (units < 0)
        return false;
    out = text.mid(at, units).toString();
    at += units;
    return true;
}

QString threeDigits(int value)
{
    // Pads to three digits, so 7 gives "007". `encode` checks `MaxEntries` and `MaxLength` first,
    // so no value above 999 reaches here.
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

} // namespace

int characterCount(QStringView text)
{
    int characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++characters) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return characters;
}

bool lessThan(const LinkedFile& a, const LinkedFile& b)
{
    // Letter case is ignored first: "plan" and "Plan" tie there, and then the exact comparison
    // puts "Plan" first, since 'P' sorts before 'p'.
    if (const int byCase = a.description.compare(b.description, Qt::CaseInsensitive))
        return byCase < 0;
    if (const int exact = a.description.compare(b.description))
        return exact < 0;
    return a.location < b.location;
}

void sort(QList<LinkedFile>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), lessThan);
}

std::optional<QList<LinkedFile>> decode(const QString& list)
{
    QList<LinkedFile> entries;
    if (list.isEmpty())
        return entries;
    const QStringView text(list);
    const int count = threeDigitsAt(text, 0);
    if (count < 0)
        return std::nullopt;
    qsizetype at = 3;
    for (int i = 0; i < count; ++i) {
        LinkedFile entry;
        if (!readField(text, at, entry.description) || !readField(text, at, entry.location))
            return std::nullopt;
        entries.append(entry);
    }
    sort(entries);
    return entries;
}

// Taken by value, so the sort inside leaves the caller's list in its own order.
std::optional<QString> encode(QList<LinkedFile> entries)
{
    if (entries.isEmpty())
        return QString();
    if (entries.size() > MaxEntries)
        return std::nullopt;
    sort(entries);
    QString list = threeDigits(int(entries.size()));
    for (const LinkedFile& entry : std::as_const(entries)) {
        const int descriptionLength = characterCount(entry.description);
        const int locationLength = characterCount(entry.location);
        if (descriptionLength > MaxLength || locationLength > MaxLength)
            return std::nullopt;
        list += threeDigits(descriptionLength) + entry.description + threeDigits(locationLength) +
                entry.location;
    }
    return list;
}

} // namespace LinkedFilesCodec
