#include "app/Program.h"

#include "calendar/CalendarPane.h"
#include "calendar/ContactLinks.h"
#include "calendar/TaskPane.h"
#include "contacts/ContactCommands.h"
#include "contacts/ContactsPane.h"
#include "contacts/CurrentContact.h"
#include "contacts/DetailsPane.h"
#include "core/ToolButtons.h"
#include "correspondence/EnvelopeCommands.h"
#include "correspondence/MailAndLetters.h"
#include "frame/MainForm.h"
#include "monthcalendar/frmCalendar.h"
#include "notes/NoteCommands.h"
#include "notes/NoteItems.h"
#include "notes/NotesPane.h"
#include "notes/NotesSubsystem.h"
#include "platform/desktop/Dialling.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/windows/WindowsPresenter.h"
#include "prefs/LMPrefs.h"
#include "prefs/frmFolderLoc.h"
#include "reminders/Reminders.h"
#include "session/OutlookSession.h"
#include "session/SkippedFilesNotice.h"
#include "sync/SyncCommand.h"
#include "tracker/TrackerSubsystem.h"
#include "transfer/FirstStart.h"
#include "transfer/MovingIn.h"

#include <QGroupBox>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

// Who wires what, in this order:
//
//   attachSession    the store session answers the frame's set-up hook and
//                    the folder windows; folder paths become frame tooltips
//   attachContacts   company and contact lists, details pane, dial buttons,
//                    new/print/delete contact
//   attachNotes      notes pane, note commands, the editing commands, the
//                    text search (over the contacts pane), notes to and from
//                    the store's items (open item window, the contact, mail)
//   attachPlanner    task pane, calendar pane (with the month calendar), the
//                    contact links of both
//   attachPreferences  the preferences dialog: horizons and the notes file
//                    act on the panes at once, Apply re-reads the link,
//                    dating and dragging settings; phone slots reach the
//                    details pane at the next activation (below)
//   attachTracker    the tracker window from Tools and the cup button; the
//                    cup's picture follows the selected contact
//   attachSync       File > Synchronise runs the sync command, then refreshes
//   attachMovingIn   File > Import and Export of vCard and iCalendar files
//   attachReminders  reminders of events and tasks while the program runs
//   wireEvents       the events several parts follow, each in the order its
//                    listeners must run:
//     MainForm::loading            contacts, notes, tasks, calendar read
//                                  their settings
//     MainForm::activating         details pane re-reads the phone settings;
//                                  files the folders skipped are told of
//     MainForm::reselectRequested  contacts pane reselects the contact
//     MainForm::dayChanged         calendar, then tasks refresh
//     OutlookSession::folderChanged  the pane of a folder someone else
//                                  changed refreshes (tasks, calendar)
//     MainForm::releasingOutlook   the current contact's item goes, then
//                                  the session
//     CurrentContact::selected     notes fill, then tasks and events follow
//     CurrentContact::cleared      notes empty
//
// The members are declared so that destruction, in reverse order, takes the
// panes before the window whose controls they watch, and the window before
// the session whose items the panes and the window hold.
Program::Program()
    : m_session(std::make_unique<OutlookSession>()), m_form(std::make_unique<MainForm>())
{
    // Items and folders are shown in the program's own windows.
    installWindowsPresenter();
    attachSession();
    attachContacts();
    attachNotes();
    attachPlanner();
    attachPreferences();
    attachTracker();
    attachSync();
    attachMovingIn();
    attachReminders();
    wireEvents();
}

Program::~Program() = default;

bool Program::start(Intro* splash)
{
    if (!m_form->start(splash))
        return false;
    // Once the window shows: the lists are filled, so their folders were read.
    QTimer::singleShot(0, m_form.get(), [this] { m_skippedNotice->check(m_form.get()); });
    return true;
}

bool Program::askFolderLocation(FolderKind kind)
{
    frmFolderLoc dialog(kind, m_session.get(), m_form->isStartingUp(), m_form.get());
    dialog.exec();
    return dialog.succeeded();
}

