#pragma once

#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/TaskItem.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// A store of its own with the usual folders, and quick ways to put tasks and
// events into it as files, the way the panes later find them.
class PlannerStore
{
public:
    explicit PlannerStore(QString root = QString())
        : m_root(root.isEmpty() ? m_dir.filePath(QStringLiteral("stores")) : std::move(root)),
          m_pim(std::make_unique<outlook::PimStore>(m_root))
    {
        m_pim->ensureDefaultStore();
    }

    QString root() const { return m_root; }
    outlook::PimStore& pim() { return *m_pim; }
    outlook::Folder* folder(const QString& name)
    {
        return m_pim->folders(QStringLiteral("Personal Folders"))->folders(name);
    }
    outlook::Items tasks() { return folder(QStringLiteral("Tasks"))->items(); }
    outlook::Items events() { return folder(QStringLiteral("Calendar"))->items(); }

    // A task: no due date when due is invalid; importance 0 low, 1 normal, 2 high.
    std::shared_ptr<outlook::TaskItem> addTask(const QString& subject, const QDate& due = QDate(),
                                               int importance = 1, int status = 0)
    {
        auto task = std::dynamic_pointer_cast<outlook::TaskItem>(
            folder(QStringLiteral("Tasks"))->createItem(outlook::ItemKind::Task));
        task->setSubject(subject);
        if (due.isValid())
            task->setDueDate(QDateTime(due, QTime(0, 0)));
        task->setImportance(importance);
        task->setStatus(status);
        task->save();
        return task;
    }

    std::shared_ptr<outlook::AppointmentItem> addEvent(const QString& subject,
                                                       const QDateTime& start)
    {
        auto event = std::dynamic_pointer_cast<outlook::AppointmentItem>(
            folder(QStringLiteral("Calendar"))->createItem(outlook::ItemKind::Appointment));
        event->setSubject(subject);
        event->setStart(start);
        event->setEnd(start.addSecs(3600));
        event->save();
        return event;
    }

private:
    QTemporaryDir m_dir;
    QString m_root;
    std::unique_ptr<outlook::PimStore> m_pim;
};
