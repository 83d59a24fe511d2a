#pragma once

#include "reminders/Reminder.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>

namespace outlook {
class Folder;
class Item;
} // namespace outlook

// Finds the alarms of the events and tasks that come due and says so, with
// one timer aimed at the next one. The timer never waits longer than a
// minute, so that items other programs add, a changed clock and a new day
// are noticed without being told.
//
// An alarm is due once its moment has come and it was not acknowledged at or
// after that moment (RFC 9074); for a repeating event the latest due
// occurrence stands for the earlier ones, which one acknowledgement covers.
class ReminderScheduler : public QObject
{
    Q_OBJECT
public:
    // The folders to watch, asked afresh each time (the person may choose others).
    using FolderSource = std::function<QList<outlook::Folder*>()>;

    // How far back start-up looks for alarms missed while the program was closed.
    static constexpr int missedDays = 7;

    explicit ReminderScheduler(FolderSource folders, QObject* parent = nullptr);

    // Collects what went off since the program last ran (missed(), once,
    // all together) and aims the timer. A first run has missed nothing.
    void start();
    // The store goes away: no more checks until the next start().
    void stop();
    bool running() const { return m_running; }

    // Says what went off since the last check (due()) and aims the timer
    // again; the timer calls it, and so do tests that move the clock.
    void check();

    // The alarms that go off in (after, upTo], one for each alarm.
    QList<Reminder> dueBetween(const QDateTime& after, const QDateTime& upTo);
    // The first moment after now that an alarm goes off, within a day;
    // invalid when none does.
    QDateTime nextDue();
    // Items were written here (a reminder answered): read their alarms
    // afresh and aim the timer again, at a new snooze alarm for one.
    void itemsChanged();
    // How long the timer waits now, in milliseconds; -1 when it is stopped.
    int timerInterval() const { return m_timer.isActive() ? m_timer.interval() : -1; }

signals:
    void missed(const QList<Reminder>& reminders);
    void due(const QList<Reminder>& reminders);

private:
    // Every moment an alarm goes off in (after, upTo], earlier occurrences included.
    QList<Reminder> collect(const QDateTime& after, const QDateTime& upTo);
    void collectItem(const std::shared_ptr<outlook::Item>& item, outlook::Folder* folder,
                     const QDateTime& after, const QDateTime& upTo, QList<Reminder>& into);
    const QList<outlook::Alarm>& alarmsOf(const outlook::Item& item);
    void arm();
    void keepLastRun(const QDateTime& now, bool always);

    FolderSource m_folders;
    QTimer m_timer;
    bool m_running = false;
    QDateTime m_checkedUpTo;
    QDateTime m_lastRunWritten;
    struct CachedAlarms
    {
        qint64 modified = -1;
        qint64 changed = -1;
        qint64 size = -1;
        QList<outlook::Alarm> alarms;
    };
    // By file and UID: the alarms as last read, while the file stays the same.
    QHash<QString, CachedAlarms> m_alarms;
};
