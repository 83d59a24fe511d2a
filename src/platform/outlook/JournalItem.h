/*
 * Declares the journal-entry calendar item and its start accessors.
 */
#pragma once

#include "platform/outlook/CalendarItem.h"

namespace outlook {

// A VJOURNAL entry.
class JournalItem : public CalendarItem
{
public:
    QDateTime start() const { return m_start; }
    void setStart(const QDateTime& start);

private:
    // Only CalendarItem, a friend, reaches the private inherited constructors.
    friend class CalendarItem;
    using CalendarItem::CalendarItem;
};

} // namespace outlook
