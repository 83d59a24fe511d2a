#pragma once

#include "reminders/ReminderScheduler.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>

class DesktopNotifier;
class QWidget;
class ReminderWindow;

// Reminders while the program runs: the scheduler's due alarms go to the
// desktop's notifications (or to the program's reminder window when there
// is no notification server), the missed ones to the window, and each
// answer is carried out on the item.
class Reminders : public QObject
{
    Q_OBJECT
public:
    Reminders(ReminderScheduler::FolderSource folders, const QDBusConnection& bus, QWidget* owner);
    ~Reminders() override;

    // Once the store is open; later calls do nothing until stop().
    void start();
    // The store goes: notifications and the window's rows go with it.
    void stop();

    // Carries out an answer (ReminderAction's names) on the reminder's item;
    // false, after telling the person, when it could not be done.
    bool answer(const Reminder& reminder, const QString& action);

    ReminderScheduler& scheduler() { return m_scheduler; }
    DesktopNotifier& notifier() { return *m_notifier; }
    // The reminder window once something was shown in it, else nullptr.
    ReminderWindow* window() const;

private:
    void notify(const QList<Reminder>& reminders);
    void showInWindow(const QList<Reminder>& reminders);
    void tell(const QString& message);

    ReminderScheduler m_scheduler;
    DesktopNotifier* m_notifier;
    QWidget* m_owner;
    QPointer<ReminderWindow> m_window;
};
