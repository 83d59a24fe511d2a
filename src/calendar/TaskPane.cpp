/*
 * Runs the task pane. The status box picks a TaskStatus code, and refresh refills the list through
 * TaskListing from the session's tasks folder. showListing puts a list built elsewhere in its
 * place and writes a text into the box in place of an entry. Menu items, tool buttons and the
 * list's keys reach commands that fetch the selected task again from the store by its entry id.
 * Failures are shown in a notice.
 */
#include "calendar/TaskPane.h"

#include "calendar/PairedListView.h"
#include "calendar/TaskListing.h"
#include "calendar/TaskStatus.h"
#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/MessageBox.h"
#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "core/Settings.h"
#include "frame/MainForm.h"
#include "platform/outlook/Application.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/TaskItem.h"
#include "platform/outlook/windows/SaveConflicts.h"
#include "session/OutlookSession.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>

namespace K = SettingKeys;

Q_LOGGING_CATEGORY(lcTaskPane, "kestrova.calendar.taskpane")

namespace {} // namespace

TaskPane::TaskPane(MainForm& form, OutlookSession& session, QObject* parent)
    : QObject(parent), m_form(form), m_c(form.controls()), m_session(session),
      m_view(std::make_unique<PairedListView>(form.controls().taskEntryList))
{
    // An editable box whose text the program alone sets: it shows a
    // contact's name in place of an entry during a contact listing.
    QComboBox* status = m_c.taskStatus;
    // The box is editable with a read-only line, so the program can show text that is no entry
    // while the user can only pick entries.
    status->setEditable(true);
    status->setInsertPolicy(QComboBox::NoInsert);
    status->lineEdit()->setReadOnly(true);
    // Every status entry shows without scrolling.
    status->setMaxVisibleItems(int(TaskStatus::entries().size()));
    // activated fires only on a user's pick, so the program's own setCurrentIndex calls never
    // trigger a refresh.
    connect(status, qOverload<int>(&QComboBox::activated), this, [this] { refresh(); });

    m_c.taskEntryList->setProperty("tag", QStringLiteral("List of Open Tasks as of Today"));
    m_view->doubleClicked = [this] { ShowTask(); };
    m_view->enterPressed = [this] { popupSelectedTask(); };
    m_view->deletePressed = [this] { deleteSelectedTask(); };
    // A right click on the list pops up the Tasks menu at the pointer.
    m_view->menuRequested = [this](const QPoint& at) {
        if (QMenu* menu = m_form.menus().menu(Menu::Tasks))
            menu->popup(at);
    };
}

TaskPane::~TaskPane() = default;

void TaskPane::attach()
{
    MainMenus& menus = m_form.menus();
    menus.connectItem(MenuItem::TasksList, this, &TaskPane::displayTaskList);
    menus.connectItem(MenuItem::TasksPop, this, &TaskPane::popupSelectedTask);
    // newTask is set by another object. While it is unset, the command does nothing.
    menus.connectItem(MenuItem::TasksNew, this, [this] {
        if (newTask)
            newTask();
    });
    menus.connectItem(MenuItem::TasksPrint, this, &TaskPane::PrintTask);
    menus.connectItem(MenuItem::TasksDelete, this, &TaskPane::deleteSelectedTask);
    menus.connectItem(MenuItem::TasksCompleted, this, &TaskPane::CompleteTask);
    menus.connectItem(MenuItem::TasksRefresh, this, &TaskPane::refresh);

    // The dispatcher saves pending note edits before each of these.
    m_form.setToolCommand(Tool::TaskList, [this] { displayTaskList(); });
    m_form.setToolCommand(Tool::TaskProperties, [this] { ShowTask(); });
    m_form.setToolCommand(Tool::NewTask, [this] {
        if (newTask)
            newTask();
    });
    m_form.setToolCommand(Tool::PrintTask, [this] { PrintTask(); });
    m_form.setToolCommand(Tool::DeleteTask, [this] { DeleteTask(); });
    m_form.setToolCommand(Tool::RefreshTasks, [this] { refresh(); });

    MainFormHooks& hooks = m_form.hooks();
    // Fills the box, selects the default entry and fills the list, in that order, since refresh
    // reads the selected entry's code.
    hooks.loadTaskStatus = [this] {
        LoadTaskStatusList();
        m_c.taskStatus->setCurrentIndex(TaskStatus::DefaultPosition);
        refresh();
    };
}

void TaskPane::checkEdits()
{
    callHook(m_form.hooks().checkEdits);
}

void TaskPane::tellFailure(const std::exception& error)
{
    qCWarning(lcTaskPane) << "task command failed:" << error.what();
    Dialogs::instance().notice(&m_form, QMessageBox::Information, AppInfo::programTitle(),
                               QString::fromStdString(error.what()), QMessageBox::Ok,
                               QMessageBox::Ok);
}

// ------------------------------------------------------------------ the list

void TaskPane::LoadTaskStatusList()
{
    QComboBox* status = m_c.taskStatus;
    status->clear();
    for (const TaskStatus::Entry& entry : TaskStatus::entries())
        status->addItem(QString::fromLatin1(entry.text), entry.code);
}

void TaskPane::FillTaskList(int code)
{
    // The list is emptied first, so a missing folder or a failed read leaves an empty list rather
    // than the previous one.
    m_view->clear();
    outlook::Folder* folder = m_session.tasksFolder();
    if (!folder)
        return;
    try {
        m_view->show(
            TaskListing::fill(folder->listedItems(), code, Clock::now(), taskWindowDays()));
    } catch (const std::exception& error) {
        // The listing reports nothing; what could not be read stays out.
        qCWarning(lcTaskPane) << "task list not filled:" << error.what();
    }
}

