/*
 * Builds a task's editing window and moves the task's fields between the item and the editors. The
 * constructor creates and lays out the editors and puts Mark Complete before the delete action. It
 * routes the check box and status changes to updateEnabled and hands each editor to watch() or
 * markModified(). load() fills the editors from m_task and records what they show in the m_loaded
 * members. apply() compares the editors with those records and calls the task's setters only for
 * fields that differ.
 */
#include "platform/outlook/windows/TaskWindow.h"

#include "core/Clock.h"
#include "platform/outlook/TaskItem.h"
#include "platform/outlook/windows/ItemLabels.h"
#include "platform/outlook/windows/RecurrenceBox.h"
#include "platform/outlook/windows/ReminderBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// All date editors share the calendar popup and the date format from ItemLabels.
QDateEdit* dateEditor(const QString& name)
{
    auto* edit = new QDateEdit;
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(ItemLabels::dateFormat());
    return edit;
}

// A form row of a field and the boxes beside it, the label pointing at the field.
QLabel* rowLabel(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TaskWindow::TaskWindow(std::shared_ptr<outlook::TaskItem> task, QWidget* parent)
    : ItemWindow(task, parent), m_task(std::move(task))
{
    setObjectName(QStringLiteral("TaskWindow"));
    m_subject = new QLineEdit;
    m_subject->setObjectName(QStringLiteral("Subject"));
    m_start = dateEditor(QStringLiteral("StartDate"));
    m_noStart = new QCheckBox(tr("N&o start date"));
    m_noStart->setObjectName(QStringLiteral("NoStartDate"));
    m_due = dateEditor(QStringLiteral("DueDate"));
    m_noDue = new QCheckBox(tr("&None"));
    m_noDue->setObjectName(QStringLiteral("NoDueDate"));
    m_dueHasTime = new QCheckBox(tr("At a set &hour"));
    m_dueHasTime->setObjectName(QStringLiteral("DueHasTime"));
    m_dueTime = new QTimeEdit;
    m_dueTime->setObjectName(QStringLiteral("DueTime"));
    m_status = new QComboBox;
    m_status->setObjectName(QStringLiteral("Status"));
    m_status->addItems(ItemLabels::statuses());
    m_importance = new QComboBox;
    m_importance->setObjectName(QStringLiteral("Importance"));
    m_importance->addItems(ItemLabels::importances());
    m_percent = new QSpinBox;
    m_percent->setObjectName(QStringLiteral("PercentComplete"));
    m_percent->setRange(0, 100);
    m_percent->setSuffix(QStringLiteral(" %"));
    m_completed = dateEditor(QStringLiteral("CompletedDate"));
    m_reminder = new ReminderBox;
    m_reminder->setObjectName(QStringLiteral("Reminder"));
    m_recurrence = new RecurrenceBox;
    m_recurrence->setObjectName(QStringLiteral("Recurrence"));
    m_body = new QPlainTextEdit;
    m_body->setObjectName(QStringLiteral("Body"));
    // Tab moves on to the next field instead of typing a tab character into the description.
    m_body->setTabChangesFocus(true);

    auto* start = new QHBoxLayout;
    start->addWidget(m_start);
    start->addWidget(m_noStart);
    start->addStretch();
    auto* due = new QHBoxLayout;
    due->addWidget(m_due);
    due->addWidget(m_noDue);
    due->addWidget(m_dueHasTime);
    due->addWidget(m_dueTime);
    due->addStretch();
    auto* form = new QFormLayout;
    form->addRow(tr("S&ubject:"), m_subject);
    form->addRow(rowLabel(tr("St&art date:"), m_start), start);
    form->addRow(rowLabel(tr("&Due date:"), m_due), due);
    form->addRow(tr("S&tatus:"), m_status);
    form->addRow(tr("&Importance:"), m_importance);
    form->addRow(tr("% Compl&ete:"), m_percent);
    form->addRow(tr("Completed on da&y:"), m_completed);
    // The label points at the box's focusField() rather than at the ReminderBox as a whole, so its
    // mnemonic lands in an editable field.
    form->addRow(rowLabel(tr("&Reminder:"), m_reminder->focusField()), m_reminder);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(form);
    layout->addWidget(m_recurrence);
    layout->addWidget(rowLabel(tr("Des&cription:"), m_body));
    layout->addWidget(m_body, 1);
    setCentralWidget(central);

    m_markComplete =
        new QAction(QIcon::fromTheme(QStringLiteral("task-complete")), tr("&Mark Complete"), this);
    m_markComplete->setObjectName(QStringLiteral("MarkComplete"));
    m_markComplete->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    connect(m_markComplete, &QAction::triggered, this, [this] { markComplete(); });
    // The same action sits just before the delete action, both on the toolbar and in the item
    // menu.
    toolBar()->insertAction(deleteAction(), m_markComplete);
    itemMenu()->insertAction(deleteAction(), m_markComplete);

    // These three toggles and the status decide which editors make sense; updateEnabled applies
    // that.
    for (QCheckBox* box : {m_noStart, m_noDue, m_dueHasTime})
        connect(box, &QCheckBox::toggled, this, &TaskWindow::updateEnabled);
    connect(m_status, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TaskWindow::updateEnabled);
    watch(m_subject);
    watch(m_start);
    watch(m_noStart);
    watch(m_due);
    watch(m_noDue);
    watch(m_dueHasTime);
    watch(m_dueTime);
    watch(m_status);
    watch(m_importance);
    watch(m_completed);
    watch(m_body);
    // Percent, recurrence and reminder are connected to markModified() directly instead of going
    // through watch().
    connect(m_percent, qOverload<int>(&QSpinBox::valueChanged), this, [this] { markModified(); });
    connect(m_recurrence, &RecurrenceBox::changed, this, [this] { markModified(); });
    connect(m_reminder, &ReminderBox::changed, this, [this] { markModified(); });
    loadFields();
    resize(600, 680);
}

// Each check box greys out the editor it replaces, and the due time needs both a due date and
// DueHasTime. The completion date is editable only at status index 2, the index markComplete sets.
void TaskWindow::updateEnabled()
{
    m_start->setDisabled(m_noStart->isChecked());
    m_due->setDisabled(m_noDue->isChecked());
    m_dueHasTime->setDisabled(m_noDue->isChecked());
    m_dueTime->setEnabled(!m_noDue->isChecked() && m_dueHasTime->isChecked());
    m_completed->setEnabled(m_status->currentIndex() == 2);
}

bool TaskWindow::markComplete()
{
    // Only the status is changed here; the result is whatever save() reports.
    m_status->setCurrentIndex(2);
    return save();
}

void TaskWindow::load()
{
    m_subject->setText(m_task->subject());
    // A missing start shows today in the disabled editor with NoStartDate checked; a present start
    // is taken in local time.
    const QDateTime start = m_task->startDateAsWritten();
    const QDate startDay = start.isValid() ? start.toLocalTime().date() : QDate();
    m_start->setDate(startDay.isValid() ? startDay : Clock::today());
    m_noStart->setChecked(!startDay.isValid());
    const QDateTime due = m_task->dueDate();
    // A due date on the day of TaskItem::noDate() counts as none, the same as an invalid one.
    const bool none = !due.isValid() || due.date() == outlook::TaskItem::noDate().date();
    const bool timed = !none && m_task->dueHasTime();
    m_due->setDate(none ? Clock::today() : due.date());
    m_noDue->setChecked(none);
    m_dueHasTime->setChecked(timed);
    // An untimed due date still shows 17:00, the hour offered once DueHasTime is checked.
    m_dueTime->setTime(timed ? due.time() : QTime(17, 0));
    m_status->setCurrentIndex(m_task->status());
    m_importance->setCurrentIndex(m_task->importance());
    m_percent->setValue(m_task->percentComplete());
    const QDateTime completed = m_task->completedDate();
    // A task without a completion date shows today here, while m_loadedCompleted stays null for
    // it.
    m_completed->setDate(completed.isValid() ? completed.date() : Clock::today());
    m_body->setPlainText(m_task->body());
    // A series counts from its start, or from its due date when it has none.
    const QDateTime anchor = startDay.isValid() ? QDateTime(startDay, QTime(0, 0))
                             : none             ? QDateTime(Clock::today(), QTime(0, 0))
                                                : due;
    m_recurrence->setRule(m_task->recurrenceRule(), anchor, m_task->excludedDates());
    m_reminder->setMinutes(m_task->reminderMinutes());
    // A task that is already complete cannot be marked complete again.
    m_markComplete->setEnabled(m_task->status() != 2);
    updateEnabled();

    // The m_loaded values are taken from the editors after loading, so that apply() can tell which
    // fields the person changed and write only those.
    m_loadedSubject = m_subject->text();
    m_loadedBody = m_body->toPlainText();
    m_loadedStart = startDay;
    // Null for none, the same null that apply() builds when NoDueDate is checked.
    m_loadedDue = none ? QDate() : m_due->date();
    m_loadedDueHasTime = timed;
    m_loadedDueTime = m_dueTime->time();
    m_loadedStatus = m_status->currentIndex();
    m_loadedImportance = m_importance->currentIndex();
    m_loadedPercent = m_percent->value();
    m_loadedCompleted = completed.isValid() ? m_completed->date() : QDate();
    m_loadedReminder = m_reminder->minutes();
}

void TaskWindow::apply()
{
    if (m_subject->text() != m_loadedSubject)
        m_task->setSubject(m_subject->text());
    const QDate start = m_noStart->isChecked() ? QDate() : m_start->date();
    if (start != m_loadedStart)
        m_task->setStartDate(start);
    const QDate due = m_noDue->isChecked() ? QDate() : m_due->date();
    const bool timed = due.isValid() && m_dueHasTime->isChecked();
    // No due date clears a date only if one was loaded. A timed due date is written whole when it
    // was untimed before or its day or hour moved. An untimed one first drops a loaded hour, then
    // rewrites the day at midnight if the day moved or an hour was dropped. For example, loaded 5
    // May 09:00 and now 5 May untimed: setDueWithoutTime, then setDueDate(5 May 00:00).
    if (!due.isValid()) {
        if (m_loadedDue.isValid())
            m_task->setDueDate(QDateTime());
    } else if (timed) {
        if (!m_loadedDueHasTime || due != m_loadedDue || m_dueTime->time() != m_loadedDueTime)
            m_task->setDueDateTime(QDateTime(due, m_dueTime->time()));
    } else {
        if (m_loadedDueHasTime)
            m_task->setDueWithoutTime();
        if (due != m_loadedDue || m_loadedDueHasTime)
            m_task->setDueDate(QDateTime(due, QTime(0, 0)));
    }
    if (m_importance->currentIndex() != m_loadedImportance)
        m_task->setImportance(m_importance->currentIndex());
    if (m_body->toPlainText() != m_loadedBody)
        m_task->setBody(m_body->toPlainText());
    // Only a changed rule is written. Its anchor is the start date, else the due date, else today.
    // The anchor takes the due hour when timed and midnight otherwise, and the second argument is
    // true when the due date has no hour.
    if (m_recurrence->ruleChanged()) {
        const QDate anchor = start.isValid() ? start : due.isValid() ? due : Clock::today();
        m_task->setRecurrenceRule(
            m_recurrence->rule(QDateTime(anchor, timed ? m_dueTime->time() : QTime(0, 0)), !timed));
    }
    // Dates the person restored in the recurrence box leave the task's excluded dates.
    for (const QDateTime& restored : m_recurrence->restoredDates())
        m_task->removeExcludedDate(restored);
    if (m_reminder->minutes() != m_loadedReminder)
        m_task->setReminderMinutes(m_reminder->minutes());
    // Completing a task sets its percentage and completion time; what the
    // person typed into them afterwards counts.
    if (m_status->currentIndex() != m_loadedStatus)
        m_task->setStatus(m_status->currentIndex());
    if (m_percent->value() != m_loadedPercent)
        m_task->setPercentComplete(m_percent->value());
    // Compares against what the editor showed at load (today for a task without a completion
    // date), so an untouched editor is not taken as a new date.
    const QDate shownCompleted = m_loadedCompleted.isValid() ? m_loadedCompleted : Clock::today();
    // Written only when the task is complete after setStatus. The hour of an earlier completion is
    // kept, noon otherwise: 3 March in the editor with no earlier date writes 3 March 12:00.
    if (m_status->currentIndex() == 2 && m_task->status() == 2 &&
        m_completed->date() != shownCompleted) {
        const QDateTime was = m_task->completedDate();
        m_task->setCompletedDate(
            QDateTime(m_completed->date(), was.isValid() ? was.time() : QTime(12, 0)));
    }
}

void TaskWindow::replaceItem(const std::shared_ptr<outlook::Item>& item)
{
    // static_pointer_cast does not check the type, so item must be a TaskItem.
    m_task = std::static_pointer_cast<outlook::TaskItem>(item);
    ItemWindow::replaceItem(item);
}
