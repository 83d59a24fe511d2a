#pragma once

#include "platform/outlook/Item.h"
#include "platform/outlook/VCard.h"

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

    // Any text property above by its Outlook name; throws OutlookError for other names.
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

    VCard m_card;
    // FileAs and CompanyName as last worked out, for the card's revision m_derivedAt.
    mutable quint64 m_derivedAt = ~quint64(0);
    mutable QString m_fileAs, m_companyName;
    void derive() const;
};

} // namespace outlook
