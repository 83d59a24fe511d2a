#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace outlook {
class ContactItem;
} // namespace outlook
class ContactsPane;
class CurrentContact;
class DetailsPane;
class MainForm;
struct MainFormControls;
struct NewContactValues;
class OutlookSession;

// The Contacts menu's commands that make, print and delete contacts. A new
// or deleted contact changes the active folder's contacts cache directly, so
// the lists are right without a rescan; a contact that cannot be made or
// deleted is reported and leaves the cache as it was.
class ContactCommands : public QObject
{
    Q_OBJECT
public:
    ContactCommands(MainForm& form, OutlookSession& session, CurrentContact& current,
                    ContactsPane& pane, DetailsPane& details, QObject* parent = nullptr);
    ~ContactCommands() override;

    // Connects the menu items, tool buttons 19, 43, 22 and 41 and the
    // contact list's Delete key.
    void attach();

    // "Create A New Co&ntact": the new-contact window, then the contact in
    // the active folder, its cache record, the lists reloaded and the new
    // contact selected.
    void newContact();
    // "Create A New Contact from &Same Company": the same, the window filled
    // from the selected contact's company, shown address, phones and web
    // address.
    void newContactFromSameCompany();
    // "Produce Outlook Contact &Printout".
    void printContact();
    // "&Delete Selected Contact".
    void deleteSelectedContact();

    // Makes the contact in the active folder and records it in the cache;
    // false (after telling the user) when it could not be made. The File As
    // value must not be empty.
    bool createContact(const NewContactValues& values);

    // The template new contacts are made from: the "Contacts Template File"
    // setting, else the shipped contact.oft.
    static QString contactTemplate();

private:
    void runNewContact(bool fromSameCompany);
    void fill(outlook::ContactItem& item, const NewContactValues& values) const;
    void selectByFileAs(const QString& fileAs);
    void checkEdits();
    void tell(const QString& heading, const QString& message);

    MainForm& m_form;
    MainFormControls& m_c;
    OutlookSession& m_session;
    CurrentContact& m_current;
    ContactsPane& m_pane;
    DetailsPane& m_details;
};
