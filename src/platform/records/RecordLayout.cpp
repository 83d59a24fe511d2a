/*
 * Turns a layout descriptor into per-field types and index key lengths, and answers questions
 * about fields and indexes by number. parse walks the descriptor once: a mark holds its key length
 * as pending, and the next field character takes it. m_types and m_keyLengths are only pushed
 * together, so they always have the same length, and every query method reads them at field number
 * minus one after a range check.
 */
#include "platform/records/RecordLayout.h"

#include <limits>

namespace records {

std::optional<Layout> Layout::parse(const QString& descriptor)
{
    Layout layout;
    layout.m_descriptor = descriptor;
    int pendingKeyLength = 0; // > 0 while an index mark waits for its field
    for (int i = 0; i < descriptor.size(); ++i) {
        const QChar c = descriptor[i];
        if (c == QLatin1Char('$') || c == QLatin1Char('@')) {
            if (layout.fieldCount() == MaxFields)
                return std::nullopt;
            layout.m_types.push_back(c == QLatin1Char('$') ? FieldType::Text : FieldType::Currency);
            // Unmarked fields get 0, which hasIndex and indexes read as not indexed; "x12$@" gives
            // key lengths 12 and 0.
            layout.m_keyLengths.push_back(pendingKeyLength);
            pendingKeyLength = 0;
        } else if (c == QLatin1Char('x') || c == QLatin1Char('X')) {
            if (pendingKeyLength > 0)
                return std::nullopt;
            qint64 length = 0;
            int digits = 0;
            while (i + 1 < descriptor.size() && descriptor[i + 1] >= QLatin1Char('0') &&
                   descriptor[i + 1] <= QLatin1Char('9')) {
                ++i;
                ++digits;
                length = length * 10 + (descriptor[i].unicode() - u'0');
                // Checked after every digit, so a long run of digits stops as soon as it passes
                // int instead of overflowing the accumulator.
                if (length > std::numeric_limits<int>::max())
                    return std::nullopt;
            }
            if (digits == 0 || length == 0)
                return std::nullopt;
            pendingKeyLength = static_cast<int>(length);
        } else {
            return std::nullopt;
        }
    }
    // A mark at the end has no field to take it, as in "$x5".
    if (pendingKeyLength > 0 || layout.m_types.empty())
        return std::nullopt;
    return layout;
}

FieldType Layout::fieldType(int field) const
{
    if (field < 1 || field > fieldCount())
        return FieldType::Text;
    return m_types[field - 1];
}

bool Layout::hasIndex(int index) const
{
    return index == 0 || (index >= 1 && index <= fieldCount() && m_keyLengths[index - 1] > 0);
}

int Layout::keyLength(int index) const
{
    if (index < 1 || !hasIndex(index) || m_types[index - 1] == FieldType::Currency)
        return 0;
    return m_keyLengths[index - 1];
}

std::vector<int> Layout::indexes() const
{
    std::vector<int> result;
    for (int field = 1; field <= fieldCount(); ++field) {
        if (m_keyLengths[field - 1] > 0)
            result.push_back(field);
    }
    return result;
}

} // namespace records
