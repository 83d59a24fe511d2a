#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class MainForm;
struct MainFormControls;
class OutlookSession;
class PairedList;
class PairedListView;
namespace outlook {
class TaskItem;
} // namespace outlook

// The Tasks pane: the status drop-down, the task list of the tasks folder
// narrowed by status and horizon, and the commands on the selected task
// (open, print, complete, delete), the Tasks menu (also the list's pop-up
// menu) and the pane's tool buttons. The list also shows a contact's tasks
// for ContactLinks.
class TaskPane : public QObject
{
    Q_OBJECT
public:
    TaskPane(MainForm& form, OutlookSession& session, QObject* parent = nullptr);
    ~TaskPane() override;

    // Connects the Tasks menu, tool buttons 54, 25, 52, 23, 34, 57 and the
    // frame's hooks (status list at start-up, refresh at a change of day).
    void attach();

    // The seven status entries with their codes.
    void LoadTaskStatusList();
    // Both lists for a status code (TaskStatus): never reports errors; a
    // folder that cannot be read leaves the list empty.
    void FillTaskList(int code);
    // "&Refresh Task List for Selected Status": back to the status view.
    void refresh();
    // "Popup Complete Tasks &List": the tasks folder in its own window.
    void displayTaskList();
    // "Popup Selected Task's &Properties Form" and "&Delete Selected Task":
    // pending note edits saved first.
    void popupSelectedTask();
    void deleteSelectedTask();

    // The commands on the selected row; each does nothing without one.
    void ShowTask();
    void PrintTask();
    void CompleteTask();
    void DeleteTask();

    // A contact's listing (ContactLinks): the lines, and the contact's
    // search text shown in the status box in place of an entry.
    void showListing(PairedList list, const QString& statusText);
    void clearList();

    // The horizon in days, from the settings at start-up or set here (the
    // preferences); setting it also rewrites the frame's caption.
    double taskWindowDays() const;
    void setTaskWindowDays(double days);
    // Reads the horizon ("TaskWindowDays") at start-up.
    void readSettings();

    bool showsContactOnce() const { return m_showContactOnce; }
    void setShowsContactOnce(bool once) { m_showContactOnce = once; }

    const PairedList& listed() const;

    // "Create A New Tas&k" and tool button 52: a plain new task.
    std::function<void()> newTask;

private:
    // The selected row's task; nullptr when no row is selected. Throws
    // OutlookError when the task cannot be found.
    std::shared_ptr<outlook::TaskItem> selectedTask() const;
    bool hasSelection() const;
    void runOnSelected(const std::function<void(outlook::TaskItem&)>& action);
    void checkEdits();
    void tellFailure(const std::exception& error);

    MainForm& m_form;
    MainFormControls& m_c;
    OutlookSession& m_session;
    std::unique_ptr<PairedListView> m_view;
    double m_windowDays = 5;
    bool m_showContactOnce = false;
};
