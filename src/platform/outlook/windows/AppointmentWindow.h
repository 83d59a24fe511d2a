#pragma once

#include "platform/outlook/windows/ItemWindow.h"

#include <QDateTime>
#include <QTimeZone>
#include <optional>

namespace outlook {
class AppointmentItem;
} // namespace outlook
class QCheckBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class RecurrenceBox;
class ReminderBox;
class ZoneBox;

// An appointment's window: Subject, Location, AllDay, Start, End, TimeZone,
// Recurrence, Reminder, Body, and Organizer and Attendees read-only
// (objectNames). Start and end are shown in the event's own zone; moving
// the start moves the end with it, keeping the length; an end before the
// start is refused at Save. A window of one occurrence of a series edits
// that occurrence alone (subject, location, times, description).
class AppointmentWindow final : public ItemWindow
{
    Q_OBJECT

public:
    explicit AppointmentWindow(std::shared_ptr<outlook::AppointmentItem> appointment,
                               QWidget* parent = nullptr);

    // The window of the occurrence of a series that starts at occurrenceStart:
    // asks whether to open that occurrence or the whole series, as calendar
    // programs do; nullptr when the person cancels. An event that does not
    // repeat opens as itself.
    static ItemWindow* displayOccurrence(const std::shared_ptr<outlook::AppointmentItem>& item,
                                         const QDateTime& occurrenceStart);
    // The start of the occurrence this window edits; invalid for the series.
    QDateTime occurrenceStart() const { return m_occurrence; }

protected:
    void load() override;
    void replaceItem(const std::shared_ptr<outlook::Item>& item) override;
    void apply() override;
    bool validate() override;
    bool editsWholeItem() const override;

private:
    AppointmentWindow(std::shared_ptr<outlook::AppointmentItem> appointment,
                      const QDateTime& occurrence);
    void startMoved(const QDateTime& start);
    void allDayToggled(bool allDay);
    // The moments the fields show: the wall times in the zone shown, or the
    // local days of an all-day event (the end: the day after the last).
    QDateTime shownStart() const;
    QDateTime shownEnd() const;
    void showTimes(const QDateTime& start, const QDateTime& end, bool allDay);

    std::shared_ptr<outlook::AppointmentItem> m_appointment;
    QDateTime m_occurrence;
    QLineEdit* m_subject;
    QLineEdit* m_location;
    QCheckBox* m_allDay;
    QDateTimeEdit* m_start;
    QDateTimeEdit* m_end;
    ZoneBox* m_zone;
    RecurrenceBox* m_recurrence;
    ReminderBox* m_reminder;
    QLineEdit* m_organizer;
    QPlainTextEdit* m_attendees;
    QPlainTextEdit* m_body;

    QString m_loadedSubject, m_loadedLocation, m_loadedBody;
    QDateTime m_loadedStart, m_loadedEnd, m_shownStart;
    bool m_loadedAllDay = false;
    QByteArray m_loadedZone;
    std::optional<int> m_loadedReminder;
};
