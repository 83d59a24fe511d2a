#pragma once

#include "platform/outlook/Item.h"
#include "platform/outlook/VCard.h"

#include <QDateTime>
#include <memory>

namespace outlook {

// An item kept as an iCalendar file with one VTODO, VEVENT or VJOURNAL. Values
// are read with KCalendarCore (time zones included); a save changes only the
// lines of the properties that were set, so everything else in the file, down
// to parameters and alarms, stays as it was.
class CalendarItem : public Item
{
public:
    // Nothing when data holds no well-formed calendar with one of the three components.
    static std::shared_ptr<CalendarItem> fromData(Folder* folder, const QByteArray& data);
    static std::shared_ptr<CalendarItem> create(Folder* folder, ItemKind kind, const QString& uid);

    QString subject() const override { return m_summary; }
    void setSubject(const QString& subject) override;
    QString body() const override { return m_description; }
    void setBody(const QString& body) override;

protected:
    CalendarItem(ItemKind kind, Folder* folder, const QString& uid, QList<VCardLine> lines);
    QByteArray serialize() const override;
    QString fileExtension() const override { return QStringLiteral("ics"); }

    // The first line called name in the item's own component (not in an alarm).
    int find(const QString& name) const;
    void setText(const QString& name, const QString& text);
    void setRawValue(const QString& name, const QString& value, const QList<VCardParam>& params);
    void remove(const QString& name);
    static QString utc(const QDateTime& time);
    // Reads the values again after lines changed; false when the text is not
    // a calendar KCalendarCore can read (the values keep their last state).
    bool reload();

    QString m_summary, m_description, m_location, m_status, m_ownStatus;
    QDateTime m_start, m_end, m_due;
    bool m_hasDue = false;
    int m_priority = 0;

private:
    int componentEnd() const;
    // Removes every line called name after the first from the item's own
    // component; true when there were any.
    bool dropRepeats(const QString& name);
    QList<VCardLine> m_lines;
    int m_begin = -1; // index of the component's BEGIN line
};

} // namespace outlook