void Program::attachSession()
{
    MainFormHooks& hooks = m_form->hooks();
    OutlookSession* session = m_session.get();
    // A first start greets the person before the first folder question.
    session->askFolderLocation = FirstStart::greetFirst(
        m_form.get(), *session, [this](FolderKind kind) { askFolderLocation(kind); });
    session->checkEdits = [this] { callHook(m_form->hooks().checkEdits); };

    hooks.outlookSetUp = [session] {
        return session->outlookSetUp() != OutlookSession::SetUpResult::EndProgram;
    };
    hooks.tasksFolderPath = [session] { return session->tasksPath(); };
    hooks.calendarFolderPath = [session] { return session->calendarPath(); };

    connect(session, &OutlookSession::folderPathChanged, m_form.get(),
            [this](FolderKind kind, const QString& path) {
                MainFormControls& c = m_form->controls();
                if (kind == FolderKind::Contacts || kind == FolderKind::Contacts2)
                    c.contactsFrame->setToolTip(QStringLiteral("Contacts Folder Location: ") +
                                                path);
                else if (kind == FolderKind::Tasks)
                    c.tasksFrame->setToolTip(QStringLiteral("Tasks Folder Location: ") + path);
                else if (kind == FolderKind::Calendar)
                    c.calFrame->setToolTip(QStringLiteral("Calendar Folder Location: ") + path);
            });

    m_form->menus().connectItem(MenuItem::ContactsList, session, &OutlookSession::displayContacts);
    m_form->setToolCommand(Tool::ContactsList, [session] { session->displayContacts(); });
    m_form->setToolCommand(Tool::InboxList, [session] { session->displayInbox(); });
    m_form->setToolCommand(Tool::JournalList, [session] { session->displayJournal(); });
}

void Program::attachContacts()
{
    m_currentContact = std::make_unique<CurrentContact>();
    m_detailsPane = std::make_unique<DetailsPane>(*m_form, *m_session, *m_currentContact);
    m_contactsPane =
        std::make_unique<ContactsPane>(*m_form, *m_session, *m_currentContact, *m_detailsPane);
    m_contactsPane->attach();
    // New, printed and deleted contacts.
    m_contactCommands = std::make_unique<ContactCommands>(*m_form, *m_session, *m_currentContact,
                                                          *m_contactsPane, *m_detailsPane);
    m_contactCommands->attach();

    // The four dial buttons dial the box beside them for the selected
    // contact; a web address in the e-mail box opens in the browser.
    m_detailsPane->connectDesktop();
}

void Program::attachNotes()
{
    // The notes of the selected contact, the note commands and the editing
    // commands on the note.
    m_notes = std::make_unique<NotesSubsystem>(*m_form, *m_currentContact);
    m_notes->attach();
    // The text search narrows the contact list to the contacts of matching notes.
    m_notes->setContactsPane(*m_contactsPane);
    // Notes from the open item window, and to the contact's notes or a mail.
    (new NoteItems(*m_form, *m_notes, *m_currentContact, *m_session, m_notes.get()))->attach();
    MailAndLetters::attach(*m_form, *m_session, *m_notes, *m_currentContact, *m_detailsPane,
                           m_notes.get());
    EnvelopeCommands::attach(*m_form, *m_currentContact, m_form.get()); // envelopes
}

void Program::attachPlanner()
{
    // The task and calendar panes, and the link of both to the selected
    // contact (which also follows each contact selection).
    m_taskPane = std::make_unique<TaskPane>(*m_form, *m_session);
    m_taskPane->attach();
    m_calendarPane = std::make_unique<CalendarPane>(*m_form, *m_session);
    m_calendarPane->attach();
    // The date box drops down the month calendar over itself.
    m_calendarPane->pickDate = [](QWidget* box, const QString& text, const QPoint&) {
        return frmCalendar::pick(box, text, frmCalendar::Placement::OverDateBox);
    };
    m_contactLinks = std::make_unique<ContactLinks>(*m_form, *m_session, *m_currentContact,
                                                    *m_taskPane, *m_calendarPane);
    m_contactLinks->attach();
}

void Program::attachPreferences()
{
    m_form->menus().connectItem(MenuItem::FilePreferences, this, &Program::openPreferences);
}

void Program::attachTracker()
{
    // The form owns it: it goes with the window whose button it drives.
    m_tracker = new TrackerSubsystem(*m_form, *m_currentContact, *m_session);
    m_tracker->attach();
}

void Program::attachSync()
{
    // The form owns it: a running sync ends with the window it reports to.
    (new SyncCommand(*m_form, *m_contactsPane, *m_taskPane, *m_calendarPane))->attach();
}

