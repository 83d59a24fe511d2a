/*
 * Finds the alarms of events and tasks that come due and announces them, as missed when start()
 * runs or as due while running. A single-shot timer drives check(), which scans from the last
 * moment checked up to now and then rearms for the next alarm, waiting at most a minute. Each scan
 * walks the folders the source gives, reads each item's alarms through a cache keyed by file and
 * uid, and turns every alarm moment inside the window into a Reminder. The time last checked is
 * saved in the settings, so a restart can catch up on what fell between runs.
 */
#include "reminders/ReminderScheduler.h"

#include "core/Clock.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/TaskItem.h"
#include "reminders/RemindersLogging.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const char remindersSection[] = "Reminders";
const char lastRunKey[] = "LastRun";
// The last-run time is kept now and then, not at every check: after a crash
// the few minutes before it are shown once more rather than never.
constexpr qint64 lastRunEverySecs = 5 * 60;
constexpr int longestWaitMs = 60 * 1000;

QDateTime readLastRun()
{
    const QString text =
        ReadSetting(SettingKeys::App::Main, remindersSection, lastRunKey, QString());
    // Missing or unreadable text gives an invalid time, which start() treats as having no earlier
    // run.
    return QDateTime::fromString(text, Qt::ISODate);
}

bool inWindow(const QDateTime& t, const QDateTime& after, const QDateTime& upTo)
{
    // The window is open at its start and closed at its end, so consecutive windows that share a
    // boundary never report a moment twice.
    return t.isValid() && t > after && t <= upTo;
}

} // namespace

ReminderScheduler::ReminderScheduler(FolderSource folders, QObject* parent)
    : QObject(parent), m_folders(std::move(folders))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ReminderScheduler::check);
}

void ReminderScheduler::start()
{
    if (m_running)
        return;
    m_running = true;
    const QDateTime now = Clock::now();
    const QDateTime lastRun = readLastRun();
    // Catch-up reaches back no further than missedDays: if it were 7, a last run ten days ago
    // would scan only the last seven days. With no saved time, nothing counts as missed.
    const QDateTime from = lastRun.isValid() ? std::max(lastRun, now.addDays(-missedDays)) : now;
    const QList<Reminder> missedOnes = from < now ? dueBetween(from, now) : QList<Reminder>();
    m_checkedUpTo = now;
    // Saved at once rather than at the five-minute pace, so a second start soon after does not
    // report the same missed alarms.
    keepLastRun(now, true);
    if (!missedOnes.isEmpty())
        emit missed(missedOnes);
    arm();
}

void ReminderScheduler::stop()
{
    if (m_running)
        keepLastRun(Clock::now(), true);
    m_running = false;
    m_timer.stop();
    // The cache is dropped, so a later start() rereads every alarm.
    m_alarms.clear();
}

void ReminderScheduler::check()
{
    if (!m_running)
        return;
    const QDateTime now = Clock::now();
    // A clock put forward by days must not bring up a week of old alarms
    // at once beyond what start-up would; one put back waits to catch up.
    const QDateTime from = std::max(m_checkedUpTo, now.addDays(-missedDays));
    if (from < now) {
        const QList<Reminder> dueOnes = dueBetween(from, now);
        m_checkedUpTo = now;
        keepLastRun(now, false);
        if (!dueOnes.isEmpty())
            emit due(dueOnes);
    }
    // A slot connected to due may have called stop(), so the timer is rearmed only if the
    // scheduler is still running.
    if (m_running)
        arm();
}

void ReminderScheduler::itemsChanged()
{
    m_alarms.clear();
    if (m_running)
        arm();
}

QList<Reminder> ReminderScheduler::dueBetween(const QDateTime& after, const QDateTime& upTo)
{
    // One reminder for each alarm: the latest of its moments.
    QList<Reminder> result;
    for (const Reminder& r : collect(after, upTo)) {
        const auto same = std::find_if(result.begin(), result.end(),
                                       [&](const Reminder& o) { return o.sameAlarm(r); });
        // A recurring event can put several moments of one alarm in a long window; only the latest
        // is kept, so catch-up shows each alarm once.
        if (same == result.end())
            result.append(r);
        else if (r.fires > same->fires)
            *same = r;
    }
    std::sort(result.begin(), result.end(),
              [](const Reminder& a, const Reminder& b) { return a.fires < b.fires; });
    return result;
}

QDateTime ReminderScheduler::nextDue()
{
    const QDateTime now = Clock::now();
    QDateTime next;
    // Looks one day ahead; with no alarm in that time, arm() falls back to its one-minute wait.
    for (const Reminder& r : collect(now, now.addDays(1)))
        if (!next.isValid() || r.fires < next)
            next = r.fires;
    return next;
}

void ReminderScheduler::arm()
{
    const QDateTime next = nextDue();
    qint64 wait = next.isValid() ? Clock::now().msecsTo(next) : longestWaitMs;
    // A moment already past gives a wait of 0, and a far one is cut to a minute so clock changes
    // and edits are noticed: an alarm 5 minutes off still waits 60000 ms.
    wait = std::clamp<qint64>(wait, 0, longestWaitMs);
    m_timer.start(int(wait));
}

