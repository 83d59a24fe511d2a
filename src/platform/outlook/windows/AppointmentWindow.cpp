/*
 * Builds the edit window for a calendar appointment, either the whole item or a single occurrence
 * of a recurring series. load() copies the item's fields into the widgets and records what it
 * showed in the m_loaded members; apply() later writes back only what differs, or, for an
 * occurrence, writes one override through setOccurrence. Times are shown as wall times in the
 * event's zone, and all-day events show dates whose stored end is the midnight after the last day.
 * startMoved keeps the length when the start moves, while showTimes suspends that link whenever
 * the code itself sets both editors.
 */
#include "platform/outlook/windows/AppointmentWindow.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/windows/ItemLabels.h"
#include "platform/outlook/windows/RecurrenceBox.h"
#include "platform/outlook/windows/ReminderBox.h"
#include "platform/outlook/windows/ZoneBox.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// A new appointment starts at the next full hour.
QDateTime nextHour()
{
    // The current time is truncated to the hour and then moved on by an hour, so 14:25 gives 15:00
    // and 23:40 gives midnight of the next day.
    const QDateTime now = Clock::now();
    return QDateTime(now.date(), QTime(now.time().hour(), 0)).addSecs(3600);
}

// Editors are created without a parent; adding them to the form later gives them one.
QDateTimeEdit* timeEditor(const QString& name)
{
    auto* edit = new QDateTimeEdit;
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(ItemLabels::dateTimeFormat());
    return edit;
}

// A moment as wall time in zone (local time when zone is invalid), as a
// plain date and time for an editor.
QDateTime wall(const QDateTime& moment, const QTimeZone& zone)
{
    // Rebuilding from date and time drops the zone, so the editor shows the clock reading in that
    // zone: 15:00 UTC in a zone five hours behind shows 10:00 whatever the machine's own zone is.
    const QDateTime there = zone.isValid() ? moment.toTimeZone(zone) : moment.toLocalTime();
    return QDateTime(there.date(), there.time());
}

} // namespace

// Delegating with an invalid occurrence makes this a whole-item window. Passing windowFlags()
// keeps the flags a plain setParent would reset, so the window stays a separate top-level window.
AppointmentWindow::AppointmentWindow(std::shared_ptr<outlook::AppointmentItem> appointment,
                                     QWidget* parent)
    : AppointmentWindow(std::move(appointment), QDateTime())
{
    if (parent)
        setParent(parent, windowFlags());
}

