/*
 * Wires the scheduler to the two ways of showing reminders and carries out the answers on the
 * items. Due alarms go to the desktop notifier when it is available and to the window otherwise;
 * missed alarms, and any the notifier fails to show, go to the window, made on first need. Answers
 * from either come to answer(), which writes the acknowledgement or snooze into the item,
 * withdraws the notification and the row, and has the scheduler read the alarms afresh.
 */
#include "reminders/Reminders.h"

#include "core/Clock.h"
#include "core/MessageBox.h"
#include "platform/outlook/Alarms.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/Presenter.h"
#include "reminders/DesktopNotifier.h"
#include "reminders/ReminderWindow.h"
#include "reminders/RemindersLogging.h"

// The notifier is a child of this object and goes with it; the owner is also this object's parent.
Reminders::Reminders(ReminderScheduler::FolderSource folders, const QDBusConnection& bus,
                     QWidget* owner)
    : QObject(owner), m_scheduler(std::move(folders)), m_notifier(new DesktopNotifier(bus, this)),
      m_owner(owner)
{
    connect(&m_scheduler, &ReminderScheduler::due, this, &Reminders::notify);
    connect(&m_scheduler, &ReminderScheduler::missed, this, &Reminders::showInWindow);
    connect(m_notifier, &DesktopNotifier::answered, this,
            [this](const Reminder& r, const QString& action) { answer(r, action); });
    connect(m_notifier, &DesktopNotifier::failed, this,
            [this](const Reminder& r) { showInWindow({r}); });
}

Reminders::~Reminders() = default;

ReminderWindow* Reminders::window() const
{
    return m_window;
}

void Reminders::start()
{
    m_scheduler.start();
}

// The scheduler stops first so that nothing new arrives while the rest is cleared; the window
// hides by itself once its last row is gone.
void Reminders::stop()
{
    m_scheduler.stop();
    m_notifier->clear();
    if (m_window) {
        for (const Reminder& r : m_window->reminders())
            m_window->remove(r);
    }
}

void Reminders::notify(const QList<Reminder>& reminders)
{
    if (!m_notifier->available()) {
        showInWindow(reminders);
        return;
    }
    for (const Reminder& r : reminders)
        m_notifier->show(r);
}

void Reminders::showInWindow(const QList<Reminder>& reminders)
{
    // m_window is a QPointer: if the window is deleted it turns null and the next call makes a new
    // one under the same owner.
    if (!m_window) {
        m_window = new ReminderWindow(m_owner);
        connect(m_window, &ReminderWindow::answered, this,
                [this](const Reminder& r, const QString& action) { answer(r, action); });
    }
    m_window->add(reminders);
}

bool Reminders::answer(const Reminder& reminder, const QString& action)
{
    // Zero or less for anything that is not a snooze choice, so an unknown action fails here
    // without a message.
    const int minutes = ReminderAction::snoozeMinutes(action);
    const bool open = action == QLatin1String(ReminderAction::Open);
    const bool dismiss = action == QLatin1String(ReminderAction::Dismiss);
    // After stop() the reminder's folder may be gone with its store.
    if ((!open && !dismiss && minutes <= 0) || !m_scheduler.running())
        return false;
    try {
        const std::shared_ptr<outlook::Item> item =
            reminder.folder ? reminder.folder->findItem(reminder.itemKey) : nullptr;
        if (!item) {
            tell(QStringLiteral("The item of the reminder \"%1\" is no longer there.")
                     .arg(reminder.subject));
            return false;
        }
        // Opening acknowledges nothing: it returns before the withdraw below, so the reminder
        // stays where it was shown.
        if (open) {
            outlook::Presenter* presenter = outlook::Presenter::installed();
            if (!presenter) {
                qCWarning(lcReminders) << "No windows to open" << reminder.subject << "in";
                return false;
            }
            presenter->displayItem(item);
            return true;
        }
        // One moment serves as both the acknowledgement time and the start of a snooze: a choice
        // of 5 minutes snoozes until now plus 300 seconds.
        const QDateTime now = Clock::now();
        if (dismiss)
            outlook::acknowledgeAlarm(*item, reminder.alarm, now);
        else
            outlook::snoozeAlarm(*item, reminder.alarm, now, now.addSecs(minutes * 60));
    } catch (const outlook::OutlookError& e) {
        tell(QStringLiteral("The reminder \"%1\" could not be saved: %2")
                 .arg(reminder.subject, e.message()));
        return false;
    }
    // Reached only when the item was written, so a failed save leaves the notification and the row
    // in place.
    m_notifier->withdraw(reminder);
    if (m_window)
        m_window->remove(reminder);
    // The scheduler reads the changed item again, so a dismissed alarm is not told twice and a
    // snooze is aimed at.
    m_scheduler.itemsChanged();
    return true;
}

void Reminders::tell(const QString& message)
{
    ShowMessageBox(false, false, false, true, {}, QStringLiteral("Reminders"), message);
}
