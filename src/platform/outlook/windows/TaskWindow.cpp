#include "platform/outlook/windows/TaskWindow.h"

#include "core/Clock.h"
#include "platform/outlook/TaskItem.h"
#include "platform/outlook/windows/ItemLabels.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

TaskWindow::TaskWindow(std::shared_ptr<outlook::TaskItem> task, QWidget* parent)
    : ItemWindow(task, parent), m_task(std::move(task))
{
    setObjectName(QStringLiteral("TaskWindow"));
    m_subject = new QLineEdit;
    m_subject->setObjectName(QStringLiteral("Subject"));
    m_due = new QDateEdit;
    m_due->setObjectName(QStringLiteral("DueDate"));
    m_due->setCalendarPopup(true);
    m_due->setDisplayFormat(ItemLabels::dateFormat());
    m_noDue = new QCheckBox(tr("&None"));
    m_noDue->setObjectName(QStringLiteral("NoDueDate"));
    connect(m_noDue, &QCheckBox::toggled, m_due, &QWidget::setDisabled);
    m_status = new QComboBox;
    m_status->setObjectName(QStringLiteral("Status"));
    m_status->addItems(ItemLabels::statuses());
    m_importance = new QComboBox;
    m_importance->setObjectName(QStringLiteral("Importance"));
    m_importance->addItems(ItemLabels::importances());
    m_body = new QPlainTextEdit;
    m_body->setObjectName(QStringLiteral("Body"));

    auto* due = new QHBoxLayout;
    due->addWidget(m_due);
    due->addWidget(m_noDue);
    due->addStretch();
    auto* form = new QFormLayout;
    form->addRow(tr("S&ubject:"), m_subject);
    form->addRow(tr("&Due date:"), due);
    form->addRow(tr("S&tatus:"), m_status);
    form->addRow(tr("&Importance:"), m_importance);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(form);
    layout->addWidget(m_body, 1);
    setCentralWidget(central);

    m_markComplete =
        new QAction(QIcon::fromTheme(QStringLiteral("task-complete")), tr("&Mark Complete"), this);
    m_markComplete->setObjectName(QStringLiteral("MarkComplete"));
    m_markComplete->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    connect(m_markComplete, &QAction::triggered, this, [this] { markComplete(); });
    toolBar()->insertAction(deleteAction(), m_markComplete);
    itemMenu()->insertAction(deleteAction(), m_markComplete);

    watch(m_subject);
    watch(m_due);
    watch(m_noDue);
    watch(m_status);
    watch(m_importance);
    watch(m_body);
    loadFields();
    resize(560, 420);
}

bool TaskWindow::markComplete()
{
    m_status->setCurrentIndex(2);
    return save();
}

void TaskWindow::load()
{
    m_subject->setText(m_task->subject());
    const QDateTime due = m_task->dueDate();
    const bool none = !due.isValid() || due.date() == outlook::TaskItem::noDate().date();
    m_due->setDate(none ? Clock::today() : due.date());
    m_noDue->setChecked(none);
    m_due->setDisabled(none);
    m_status->setCurrentIndex(m_task->status());
    m_importance->setCurrentIndex(m_task->importance());
    m_body->setPlainText(m_task->body());
    m_markComplete->setEnabled(m_task->status() != 2);

    m_loadedSubject = m_subject->text();
    m_loadedBody = m_body->toPlainText();
    m_loadedDue = none ? QDate() : m_due->date();
    m_loadedStatus = m_status->currentIndex();
    m_loadedImportance = m_importance->currentIndex();
}

void TaskWindow::apply()
{
    if (m_subject->text() != m_loadedSubject)
        m_task->setSubject(m_subject->text());
    const QDate due = m_noDue->isChecked() ? QDate() : m_due->date();
    if (due != m_loadedDue)
        m_task->setDueDate(due.isValid() ? QDateTime(due, QTime(0, 0)) : QDateTime());
    if (m_status->currentIndex() != m_loadedStatus)
        m_task->setStatus(m_status->currentIndex());
    if (m_importance->currentIndex() != m_loadedImportance)
        m_task->setImportance(m_importance->currentIndex());
    if (m_body->toPlainText() != m_loadedBody)
        m_task->setBody(m_body->toPlainText());
}

void TaskWindow::replaceItem(const std::shared_ptr<outlook::Item>& item)
{
    m_task = std::static_pointer_cast<outlook::TaskItem>(item);
    ItemWindow::replaceItem(item);
}
