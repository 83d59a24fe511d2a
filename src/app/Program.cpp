#include "app/Program.h"

#include "calendar/CalendarPane.h"
#include "calendar/ContactLinks.h"
#include "calendar/TaskPane.h"
#include "contacts/ContactCommands.h"
#include "contacts/ContactsPane.h"
#include "contacts/CurrentContact.h"
#include "contacts/DetailsPane.h"
#include "core/ToolButtons.h"
#include "frame/MainForm.h"
#include "monthcalendar/frmCalendar.h"
#include "notes/NotesSubsystem.h"
#include "platform/desktop/Dialling.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/windows/WindowsPresenter.h"
#include "prefs/frmFolderLoc.h"
#include "session/OutlookSession.h"

#include <QGroupBox>
#include <QListWidget>
#include <QToolButton>

Program::Program()
    : m_form(std::make_unique<MainForm>()), m_session(std::make_unique<OutlookSession>())
{
    // Items and folders are shown in the program's own windows.
    installWindowsPresenter();
    attachSession();
    attachContacts();
    attachNotes();
    attachPlanner();
}

Program::~Program()
{
    // The panes go before the window whose controls they watch; the window
    // goes before the session, whose items the panes and the window hold.
    m_contactLinks.reset();
    m_calendarPane.reset();
    m_taskPane.reset();
    m_contactCommands.reset();
    m_notes.reset();
    m_contactsPane.reset();
    m_detailsPane.reset();
    m_currentContact.reset();
    m_form.reset();
    m_session.reset();
}

bool Program::start(Intro* splash)
{
    return m_form->start(splash);
}

bool Program::askFolderLocation(const QString& kind)
{
    frmFolderLoc dialog(kind, m_session.get(), m_form->isStartingUp(), m_form.get());
    dialog.exec();
    return dialog.succeeded();
}

void Program::attachSession()
{
    MainFormHooks& hooks = m_form->hooks();
    OutlookSession* session = m_session.get();
    session->askFolderLocation = [this](const QString& kind) { askFolderLocation(kind); };
    session->checkEdits = [this] { callHook(m_form->hooks().checkEdits); };

    hooks.outlookSetUp = [session] {
        return session->outlookSetUp() != OutlookSession::SetUpResult::EndProgram;
    };
    hooks.releaseOutlook = [session] { session->release(); };
    hooks.tasksFolderPath = [session] { return session->tasksPath(); };
    hooks.calendarFolderPath = [session] { return session->calendarPath(); };

    connect(session, &OutlookSession::folderPathChanged, m_form.get(),
            [this](const QString& kind, const QString& path) {
                MainFormControls& c = m_form->controls();
                if (kind.startsWith(QLatin1String("Contacts")))
                    c.contactsFrame->setToolTip(QStringLiteral("Contacts Folder Location: ") +
                                                path);
                else if (kind == QLatin1String("Tasks"))
                    c.tasksFrame->setToolTip(QStringLiteral("Tasks Folder Location: ") + path);
                else if (kind == QLatin1String("Calendar"))
                    c.calFrame->setToolTip(QStringLiteral("Calendar Folder Location: ") + path);
            });

    m_form->menus().connectItem(QStringLiteral("mContactsList"), session,
                                &OutlookSession::displayContacts);
    m_form->setToolCommand(18, [session] { session->displayContacts(); });
    m_form->setToolCommand(29, [session] { session->displayInbox(); });
    m_form->setToolCommand(42, [session] { session->displayJournal(); });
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
    m_detailsPane->openWeb = [this](const QString& address) { OpenAddress(address, m_form.get()); };
    for (int index = 0; index < 4; ++index) {
        QToolButton* dial = m_form->controls().cmdDial[index];
        dial->setEnabled(true);
        connect(dial, &QToolButton::clicked, m_form.get(), [this, index] {
            const QString party =
                m_currentContact->item ? m_currentContact->item->fullName() : QString();
            DialNumber(Dialling::dialButtonNumber(m_form.get(), index), party, m_form.get());
            m_form->controls().contList->setFocus();
        });
    }

    // Shutdown lets go of the selected contact's item with the session.
    MainFormHooks& hooks = m_form->hooks();
    hooks.releaseOutlook = [this, release = hooks.releaseOutlook] {
        m_currentContact->item.reset();
        if (release)
            release();
    };
}

void Program::attachNotes()
{
    // The notes of the selected contact, the note commands and the editing
    // commands on the note.
    m_notes = std::make_unique<NotesSubsystem>(*m_form, *m_currentContact);
    m_notes->attach();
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
