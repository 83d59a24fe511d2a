#pragma once

#include "frame/MainMenus.h"

#include <QObject>
#include <QString>

class CalendarPane;
class CurrentContact;
class MainForm;
class OutlookSession;
class QAction;
class QListWidget;
class TaskPane;

// Tasks and events tied to the selected contact by their subject: new ones
// made from the template files (plain, or with the contact's link prefix),
// the listings of a contact's tasks and events in the two panes with their
// follow modes and check marks, the one-off listing of tool button 38, the
// follow step at each contact selection, and a contact dropped on either list.
//
// The Contacts menu's items are mContactsTask, mContactAppt,
// mContactListAll, mContactsAllTasks and mContactsListAllCal.
class ContactLinks : public QObject
{
    Q_OBJECT
public:
    ContactLinks(MainForm& form, OutlookSession& session, CurrentContact& current, TaskPane& tasks,
                 CalendarPane& calendar, QObject* parent = nullptr);
    ~ContactLinks() override;

    // Connects the Contacts menu items, tool buttons 37, 2 and 38, the panes'
    // new-item commands, the drop on both lists and the follow step.
    void attach();

    // The subject a new item of the selected contact starts with, by the
    // setting "LinkCompany".
    QString ContactLinkPrefix() const;
    // A contact is selected (its File As is neither empty nor the placeholder).
    bool contactSelected() const;

    // A new task or event from its template, shown in its window and never
    // saved here. Linked (subject = link prefix) unless plain or no contact
    // is selected. A template that is missing, unreadable or of another kind
    // is reported naming the file.
    void NewTask(bool plain = false);
    // Starts at 08:00 on the date of the calendar pane's date box (today
    // when the box holds no date, which it then shows).
    void NewAppt(bool plain = false);

    // The three listing commands. From the menu (byCode false) a checked
    // entry turns its mode off and returns to the normal view; otherwise the
    // mode goes on, the entry is checked and the contact's items are listed.
    void listContactTasks(bool byCode = false);
    void listContactEvents(bool byCode = false);
    void listAll();
    // Tool button 38: both lists show the contact's items until the next
    // contact selection or refresh; no mode or check mark changes.
    void listOnce();
    // At each contact selection: following panes list the new contact's
    // items; panes showing a one-off listing return to their normal view.
    void followContact();

    // The three listing entries and tool button 38's tooltip end in
    // "Selected Contact", or "Selected Company" when the setting
    // "SearchFileAs" is not "Yes" (start-up, preferences applied).
    void showListingCaptions();

    bool tasksFollowContact() const { return m_tasksFollow; }
    bool calendarFollowsContact() const { return m_calendarFollows; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString searchText() const;
    void fillContactTasks();
    void fillContactEvents();
    void showChecks();
    QAction* action(MenuItem item) const;
    void setDragPicture(const QPixmap& picture);
    bool acceptsDrop(const QEvent* event) const;

    MainForm& m_form;
    OutlookSession& m_session;
    CurrentContact& m_current;
    TaskPane& m_tasks;
    CalendarPane& m_calendar;
    QListWidget* m_taskList;
    QListWidget* m_calList;

    bool m_tasksFollow = false;
    bool m_calendarFollows = false;
    bool m_allChecked = false;
};