void Program::attachMovingIn()
{
    // The form owns it: it goes with the window whose menu drives it.
    auto* movingIn = new MovingIn(*m_form, *m_session);
    movingIn->setParent(m_form.get());
    movingIn->imported = [this] {
        m_contactsPane->reloadFromStore();
        m_taskPane->refresh();
        m_calendarPane->refresh();
    };
    movingIn->attach();
}

void Program::attachReminders()
{
    // The form owns them; they start once the store is open (the first
    // activation) and let go of its items before the session does.
    OutlookSession* session = m_session.get();
    auto* reminders = new Reminders(
        [session] {
            return QList<outlook::Folder*>{session->calendarFolder(), session->tasksFolder()};
        },
        QDBusConnection::sessionBus(), m_form.get());
    connect(m_form.get(), &MainForm::activating, reminders, &Reminders::start);
    connect(m_form.get(), &MainForm::releasingOutlook, reminders, &Reminders::stop);
}

void Program::openPreferences()
{
    callHook(m_form->hooks().checkEdits);
    LMPrefs dialog(m_session.get(), m_form.get());
    wirePreferences(dialog);
    dialog.exec();
    afterPreferences(dialog);
}

void Program::wirePreferences(LMPrefs& dialog)
{
    dialog.taskHorizonChanged = [this] { m_taskPane->readSettings(); };
    dialog.calendarHorizonChanged = [this] { m_calendarPane->readSettings(); };
    dialog.settingsApplied = [this] {
        m_contactLinks->showListingCaptions();
        m_contactsPane->readSettings();
        m_notes->commands().readSettings();
    };
    dialog.reopenNotesFile = [this] {
        NotesPane& pane = m_notes->pane();
        pane.CheckEdits();
        pane.closeNotesFile();
        // The frame names a file the person chose; the default file is
        // not named, so going back to it must take the name away.
        m_form->controls().dbFrame->setTitle(QStringLiteral("Database of Notes"));
        m_form->controls().dbFrame->setToolTip(QString());
        pane.openConfiguredNotesFile();
        return pane.file().isOpen();
    };
}

void Program::afterPreferences(const LMPrefs& dialog)
{
    // The lists show the new contacts folder, or the notes of the new file.
    if (dialog.contactsFolderChanged() || dialog.notesFileChanged())
        callHook(m_form->hooks().reloadContactLists);
    if (dialog.tasksFolderChanged())
        m_taskPane->refresh();
    if (dialog.calendarFolderChanged())
        m_calendarPane->refresh();
}

void Program::wireEvents()
{
    MainForm* form = m_form.get();
    connect(form, &MainForm::loading, m_contactsPane.get(), &ContactsPane::readSettings);
    connect(form, &MainForm::loading, &m_notes->commands(), &NoteCommands::readSettings);
    connect(form, &MainForm::loading, m_taskPane.get(), &TaskPane::readSettings);
    connect(form, &MainForm::loading, m_calendarPane.get(), &CalendarPane::readSettings);
    connect(form, &MainForm::activating, m_detailsPane.get(), &DetailsPane::readPhoneSettings);
    m_skippedNotice = std::make_unique<SkippedFilesNotice>(*m_session);
    connect(form, &MainForm::activating, this, [this] { m_skippedNotice->check(m_form.get()); });
    connect(form, &MainForm::reselectRequested, m_contactsPane.get(),
            &ContactsPane::reselectContact);
    connect(form, &MainForm::dayChanged, m_calendarPane.get(), &CalendarPane::refresh);
    connect(form, &MainForm::dayChanged, m_taskPane.get(), &TaskPane::refresh);
    connect(m_session.get(), &OutlookSession::folderChanged, this, [this](FolderKind kind) {
        if (kind == FolderKind::Tasks)
            m_taskPane->refresh();
        else if (kind == FolderKind::Calendar)
            m_calendarPane->refresh();
    });
    connect(form, &MainForm::releasingOutlook, m_currentContact.get(),
            [this] { m_currentContact->item.reset(); });
    connect(form, &MainForm::releasingOutlook, m_session.get(), &OutlookSession::release);

    CurrentContact* current = m_currentContact.get();
    NotesPane* notes = &m_notes->pane();
    connect(current, &CurrentContact::selected, notes,
            [notes, current] { notes->fillNotes(current->contactKey); });
    connect(current, &CurrentContact::selected, m_contactLinks.get(), &ContactLinks::followContact);
    connect(current, &CurrentContact::cleared, notes, &NotesPane::clearNotes);
}
