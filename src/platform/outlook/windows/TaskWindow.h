#pragma once

#include "platform/outlook/windows/ItemWindow.h"

#include <QDate>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
namespace outlook {
class TaskItem;
} // namespace outlook

// A task's window: Subject, DueDate with NoDueDate ("None"), Status,
// Importance and Body (objectNames), and MarkComplete (Ctrl+K), which sets
// the status to complete and saves.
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
    std::shared_ptr<outlook::TaskItem> m_task;
    QLineEdit* m_subject;
    QDateEdit* m_due;
    QCheckBox* m_noDue;
    QComboBox* m_status;
    QComboBox* m_importance;
    QPlainTextEdit* m_body;
    QAction* m_markComplete;

    QString m_loadedSubject, m_loadedBody;
    QDate m_loadedDue; // null for none
    int m_loadedStatus = 0, m_loadedImportance = 1;
};
