/*
 * Implements the answer descriptions and the value types a record is made of. Currency converts
 * between a signed count of ten-thousandths and fixed-point text, working in unsigned magnitudes
 * both ways. Record keeps its fields in a vector of variants numbered from 1; its getters fall
 * back to empty values and its setters grow the vector.
 */
#include "platform/records/RecordTypes.h"

#include <limits>

namespace records {

QString describe(Answer answer)
{
    switch (answer) {
    case Ok:
        return QStringLiteral("success");
    case NotFound:
        return QStringLiteral("no record qualifies");
    case BadArgument:
        return QStringLiteral("bad argument (field count or type, index, operation or mode)");
    case CannotWrite:
        return QStringLiteral("the file cannot be written (read-only or locked by another writer)");
    case NotRecordFile:
        return QStringLiteral("not a record file, or the file is damaged");
    case BadLayout:
        return QStringLiteral("malformed layout descriptor");
    case IoError:
        return QStringLiteral("the system refused to read or write the file");
    case NotOpen:
        return QStringLiteral("the file is not open");
    case BadPath:
        return QStringLiteral("the path names a folder or lies in a folder that does not exist");
    case AlreadyExists:
        return QStringLiteral("a file of that name already exists");
    case NoSuchFile:
        return QStringLiteral("no such file");
    }
    // Reached only for a number outside the enumeration, cast into Answer.
    return QStringLiteral("unknown answer %1").arg(static_cast<int>(answer));
}

QString Currency::toString() const
{
    // Work in unsigned so that the most negative amount has a magnitude too.
    const bool negative = tenThousandths < 0;
    const quint64 magnitude =
        negative ? 0 - static_cast<quint64>(tenThousandths) : static_cast<quint64>(tenThousandths);
    // 12345 gives "1.2345" and -5 gives "-0.0005": the remainder is padded to four digits.
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10000) +
           QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

std::optional<Currency> Currency::fromString(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // The magnitude of the most negative amount is one more than the largest
    // positive one, so accumulate in unsigned and check the bound at the end.
    quint64 magnitude = 0;
    int integerDigits = 0;
    const quint64 limit = static_cast<quint64>(std::numeric_limits<qint64>::max()) + 1;
    auto addDigit = [&](QChar c) {
        const quint64 digit = static_cast<quint64>(c.unicode() - u'0');
        // Rejects a digit that would carry the magnitude past 2^63, the magnitude of the most
        // negative amount.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
        return true;
    };
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        if (!addDigit(text[i]))
            return std::nullopt;
        ++integerDigits;
    }
    if (integerDigits == 0)
        return std::nullopt;
    int decimals = 0;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
            // A fifth decimal fails rather than rounding.
            if (++decimals > 4 || !addDigit(text[i]))
                return std::nullopt;
        }
        if (decimals == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    // Pads to four decimals: "-0.5" reads 0 and 5, then three zeros, giving -5000.
    for (; decimals < 4; ++decimals) {
        if (!addDigit(QLatin1Char('0')))
            return std::nullopt;
    }
    // 2^63 fits only as a negative: "-922337203685477.5808" is the lowest amount, and the same
    // digits without the sign fail.
    if (!negative && magnitude == limit)
        return std::nullopt;
    return Currency{negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude)};
}

bool Record::isText(int field) const
{
    // Both type tests reject out-of-range numbers, which lets text() and currency() fall back
    // without indexing out of bounds.
    return field >= 1 && field <= size() && std::holds_alternative<QString>(m_fields[field - 1]);
}

bool Record::isCurrency(int field) const
{
    return field >= 1 && field <= size() && std::holds_alternative<Currency>(m_fields[field - 1]);
}

QString Record::text(int field) const
{
    return isText(field) ? std::get<QString>(m_fields[field - 1]) : QString();
}

Currency Record::currency(int field) const
{
    return isCurrency(field) ? std::get<Currency>(m_fields[field - 1]) : Currency{};
}

Field* Record::slot(int field)
{
    // Numbers below 1 give no slot, so the setters ignore them.
    if (field < 1)
        return nullptr;
    // On an empty record, setCurrency(5, ...) leaves fields 1 to 4 as empty texts.
    if (field > size())
        m_fields.resize(field, QString());
    return &m_fields[field - 1];
}

void Record::setText(int field, const QString& value)
{
    if (Field* f = slot(field))
        *f = value;
}

void Record::setCurrency(int field, Currency value)
{
    if (Field* f = slot(field))
        *f = value;
}

} // namespace records
