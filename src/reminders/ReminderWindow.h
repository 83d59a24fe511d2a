#pragma once

#include "reminders/Reminder.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class QTreeWidget;

// The program's own list of due reminders, for a desktop without a
// notification server and for the reminders missed while the program was
// closed. Closing it answers nothing: the reminders stay unacknowledged.
class ReminderWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ReminderWindow(QWidget* parent = nullptr);

    // Adds reminders to the list (one row for each alarm) and shows the window.
    void add(const QList<Reminder>& reminders);
    // Takes a reminder's row away; the window hides when none is left.
    void remove(const Reminder& reminder);
    QList<Reminder> reminders() const;
    // Selects the row of the reminder at index (tests, and the first row at start).
    void select(int index);

signals:
    // An answer for the selected reminder (ReminderAction's names).
    void answered(const Reminder& reminder, const QString& action);

private:
    void answer(const QString& action);
    void updateButtons();

    QTreeWidget* m_list;
    QPushButton* m_open;
    QComboBox* m_snoozeTime;
    QPushButton* m_snooze;
    QPushButton* m_dismiss;
    QPushButton* m_dismissAll;
    QList<Reminder> m_reminders; // in the rows' order
};
