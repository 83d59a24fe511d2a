#pragma once

#include <QString>
#include <functional>
#include <memory>

class ContactItem;

// What the program knows of the selected contact: its key and item, and
// the values taken from the item at selection.
struct ContactValues
{
    QString contactKey;
    QString identityCompany; // the company kept in the identity string
    std::shared_ptr<ContactItem> item;
    QString fileAs;
    QString contactSearchText; // what contact-linked tasks and events are matched by
    QString fullName;
    QString companyName;
    QString jobTitle;
    QString businessAddress;
    QString mailingAddress;
    QString homeAddress;
    QString otherAddress;
};

// The contact the person selected in the contact list, as every other part
// of the program reads it. Only the contact list changes it (selection,
// reload).
//
// The hooks are where later subsystems follow a selection; each does nothing
// until it is set.
class CurrentContact : public ContactValues
{
public:
    bool isSet() const { return !contactKey.isEmpty(); }
    void clear() { static_cast<ContactValues&>(*this) = ContactValues(); }
    void set(ContactValues values) { static_cast<ContactValues&>(*this) = std::move(values); }

    // The values of a contact as selection takes them from its item, with
    // the settings "SearchFileAs" and "LinkCompany" as read at selection.
    static ContactValues read(const QString& contactKey, const QString& identityCompany,
                              std::shared_ptr<ContactItem> item, const QString& searchFileAs,
                              const QString& linkCompany);

    // The item's File As, unless "SearchFileAs" is not "Yes" and
    // "LinkCompany" is "Yes": then the company name.
    static QString searchTextFor(const QString& fileAs, const QString& companyName,
                                 const QString& searchFileAs, const QString& linkCompany);

    // Fills the note list with the notes of the contact (selecting the first,
    // or clearing the note pane when there is none).
    std::function<void(const QString& contactKey)> fillNotes;
    // Empties the note list and the note text.
    std::function<void()> clearNotes;
    // Lets the task and calendar lists follow the new contact.
    std::function<void()> followContact;
    // Shows the tracker button's cup for the contact (money cup when the
    // contact has an opportunity).
    std::function<void(const QString& contactKey)> showTrackerCup;
};
