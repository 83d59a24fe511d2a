#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// A sorted list of lines paired with an unsorted list of entry identifiers.
// Each line carries the index its identifier got when it was appended, so
// sorting the lines never separates a line from its item: ids() keeps the
// order of appending, rows() is in display order once sort() ran.
class PairedList
{
public:
    struct Row
    {
        QString line;
        int id = -1; // index into ids()
    };

    // occurrence: the start of the occurrence a line of a repeating event
    // stands for; invalid for every other line.
    void add(const QString& line, const QString& entryId, const QDateTime& occurrence = {});
    void clear();

    // Case-insensitive alphabetical order of the whole line; lines equal in
    // that order keep the order they were added in.
    void sort();

    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const std::vector<Row>& rows() const { return m_rows; }
    const QStringList& ids() const { return m_ids; }
    // The identifier of a row's item data; empty outside the list.
    QString entryIdOf(int id) const { return m_ids.value(id); }
    QDateTime occurrenceOf(int id) const { return m_occurrences.value(id); }
    QStringList lines() const;

private:
    std::vector<Row> m_rows;
    QStringList m_ids;
    QList<QDateTime> m_occurrences; // by id, as m_ids
};
