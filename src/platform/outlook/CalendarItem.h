#pragma once

#include "platform/outlook/Item.h"
#include "platform/outlook/VCard.h"

#include <QDateTime>
#include <QHash>
#include <QSharedPointer>
#include <QTimeZone>
#include <memory>
#include <optional>

namespace KCalendarCore {
class Calendar;
class Incidence;
} // namespace KCalendarCore

namespace outlook {

struct ItemSummary;

// An item kept as a VTODO, VEVENT or VJOURNAL of an iCalendar file (with the
// moved occurrences that share its UID); a file holding several items gives
// each the calendar without the others' components. Values
// are read with KCalendarCore (time zones included); a save changes only the
// lines of the properties that were set, so everything else in the file, down
// to parameters and alarms, stays as it was.
class CalendarItem : public Item
{
public:
    // Nothing when data holds no well-formed calendar with one of the three components.
    static std::shared_ptr<CalendarItem> fromData(Folder* folder, const QByteArray& data);
    static std::shared_ptr<CalendarItem> create(Folder* folder, ItemKind kind, const QString& uid);
    // An item known from the store index: it answers the indexed values at
    // once and reads its file only when asked for anything else (its body,
    // its lines for a save, the occurrences of a series).
    static std::shared_ptr<CalendarItem> fromSummary(Folder* folder, const ItemSummary& known);
    // What the store index keeps of the item.
    ItemSummary summary() const;

    QString subject() const override { return m_summary; }
    void setSubject(const QString& subject) override;
    QString body() const override;
    void setBody(const QString& body) override;

    // Whether the item repeats (RRULE or RDATE).
    bool recurs() const;
    // The local start of each occurrence starting from from to to (both
    // included), in order: overrides (RECURRENCE-ID) in their moved place,
    // excluded dates left out. An item that does not repeat has its own start.
    QList<QDateTime> occurrences(const QDateTime& from, const QDateTime& to) const;

    // The first RRULE as the file writes it (without the name); empty when none.
    QString recurrenceRule() const;
    // Makes rule the item's only RRULE; an empty rule removes it.
    void setRecurrenceRule(const QString& rule);
    // Every EXDATE value as the moment it names (a day: its local midnight).
    QList<QDateTime> excludedDates() const;
    // Takes at out of the EXDATE lines, so the series has that occurrence
    // again; a line left without values goes, the others stay as written.
    void removeExcludedDate(const QDateTime& at);

    // Minutes before the start (a task with a due date: before it is due)
    // at which the item's first alarm rings; nothing when the item has no
    // alarm, or its first one rings at another kind of moment.
    std::optional<int> reminderMinutes() const;
    // Moves the first alarm's trigger, or adds a display alarm when the item
    // has none; nothing removes the item's alarms.
    void setReminderMinutes(std::optional<int> minutes);

    // Who organises the item and who takes part, as "Name <address>".
    QString organizer() const;
    QStringList attendees() const;

protected:
    CalendarItem(ItemKind kind, Folder* folder, const QString& uid, QList<VCardLine> lines);
    QByteArray serialize() const override;
    QByteArray partBytes() const override;
    QString fileExtension() const override { return QStringLiteral("ics"); }

    // The first line called name in the item's own component (not in an alarm).
    int find(const QString& name) const;
    void setText(const QString& name, const QString& text);
    void setRawValue(const QString& name, const QString& value, const QList<VCardParam>& params);
    void remove(const QString& name);
    static QString utc(const QDateTime& time);

