#pragma once

#include "platform/outlook/windows/ItemWindow.h"

#include <QDate>
#include <QDateTime>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTimeEdit;
class RecurrenceBox;
class ReminderBox;
namespace outlook {
class TaskItem;
} // namespace outlook

// A task's window: Subject, StartDate with NoStartDate, DueDate with
// NoDueDate ("None") and DueTime with DueHasTime, Status, Importance,
// PercentComplete, CompletedDate, Recurrence, Reminder and Body
// (objectNames), and MarkComplete (Ctrl+K), which sets the status to
// complete and saves.
class TaskWindow final : public ItemWindow
{
    Q_OBJECT

public:
    explicit TaskWindow(std::shared_ptr<outlook::TaskItem> task, QWidget* parent = nullptr);

    bool markComplete();

protected:
    void load() override;
    void replaceItem(const std::shared_ptr<outlook::Item>& item) override;
    void apply() override;

private:
    void updateEnabled();

    std::shared_ptr<outlook::TaskItem> m_task;
    QLineEdit* m_subject;
    QDateEdit* m_start;
    QCheckBox* m_noStart;
    QDateEdit* m_due;
    QCheckBox* m_noDue;
    QTimeEdit* m_dueTime;
    QCheckBox* m_dueHasTime;
    QComboBox* m_status;
    QComboBox* m_importance;
    QSpinBox* m_percent;
    QDateEdit* m_completed;
    RecurrenceBox* m_recurrence;
    ReminderBox* m_reminder;
    QPlainTextEdit* m_body;
    QAction* m_markComplete;

    QString m_loadedSubject, m_loadedBody;
    QDate m_loadedStart; // null for none
    QDate m_loadedDue;   // null for none
    QTime m_loadedDueTime;
    bool m_loadedDueHasTime = false;
    int m_loadedStatus = 0, m_loadedImportance = 1, m_loadedPercent = 0;
    QDate m_loadedCompleted;
    std::optional<int> m_loadedReminder;
};