// Base classes are initialized before members, so ItemWindow receives the pointer before
// m_appointment moves from it.
AppointmentWindow::AppointmentWindow(std::shared_ptr<outlook::AppointmentItem> appointment,
                                     const QDateTime& occurrence)
    : ItemWindow(appointment, nullptr), m_appointment(std::move(appointment)),
      m_occurrence(occurrence)
{
    setObjectName(QStringLiteral("AppointmentWindow"));
    m_subject = new QLineEdit;
    m_subject->setObjectName(QStringLiteral("Subject"));
    m_location = new QLineEdit;
    m_location->setObjectName(QStringLiteral("Location"));
    m_allDay = new QCheckBox(tr("All &day"));
    m_allDay->setObjectName(QStringLiteral("AllDay"));
    m_start = timeEditor(QStringLiteral("Start"));
    m_end = timeEditor(QStringLiteral("End"));
    m_zone = new ZoneBox;
    m_recurrence = new RecurrenceBox;
    m_recurrence->setObjectName(QStringLiteral("Recurrence"));
    m_reminder = new ReminderBox;
    m_reminder->setObjectName(QStringLiteral("Reminder"));
    m_organizer = new QLineEdit;
    m_organizer->setObjectName(QStringLiteral("Organizer"));
    m_organizer->setReadOnly(true);
    m_attendees = new QPlainTextEdit;
    m_attendees->setObjectName(QStringLiteral("Attendees"));
    m_attendees->setReadOnly(true);
    m_attendees->setMaximumHeight(60);
    // Tab moves focus out of the box instead of typing a tab character, the same as for the body
    // below.
    m_attendees->setTabChangesFocus(true);
    m_body = new QPlainTextEdit;
    m_body->setObjectName(QStringLiteral("Body"));
    m_body->setTabChangesFocus(true);

    auto* form = new QFormLayout;
    form->addRow(tr("S&ubject:"), m_subject);
    form->addRow(tr("&Location:"), m_location);
    form->addRow(QString(), m_allDay);
    form->addRow(tr("S&tart:"), m_start);
    form->addRow(tr("&End:"), m_end);
    form->addRow(tr("Time &zone:"), m_zone);
    // The reminder box is composite, so its label's mnemonic targets the inner field that should
    // take focus.
    auto* reminderLabel = new QLabel(tr("&Reminder:"));
    reminderLabel->setBuddy(m_reminder->focusField());
    form->addRow(reminderLabel, m_reminder);
    form->addRow(tr("&Organizer:"), m_organizer);
    form->addRow(tr("Atte&ndees:"), m_attendees);
    // The description sits below the form with stretch factor 1, so it takes the height left over
    // when the window grows.
    auto* bodyLabel = new QLabel(tr("Des&cription:"));
    bodyLabel->setBuddy(m_body);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(form);
    layout->addWidget(m_recurrence);
    layout->addWidget(bodyLabel);
    layout->addWidget(m_body, 1);
    setCentralWidget(central);

    // One occurrence has the series' day form, zone, rule and reminder.
    if (m_occurrence.isValid()) {
        for (QWidget* w : {static_cast<QWidget*>(m_allDay), static_cast<QWidget*>(m_zone),
                           static_cast<QWidget*>(m_recurrence), static_cast<QWidget*>(m_reminder)})
            w->setEnabled(false);
    }

    watch(m_subject);
    watch(m_location);
    watch(m_allDay);
    watch(m_start);
    watch(m_end);
    watch(m_zone);
    watch(m_body);
    // The recurrence and reminder boxes report edits through their own changed signals.
    connect(m_recurrence, &RecurrenceBox::changed, this, [this] { markModified(); });
    connect(m_reminder, &ReminderBox::changed, this, [this] { markModified(); });
    // Connected before loadFields, which is why showTimes clears m_shownStart while it sets both
    // editors: otherwise loading a start would shift the end it had just set.
    connect(m_start, &QDateTimeEdit::dateTimeChanged, this, &AppointmentWindow::startMoved);
    connect(m_allDay, &QCheckBox::toggled, this, &AppointmentWindow::allDayToggled);
    loadFields();
    resize(600, 640);
}