void ReminderScheduler::keepLastRun(const QDateTime& now, bool always)
{
    // Skips the write when the last one is under five minutes old and not in the future: written
    // at 10:00, a check at 10:03 skips and one at 10:05 writes. A clock put back behind the last
    // write forces a write.
    if (!always && m_lastRunWritten.isValid() && m_lastRunWritten.secsTo(now) < lastRunEverySecs &&
        m_lastRunWritten <= now)
        return;
    if (WriteSetting(SettingKeys::App::Main, remindersSection, lastRunKey,
                     now.toUTC().toString(Qt::ISODate)))
        m_lastRunWritten = now;
    else
        qCWarning(lcReminders) << "Could not keep the time reminders were last checked";
}

QList<Reminder> ReminderScheduler::collect(const QDateTime& after, const QDateTime& upTo)
{
    QList<Reminder> found;
    for (outlook::Folder* folder : m_folders()) {
        if (!folder)
            continue;
        try {
            // Only items with an alarm can remind; the store index knows them.
            for (const std::shared_ptr<outlook::Item>& item : folder->itemsWithAlarms())
                collectItem(item, folder, after, upTo, found);
        } catch (const outlook::OutlookError& e) {
            qCWarning(lcReminders) << "Reminders skip" << folder->path() << ":" << e.message();
        }
    }
    return found;
}

void ReminderScheduler::collectItem(const std::shared_ptr<outlook::Item>& item,
                                    outlook::Folder* folder, const QDateTime& after,
                                    const QDateTime& upTo, QList<Reminder>& into)
{
    const auto* event = dynamic_cast<const outlook::AppointmentItem*>(item.get());
    const auto* task = dynamic_cast<const outlook::TaskItem*>(item.get());
    // Only events and tasks stored in a file can remind, since the alarm cache is keyed by the
    // file.
    if ((!event && !task) || item->fileName().isEmpty())
        return;
    const QList<outlook::Alarm>& alarms = alarmsOf(*item);
    if (alarms.isEmpty())
        return;
    // A finished task reminds nobody.
    if (task && task->status() == 2)
        return;

    Reminder base;
    base.folder = folder;
    base.itemKey = item->itemKey();
    base.kind = item->kind();
    base.subject = item->subject();
    QDateTime start, end;
    if (event) {
        start = event->start();
        end = event->end();
        base.location = event->location();
        base.allDay = event->allDayEvent();
    } else {
        start = task->startDateAsWritten();
        const QDateTime dueDate = task->dueDate();
        // The task's no-date marker becomes an invalid time, which leaves length at 0 and makes
        // occurs fall back to the start.
        end = dueDate == outlook::TaskItem::noDate() ? QDateTime() : dueDate;
        base.allDay = task->allDay();
    }
    const qint64 length = start.isValid() && end.isValid() ? start.secsTo(end) : 0;

    for (const outlook::Alarm& alarm : alarms) {
        if (!alarm.remindsPerson())
            continue;
        const auto add = [&](const QDateTime& fires, const QDateTime& occurs) {
            if (!inWindow(fires, after, upTo))
                return;
            if (alarm.acknowledged.isValid() && alarm.acknowledged >= fires)
                return;
            Reminder r = base;
            r.alarm = alarm;
            r.fires = fires;
            r.occurs = occurs;
            into.append(r);
        };
        const bool fromEnd = alarm.anchor == outlook::Alarm::Anchor::End;
        // occurs is what the reminder shows: an event's start, or a task's due date when it has
        // one.
        const QDateTime occurs = event || !end.isValid() ? start : end;
        if (alarm.anchor == outlook::Alarm::Anchor::Absolute) {
            // An absolute alarm fires once at its own time, however the item recurs.
            add(alarm.at, occurs);
        } else if (event && event->recurs()) {
            // The occurrences whose alarm may fall in the window, with a
            // day to spare for daylight-saving changes.
            const qint64 shift = alarm.offsetSeconds + (fromEnd ? length : 0);
            // The window is moved back by the alarm's offset, plus the item's length for an end
            // anchor, so the occurrences found here map onto fire times inside after..upTo.
            const QDateTime from = after.addDays(-alarm.offsetDays - 1).addSecs(-shift);
            const QDateTime to = upTo.addDays(-alarm.offsetDays + 1).addSecs(-shift);
            for (const QDateTime& occurrence :
                 event->occurrences(from.toLocalTime(), to.toLocalTime()))
                add(alarm.fireTime(fromEnd ? occurrence.addSecs(length) : occurrence), occurrence);
        } else {
            add(alarm.fireTime(fromEnd ? end : start), occurs);
        }
    }
}

const QList<outlook::Alarm>& ReminderScheduler::alarmsOf(const outlook::Item& item)
{
    // The key pairs file path and uid, so items that share a file keep separate entries.
    const QString key = item.filePath() + QLatin1Char('\n') + item.uid();
    const QFileInfo info(item.filePath());
    const qint64 modified = info.lastModified().toMSecsSinceEpoch();
    const qint64 changed = info.metadataChangeTime().toMSecsSinceEpoch();
    const qint64 size = info.size();
    CachedAlarms& cached = m_alarms[key];
    // Alarms are reread only when the file's modification time, metadata change time or size
    // differs from what was cached.
    if (cached.modified != modified || cached.changed != changed || cached.size != size) {
        cached.modified = modified;
        cached.changed = changed;
        cached.size = size;
        try {
            cached.alarms = outlook::readAlarms(item);
        } catch (const outlook::OutlookError& e) {
            // A failed read caches an empty list, so the item is not tried again until its file
            // changes.
            cached.alarms.clear();
            qCWarning(lcReminders) << "Reminders skip" << item.filePath() << ":" << e.message();
        }
    }
    // The reference points into m_alarms and must be used before the cache next changes.
    return cached.alarms;
}
