#pragma once

#include <QObject>
#include <memory>

class ContactsPane;
class CurrentContact;
class DetailsPane;
class Intro;
class MainForm;
class OutlookSession;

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

    // Opens the folder location dialog for a kind (also from start-up).
    // True when the user's OK went through.
    bool askFolderLocation(const QString& kind);

private:
    void attachSession();
    void attachContacts();

    std::unique_ptr<MainForm> m_form;
    std::unique_ptr<OutlookSession> m_session;
    std::unique_ptr<CurrentContact> m_currentContact;
    std::unique_ptr<DetailsPane> m_detailsPane;
    std::unique_ptr<ContactsPane> m_contactsPane;
};
