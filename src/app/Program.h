#pragma once

#include <QObject>
#include <memory>

class CalendarPane;
class ContactCommands;
class ContactLinks;
class ContactsPane;
class CurrentContact;
class DetailsPane;
enum class FolderKind;
class Intro;
class LMPrefs;
class MainForm;
class NotesSubsystem;
class OutlookSession;
class SkippedFilesNotice;
class TaskPane;
class TrackerSubsystem;

// The running program: the main window with its panes and subsystems
// attached to it.
class Program : public QObject
{
    Q_OBJECT
public:
    Program();
    ~Program() override;

    // Start-up; false when the program must end at once.
    bool start(Intro* splash = nullptr);

    MainForm& mainForm() { return *m_form; }
    OutlookSession& session() { return *m_session; }
    CurrentContact& currentContact() { return *m_currentContact; }
    ContactsPane& contactsPane() { return *m_contactsPane; }
    DetailsPane& detailsPane() { return *m_detailsPane; }
    NotesSubsystem& notes() { return *m_notes; }
    ContactCommands& contactCommands() { return *m_contactCommands; }
    TaskPane& taskPane() { return *m_taskPane; }
    CalendarPane& calendarPane() { return *m_calendarPane; }
    ContactLinks& contactLinks() { return *m_contactLinks; }
    TrackerSubsystem& tracker() { return *m_tracker; }

    // Opens the folder location dialog for a kind (also from start-up).
    // True when the user's OK went through.
    bool askFolderLocation(FolderKind kind);

    // "Set User P&referrences": saves the shown note, opens the preferences
    // and refreshes what they changed once they close.
    void openPreferences();
    // The preferences' hooks onto the panes, and what their closing asks
    // for (tests drive a dialog of their own through these two).
    void wirePreferences(LMPrefs& dialog);
    void afterPreferences(const LMPrefs& dialog);

private:
    void attachSession();
    void attachContacts();
    void attachNotes();
    void attachPlanner();
    void attachPreferences();
    void attachTracker();
    void attachSync();
    void attachMovingIn();
    void attachReminders();
    void wireEvents();

    // Destroyed in reverse order: see Program.cpp.
    std::unique_ptr<OutlookSession> m_session;
    std::unique_ptr<MainForm> m_form;
    std::unique_ptr<CurrentContact> m_currentContact;
    std::unique_ptr<DetailsPane> m_detailsPane;
    std::unique_ptr<ContactsPane> m_contactsPane;
    std::unique_ptr<NotesSubsystem> m_notes;
    std::unique_ptr<ContactCommands> m_contactCommands;
    std::unique_ptr<TaskPane> m_taskPane;
    std::unique_ptr<CalendarPane> m_calendarPane;
    std::unique_ptr<ContactLinks> m_contactLinks;
    std::unique_ptr<SkippedFilesNotice> m_skippedNotice;
    TrackerSubsystem* m_tracker = nullptr; // owned by the form
};