void TaskPane::refresh()
{
    QComboBox* status = m_c.taskStatus;
    // The box is filled here on the first refresh if loadTaskStatus has not run yet.
    if (status->count() == 0)
        LoadTaskStatusList();
    // A contact's name in the box (or no entry at all) returns to the default.
    if (status->currentIndex() < 0 || status->currentIndex() >= status->count() ||
        status->currentText() != status->itemText(status->currentIndex()))
        status->setCurrentIndex(TaskStatus::DefaultPosition);
    checkEdits();
    // Any one-off listing ends with a normal refresh.
    m_showContactOnce = false;
    FillTaskList(status->currentData().toInt());
}

void TaskPane::showListing(PairedList list, const QString& statusText)
{
    QComboBox* status = m_c.taskStatus;
    // No entry is selected, so the edit text alone shows statusText until the next refresh resets
    // it.
    status->setCurrentIndex(-1);
    status->setEditText(statusText);
    m_view->show(std::move(list));
}

void TaskPane::clearList()
{
    m_view->clear();
}

const PairedList& TaskPane::listed() const
{
    return m_view->list();
}

double TaskPane::taskWindowDays() const
{
    return m_windowDays;
}

void TaskPane::readSettings()
{
    // The setting's leading number is used, with "5" days when it is unset.
    setTaskWindowDays(SettingValues::leadingNumber(
        ReadSetting(K::App::Main, K::Section::Main, K::TaskWindowDays, QStringLiteral("5"))));
}

void TaskPane::setTaskWindowDays(double days)
{
    m_windowDays = days;
    // The frame title follows the horizon at every change.
    m_c.tasksFrame->setTitle(MainForm::horizonCaption(QStringLiteral("Tasks"), days));
}

// ------------------------------------------------------------------ commands

void TaskPane::displayTaskList()
{
    checkEdits();
    try {
        m_session.resolveTasksFolder();
        m_session.application()->displayFolder(m_session.tasksFolder());
    } catch (const std::exception& error) {
        tellFailure(error);
    }
}

bool TaskPane::hasSelection() const
{
    return m_view->selectedEntryId().has_value();
}

std::shared_ptr<outlook::TaskItem> TaskPane::selectedTask() const
{
    const std::optional<QString> entryId = m_view->selectedEntryId();
    if (!entryId)
        return nullptr;
    // Without a namespace there is no store to look the id up in.
    if (!m_session.nameSpace())
        throw outlook::OutlookError(QStringLiteral("There is no open store."));
    // The item is fetched again by id, so commands act on the store's current item. A null result
    // or another kind throws, and runOnSelected turns that into a notice.
    auto task = std::dynamic_pointer_cast<outlook::TaskItem>(
        m_session.nameSpace()->getItemFromID(*entryId, m_session.tasksStoreId()));
    if (!task)
        throw outlook::OutlookError(QStringLiteral("The selected item is not a task."));
    return task;
}

void TaskPane::runOnSelected(const std::function<void(outlook::TaskItem&)>& action)
{
    try {
        // With no selection, the action is skipped and no message is shown.
        if (const std::shared_ptr<outlook::TaskItem> task = selectedTask())
            action(*task);
    } catch (const std::exception& error) {
        // The task may have gone since the list was filled (deleted in its
        // window or by a sync tool): say so rather than fail silently.
        tellFailure(error);
    }
}

void TaskPane::popupSelectedTask()
{
    checkEdits();
    ShowTask();
}

void TaskPane::deleteSelectedTask()
{
    checkEdits();
    DeleteTask();
}

void TaskPane::ShowTask()
{
    runOnSelected([this](outlook::TaskItem& task) {
        m_session.application()->displayItem(task.shared_from_this());
    });
}

void TaskPane::PrintTask()
{
    runOnSelected([this](outlook::TaskItem& task) {
        m_session.application()->printOut(task.shared_from_this());
    });
}

void TaskPane::CompleteTask()
{
    // done is set only when the save was not cancelled. A failed lookup or a throw leaves it false
    // and skips the refresh.
    bool done = false;
    runOnSelected([this, &done](outlook::TaskItem& task) {
        task.markComplete();
        // The object model's items are copies: the change reaches the
        // folder (and the refreshed list) only when saved.
        done = saveCheckingOthers(&m_form, task, task.subject()).kind != SaveOutcome::Cancelled;
    });
    if (done)
        m_form.dispatchToolButton(Tool::RefreshTasks);
}

void TaskPane::DeleteTask()
{
    // Without a selection, no question is asked.
    if (!hasSelection())
        return;
    ShowMessageBox(true, true, false, false, QStringLiteral("Trash"), QStringLiteral("Delete "),
                   QStringLiteral("Delete Selected Task ... Are You Sure?"));
    // Only a plain Yes deletes: a question closed without an answer is no
    // consent to lose a task.
    if (MessageBoxResult::answer() != QLatin1String("Yes")) {
        // Focus returns to the list when the answer is anything but Yes.
        m_c.taskEntryList->setFocus();
        return;
    }
    bool deleted = false;
    runOnSelected([&deleted](outlook::TaskItem& task) {
        // deleted is set only after Delete returns. If Delete throws, the flag stays false and the
        // list is not refreshed.
        task.Delete();
        deleted = true;
    });
    if (deleted)
        m_form.dispatchToolButton(Tool::RefreshTasks);
}
