#pragma once

#include "platform/outlook/Item.h"
#include "platform/outlook/VCard.h"

#include <QDate>
#include <QStringList>
#include <array>
#include <memory>

namespace outlook {

// A contact kept as a vCard. Reads 2.1, 3.0 and 4.0; a new contact is written
// as 3.0 and a changed one keeps its version and every line not changed.
class ContactItem : public Item
{
public:
    // Nothing when data holds no well-formed vCard.
    static std::shared_ptr<ContactItem> fromData(Folder* folder, const QByteArray& data);
    static std::shared_ptr<ContactItem> create(Folder* folder, const QString& uid);

    // The seventeen telephone property names, in the order pickers list them.
    static const QStringList& telephoneProperties();
    static bool isTelephoneProperty(const QString& name);

    QString subject() const override { return fullName(); }
    void setSubject(const QString& subject) override { setFullName(subject); }
    QString body() const override;
    void setBody(const QString& body) override;

    QString fileAs() const;
    void setFileAs(const QString& value);
    QString fullName() const;
    void setFullName(const QString& value);
    QString companyName() const;
    void setCompanyName(const QString& value);
    QString jobTitle() const;
    void setJobTitle(const QString& value);
    QString webPage() const;
    void setWebPage(const QString& value);

    // The components of the structured name (N), in its order. Changing one
    // rewrites the full name from the parts while the two agreed before, so
    // that a full name typed by hand is never overwritten.
    enum class NamePart
    {
        Family = 0,
        Given = 1,
        Middle = 2,
        Prefix = 3,
        Suffix = 4
    };
    QString namePart(NamePart part) const;
    void setNamePart(NamePart part, const QString& value);
    QString nickName() const;
    void setNickName(const QString& value);
    // Invalid when the card holds none, or one without a year.
    QDate birthday() const;
    void setBirthday(const QDate& date);
    QDate anniversary() const;
    void setAnniversary(const QDate& date);
    QStringList categories() const;
    void setCategories(const QStringList& values);
    QString department() const; // the second component of ORG
    void setDepartment(const QString& value);
    QString officeLocation() const;
    void setOfficeLocation(const QString& value);
    QString managerName() const;
    void setManagerName(const QString& value);
    QString assistantName() const;
    void setAssistantName(const QString& value);
    // Instant-messaging addresses as URIs ("xmpp:ann@example.org"), in card order.
    QStringList imAddresses() const;
    void setImAddresses(const QStringList& uris);
    // The picture's bytes as stored (JPEG, PNG or GIF); empty when the card
    // holds none inline. An empty value removes it; another format throws.
    QByteArray photo() const;
    void setPhoto(const QByteArray& image);

    // Addresses as multi-line text: street lines, "City, Region Code", country.
    QString businessAddress() const { return address(AddressKind::Business); }
    void setBusinessAddress(const QString& v) { setAddress(AddressKind::Business, v); }
    QString homeAddress() const { return address(AddressKind::Home); }
    void setHomeAddress(const QString& v) { setAddress(AddressKind::Home, v); }
    QString otherAddress() const { return address(AddressKind::Other); }
    void setOtherAddress(const QString& v) { setAddress(AddressKind::Other, v); }
    QString mailingAddress() const { return address(AddressKind::Mailing); }
    void setMailingAddress(const QString& v) { setAddress(AddressKind::Mailing, v); }

    // n is 1, 2 or 3, as in Email1Address to Email3Address.
    QString emailAddress(int n) const;
    void setEmailAddress(int n, const QString& value);
    QString emailAddressType(int n) const; // "SMTP" where there is an address

    // A telephone property by its name, e.g. "BusinessTelephoneNumber".
    QString telephone(const QString& property) const;
    void setTelephone(const QString& property, const QString& value);

    // Any text property above by its Outlook name; throws OutlookError for
    // other names. Dates are "yyyy-MM-dd" or empty, categories are joined
    // by ", ", instant-messaging addresses by line breaks; the parts of the
    // business, home and other addresses are e.g. "HomeAddressStreet",
    // "...City", "...State", "...PostalCode", "...Country".
    QString property(const QString& name) const;
    void setProperty(const QString& name, const QString& value);

    const VCard& vcard() const { return m_card; }

protected:
    QByteArray serialize() const override;
    QString fileExtension() const override { return QStringLiteral("vcf"); }

private:
    enum class AddressKind
    {
        Business,
        Home,
        Other,
        Mailing
    };
    ContactItem(Folder* folder, const QString& uid, VCard card);

    QString derivedFileAs() const;
    int addressLine(AddressKind kind) const;
    QString address(AddressKind kind) const;
    void setAddress(AddressKind kind, const QString& text);
    QStringList phoneRoles() const; // per line: the telephone property it holds, or empty
    // Marks numbers so that each line reads as the property in wanted (as phoneRoles).
    void keepPhoneRoles(const QStringList& wanted);
    using EmailLines = std::array<int, 3>; // the line of each e-mail box, or -1
    EmailLines emailLines() const;
    // Marks addresses so that each box reads the line in wanted, and no other.
    void keepEmailLines(const EmailLines& wanted);
    void setSimple(const QString& name, const QString& value) { m_card.setText(name, value); }
    // A value other programs keep under one of several names: the first
    // line found reads, a change reaches every one of them, and a new value
    // goes under created.
    QString aliasedText(const QStringList& names) const;
    void setAliased(const QStringList& names, const QString& value, const QStringList& created);
    QDate aliasedDate(const QStringList& names) const;
    void setAliasedDate(const QStringList& names, const QDate& date, const QStringList& created);
    QString addressPart(AddressKind kind, int part) const;
    void setAddressPart(AddressKind kind, int part, const QString& value);
    // For the property names of address parts: the kind and component, or false.
    static bool addressPartOf(const QString& name, AddressKind& kind, int& part);

    VCard m_card;
    // FileAs and CompanyName as last worked out, for the card's revision m_derivedAt.
    mutable quint64 m_derivedAt = ~quint64(0);
    mutable QString m_fileAs, m_companyName;
    void derive() const;
};

} // namespace outlook
