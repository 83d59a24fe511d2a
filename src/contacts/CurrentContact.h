#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace outlook {
class ContactItem;
} // namespace outlook

// What the program knows of the selected contact: its key and item, and
// the values taken from the item at selection.
struct ContactValues
{
    QString contactKey;
    QString identityCompany; // the company kept in the identity string
    std::shared_ptr<outlook::ContactItem> item;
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
// reload), and it says so through the signals, which the other subsystems
// follow.
class CurrentContact : public QObject, public ContactValues
{
    Q_OBJECT
public:
    bool isSet() const { return !contactKey.isEmpty(); }
    void clear() { static_cast<ContactValues&>(*this) = ContactValues(); }
    void set(ContactValues values) { static_cast<ContactValues&>(*this) = std::move(values); }

    // The values of a contact as selection takes them from its item, with
    // the settings "SearchFileAs" and "LinkCompany" as read at selection.
    static ContactValues read(const QString& contactKey, const QString& identityCompany,
                              std::shared_ptr<outlook::ContactItem> item,
                              const QString& searchFileAs, const QString& linkCompany);

    // The item's File As, unless "SearchFileAs" is not "Yes" and
    // "LinkCompany" is "Yes": then the company name.
    static QString searchTextFor(const QString& fileAs, const QString& companyName,
                                 const QString& searchFileAs, const QString& linkCompany);

signals:
    // A contact was selected (or selected again) and its values are set.
    void selected();
    // No contact is shown: whatever shows a contact's notes empties.
    void cleared();
};