ItemWindow*
AppointmentWindow::displayOccurrence(const std::shared_ptr<outlook::AppointmentItem>& item,
                                     const QDateTime& occurrenceStart)
{
    // A non-recurring item, or a call without an occurrence start, skips the question.
    if (!item->recurs() || !occurrenceStart.isValid())
        return display(item);
    const QStringList choices{tr("Open This Occurrence"), tr("Open the Series"), tr("Cancel")};
    const int chosen = Dialogs::instance().choose(
        nullptr, tr("Open Recurring Item"),
        tr("\"%1\" is a recurring event. Do you want to open only this occurrence or the series?")
            .arg(item->subject()),
        choices, 2);
    // Index 1 is the series; any result other than 0, including Cancel, opens nothing.
    if (chosen == 1)
        return display(item);
    if (chosen != 0)
        return nullptr;
    // An occurrence window is reused only for the same item object and the same occurrence start;
    // a different pointer to equal data opens a second window.
    for (ItemWindow* open : openWindows()) {
        auto* w = qobject_cast<AppointmentWindow*>(open);
        if (w && w->m_appointment == item && w->m_occurrence == occurrenceStart) {
            w->show();
            w->raise();
            w->activateWindow();
            return w;
        }
    }
    auto* w = new AppointmentWindow(item, occurrenceStart);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

bool AppointmentWindow::editsWholeItem() const
{
    // An occurrence window edits an override of the series, not the whole item.
    return !m_occurrence.isValid();
}

void AppointmentWindow::startMoved(const QDateTime& start)
{
    // The end moves by as many seconds as the start did: moving 10:00 to 10:30 moves an end at
    // 11:00 to 11:30. While m_shownStart is invalid the new start is only recorded.
    if (m_shownStart.isValid())
        m_end->setDateTime(m_end->dateTime().addSecs(m_shownStart.secsTo(start)));
    m_shownStart = start;
}

void AppointmentWindow::showTimes(const QDateTime& start, const QDateTime& end, bool allDay)
{
    // Cleared first so that setting the start below does not drag the old end along; the display
    // format is set before the values so they are shown in it.
    m_shownStart = QDateTime();
    const QString format = allDay ? ItemLabels::dateFormat() : ItemLabels::dateTimeFormat();
    m_start->setDisplayFormat(format);
    m_end->setDisplayFormat(format);
    m_start->setDateTime(start);
    m_end->setDateTime(end);
    // Read back from the editor rather than taken from the argument, so later moves are measured
    // from what the editor actually holds.
    m_shownStart = m_start->dateTime();
}

void AppointmentWindow::allDayToggled(bool allDay)
{
    // Whole days are the same local days wherever the event is.
    m_zone->setEnabled(!allDay && !m_occurrence.isValid());
    // Example for switching on: start 3 March 10:00, end 5 March 00:00 gives days 3 to 4 March;
    // std::max keeps the last day from falling before the first.
    const QDate first = m_start->date();
    QDate last = m_end->date();
    if (allDay) {
        // An end at midnight closes the day before.
        if (m_end->time() == QTime(0, 0) && last > first)
            last = last.addDays(-1);
        showTimes(QDateTime(first, QTime(0, 0)), QDateTime(std::max(first, last), QTime(0, 0)),
                  true);
    } else {
        // Switching off gives 09:00 on the first day and 09:30 on the last, or 09:00 to 09:30 when
        // both are the same day, since that end would not be after the start.
        const QDateTime start(first, QTime(9, 0));
        showTimes(start,
                  QDateTime(last, QTime(9, 30)) > start ? QDateTime(last, QTime(9, 30))
                                                        : start.addSecs(30 * 60),
                  false);
    }
}

QDateTime AppointmentWindow::shownStart() const
{
    if (m_allDay->isChecked())
        return QDateTime(m_start->date(), QTime(0, 0));
    return QDateTime(m_start->date(), m_start->time(), m_zone->zone());
}

QDateTime AppointmentWindow::shownEnd() const
{
    // An editor showing 4 March as the last day gives an end of 5 March 00:00, the exclusive end
    // that load turns back into the last day.
    if (m_allDay->isChecked())
        return QDateTime(m_end->date().addDays(1), QTime(0, 0));
    return QDateTime(m_end->date(), m_end->time(), m_zone->zone());
}

void AppointmentWindow::load()
{
    const bool allDay = m_appointment->allDayEvent();
    const QTimeZone zone = allDay ? QTimeZone() : m_appointment->timeZone();
    // A new or timeless item shows the next full hour, and a missing end or one before the start
    // becomes start plus 30 minutes.
    QDateTime start = m_appointment->start().isValid() ? m_appointment->start() : nextHour();
    QDateTime end = m_appointment->end().isValid() && m_appointment->end() >= start
                        ? m_appointment->end()
                        : start.addSecs(30 * 60);
    QString subject = m_appointment->subject();
    QString location = m_appointment->location();
    QString body = m_appointment->body();
    if (m_occurrence.isValid()) {
        const outlook::AppointmentItem::Occurrence one = m_appointment->occurrence(m_occurrence);
        subject = one.subject;
        location = one.location;
        body = one.body;
        start = one.start;
        // An occurrence's end is clamped to its start, so an inverted occurrence shows zero length
        // instead of an end before its start.
        end = one.end >= one.start ? one.end : one.start;
    }
    m_subject->setText(subject);
    m_location->setText(location);
    m_allDay->setChecked(allDay);
    m_zone->setZone(zone);
    m_zone->setEnabled(!allDay && !m_occurrence.isValid());
    if (allDay) {
        // The stored end is exclusive, so 3 March 00:00 to 5 March 00:00 shows 3 to 4 March;
        // std::max keeps a zero-length all-day event on one day.
        const QDate last = end.toLocalTime().date().addDays(-1);
        const QDate first = start.toLocalTime().date();
        showTimes(QDateTime(first, QTime(0, 0)), QDateTime(std::max(first, last), QTime(0, 0)),
                  true);
    } else {
        showTimes(wall(start, zone), wall(end, zone), false);
    }
    m_body->setPlainText(body);
    // The recurrence box is seeded with the start's wall time in the event's zone, matching what
    // the start editor shows.
    m_recurrence->setRule(m_appointment->recurrenceRule(), wall(start, zone),
                          m_appointment->excludedDates());
    m_reminder->setMinutes(m_appointment->reminderMinutes());
    m_organizer->setText(m_appointment->organizer());
    m_attendees->setPlainText(m_appointment->attendees().join(QLatin1Char('\n')));

    // The loaded values are read back from the widgets, so apply compares like with like even if a
    // widget alters what it was given.
    m_loadedSubject = m_subject->text();
    m_loadedLocation = m_location->text();
    m_loadedBody = m_body->toPlainText();
    m_loadedAllDay = allDay;
    m_loadedZone = m_zone->zone().id();
    m_loadedReminder = m_reminder->minutes();
    // What the item holds, so that a new appointment gets the times it shows.
    m_loadedStart = m_occurrence.isValid() ? start : m_appointment->start();
    // For a new item the stored end is invalid, so apply sees end differing from m_loadedEnd and
    // always writes the shown end.
    m_loadedEnd = m_occurrence.isValid() ? end : m_appointment->end();
}

bool AppointmentWindow::validate()
{
    // Equal start and end pass, so a zero-length appointment can be saved.
    if (shownEnd() >= shownStart())
        return true;
    tell(tr("Saving"), tr("The end of an appointment cannot be before its start."));
    return false;
}

void AppointmentWindow::apply()
{
    const QDateTime start = shownStart();
    const QDateTime end = shownEnd();
    if (m_occurrence.isValid()) {
        // Nothing is written when the five occurrence fields are unchanged; otherwise all five are
        // written together as one override.
        if (m_subject->text() == m_loadedSubject && m_location->text() == m_loadedLocation &&
            m_body->toPlainText() == m_loadedBody && start == m_loadedStart && end == m_loadedEnd)
            return;
        m_appointment->setOccurrence(m_occurrence, {m_subject->text(), m_location->text(),
                                                    m_body->toPlainText(), start, end});
        return;
    }
    if (m_subject->text() != m_loadedSubject)
        m_appointment->setSubject(m_subject->text());
    if (m_location->text() != m_loadedLocation)
        m_appointment->setLocation(m_location->text());
    const bool allDay = m_allDay->isChecked();
    if (allDay != m_loadedAllDay)
        m_appointment->setAllDay(allDay);
    // The zone changes before the times move, so a series moves in its new
    // zone; a new event gets its zone once it has times to write in it.
    const bool zoneChanged = !allDay && m_zone->zone().id() != m_loadedZone;
    if (zoneChanged)
        m_appointment->setTimeZone(m_zone->zone());
    // Compared with the item's value as it stands after the day-form and zone calls above, not
    // with the loaded one.
    if (start != m_appointment->start())
        m_appointment->setStart(start);
    if (end != m_appointment->end() || end != m_loadedEnd)
        m_appointment->setEnd(end);
    if (zoneChanged)
        m_appointment->setTimeZone(m_zone->zone());
    if (m_body->toPlainText() != m_loadedBody)
        m_appointment->setBody(m_body->toPlainText());
    if (m_recurrence->ruleChanged())
        m_appointment->setRecurrenceRule(
            m_recurrence->rule(QDateTime(m_start->date(), m_start->time()), allDay));
    // Dates the person restored in the recurrence box are taken off the item's excluded dates.
    for (const QDateTime& restored : m_recurrence->restoredDates())
        m_appointment->removeExcludedDate(restored);
    // Both sides are optional, so switching the reminder between off and a number of minutes
    // counts as a change.
    if (m_reminder->minutes() != m_loadedReminder)
        m_appointment->setReminderMinutes(m_reminder->minutes());
}

void AppointmentWindow::replaceItem(const std::shared_ptr<outlook::Item>& item)
{
    // The typed pointer changes before the base call, so it and the base's item point at the same
    // new object throughout.
    m_appointment = std::static_pointer_cast<outlook::AppointmentItem>(item);
    ItemWindow::replaceItem(item);
}
