/*
 * Keeps lines, entry ids and occurrences in step. add appends the id and the occurrence at the
 * same index and records that index in the row, so sort reorders only the rows.
 */
#include "calendar/PairedList.h"

#include <algorithm>

void PairedList::add(const QString& line, const QString& entryId, const QDateTime& occurrence)
{
    m_ids.append(entryId);
    m_occurrences.append(occurrence);
    // The row's id is the index just appended: the third add gets id 2. m_ids and m_occurrences
    // always have the same length.
    m_rows.push_back({line, int(m_ids.size()) - 1});
}

void PairedList::clear()
{
    m_rows.clear();
    m_ids.clear();
    m_occurrences.clear();
}

void PairedList::sort()
{
    // Folding each line once keeps a sort of tens of thousands of lines to
    // plain comparisons.
    std::vector<std::pair<QString, Row>> keyed;
    keyed.reserve(m_rows.size());
    for (Row& row : m_rows)
        keyed.emplace_back(row.line.toCaseFolded(), std::move(row));
    // The stable sort keeps equal folded lines, such as "Call" and "call", in the order they were
    // added.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        m_rows[i] = std::move(keyed[i].second);
}

QStringList PairedList::lines() const
{
    QStringList result;
    result.reserve(int(m_rows.size()));
    for (const Row& row : m_rows)
        result.append(row.line);
    return result;
}