    // How a date or date-time property writes its value: the program keeps
    // the form another calendar program chose (a day, UTC, floating local
    // time, or a TZID with its VTIMEZONE), so a moved event stays all-day or
    // stays at 10:00 in its own zone across daylight saving.
    struct MomentForm
    {
        enum Kind
        {
            Date,
            Utc,
            Floating,
            Zoned
        };
        Kind kind = Utc;
        QTimeZone zone; // Zoned only
        QList<VCardParam> params;
    };
    // The form of the first line called name; nothing when there is none.
    std::optional<MomentForm> formOf(const QString& name) const;
    // Whether a VTIMEZONE of the file carries this TZID.
    bool definesZone(const QString& tzid) const;
    // A moment as the form writes it; a Date form writes the local day.
    static QString formatMoment(const QDateTime& moment, const MomentForm& form);
    // moment in the wall time of form (the local time for Date and Floating).
    static QDateTime wallTime(const QDateTime& moment, const MomentForm& form);
    // A date form turned into a date-time one (UTC, as a new item has), for
    // an all-day item given a time of day.
    static MomentForm timed(const MomentForm& form);
    void setMoment(const QString& name, const QDateTime& moment, const MomentForm& form);
    // Moves every value of each line called name by days and then secs of
    // wall time, each value in its own form (zone of a UTC value: zone).
    void shiftValues(const QString& name, int days, qint64 secs, const QTimeZone& zone);
    // Moves the dates that name occurrences (EXDATE, RDATE, the rule's
    // UNTIL and a weekly rule's days) with a start moved from before to
    // after, so the series keeps the same occurrences and exclusions.
    void shiftRecurrence(const QDateTime& before, const QDateTime& after);
    // A timed form turned into a day form (VALUE=DATE, no TZID).
    static MomentForm dated(const MomentForm& form);
    // Writes properties into the moved occurrence of the series that began
    // at occurrence: its own component (the series' UID and a RECURRENCE-ID
    // in the form of the series' DTSTART), added after the series when
    // there is none yet. Lines of an existing one not named stay as written.
    void writeOverride(const QDateTime& occurrence, const QList<VCardLine>& properties);
    // The moved occurrence that began at occurrence, as KCalendarCore read it.
    QSharedPointer<KCalendarCore::Incidence> overrideAt(const QDateTime& occurrence) const;
    // Makes sure the calendar describes zone (a VTIMEZONE of its id).
    void addZone(const QTimeZone& zone);
    QSharedPointer<KCalendarCore::Incidence> incidence() const
    {
        ensureLoaded();
        return m_incidence;
    }
    // Reads the item's own part of its file when it was made from the index;
    // throws OutlookError (ChangedElsewhere) when the part is no longer there
    // as it was indexed.
    void ensureLoaded() const;
    // Reads the values again after lines changed; false when the text is not
    // a calendar KCalendarCore can read (the values keep their last state).
    bool reload();

    QString m_summary, m_description, m_location, m_status, m_ownStatus;
    QDateTime m_start, m_end, m_due;
    bool m_hasDue = false;
    int m_priority = 0;
    // False for an item made from the index until its file is read; the
    // flags stand in for what would otherwise be read from its lines.
    bool m_loaded = true;
    bool m_indexedRecurs = false;
    // A repeating item's calendar text as the index keeps it: enough to work
    // out its occurrences without reading the file.
    QByteArray m_indexedRecurrence;
    // Its occurrence starts between two moments, as the index worked them out.
    std::vector<qint64> m_indexedStarts;
    qint64 m_indexedStartsFrom = 0, m_indexedStartsTo = -1;
    bool m_startIsDate = false;
    bool m_hasDueLine = false;
    bool m_dueIsDate = false;

private:
    // Finds the item's own component in m_lines.
    void place();
    void load();
    int componentEnd() const;
    // Removes every line called name after the first from the item's own
    // component; true when there were any.
    bool dropRepeats(const QString& name);
    QByteArray lineEnd() const;
    QByteArray serializeLines(const QList<VCardLine>& lines) const;
    // The places in m_lines of the lines called name that belong to the
    // item's own component (not to one inside it, such as an alarm), in order.
    QList<int> ownLines(const QString& name) const;
    // The zone an EXDATE line's values are in: its TZID's, or the start's
    // when that TZID is no zone.
    QTimeZone exclusionZone(const VCardLine& line) const;
    // The lines KCalendarCore reads the item's values from.
    QList<VCardLine> linesToRead() const;
    // The calendar KCalendarCore reads from text, and in it the item's own
    // component (of its kind and UID, the series rather than a moved
    // occurrence); no component when there is none.
    std::pair<QSharedPointer<KCalendarCore::Calendar>, QSharedPointer<KCalendarCore::Incidence>>
    parse(const QByteArray& text) const;
    QList<VCardLine> m_lines;
    int m_begin = -1; // index of the component's BEGIN line
    // Kept from the last reload for occurrences: the calendar holds the
    // overrides beside the item's own component.
    QSharedPointer<KCalendarCore::Calendar> m_calendar;
    QSharedPointer<KCalendarCore::Incidence> m_incidence;
    QHash<QString, QTimeZone> m_zones; // DTSTART, DTEND, DUE as KCalendarCore read them
};

} // namespace outlook
