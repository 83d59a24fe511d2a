#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// What the new-contact window hands back. The one address typed goes to the
// address its option names, and to the mailing address as well when the
// mailing box is ticked; the other addresses stay empty.
struct NewContactValues
{
    QString fullName;
    QString jobTitle;
    QString companyName;
    QString fileAs;
    QString businessAddress;
    QString homeAddress;
    QString otherAddress;
    QString mailingAddress;
    QStringList phones; // four: for phone choices one to four
    QStringList emails; // three: Email1 to Email3
    QString webPage;
};

// The window a new contact is typed into, blank or filled from the selected
// contact. Leaving the full name proposes a File As name; OK insists on a
// full name. The window only collects values: the caller makes the contact.
//
// Child objectNames: txtFullName, txtTitle, txtCompany, txtFileAs,
// txtMailAddress, optBA, optHA, optOA, chkMailingAddr, HomePhone,
// BusinessPhone, CellPhone, BusinessTwo, txtEmail0 to txtEmail2, txtWWWURL,
// cmdOK, cmdCancel; the labels lblFullName, lblTitle, lblCompany, lblFileAs,
// lblMailAddress, lblPhones, lblPhone0 to lblPhone3, lblEmail0 to lblEmail2,
// lblWWWURL.
class frmNewContact : public QDialog
{
    Q_OBJECT
public:
    explicit frmNewContact(QWidget* owner = nullptr);

    // The File As name proposed for a full name: "John Q Smith" gives
    // "Smith, John Q" (the last word, a comma, the words before it); a
    // single word stays as it is. Spaces around the name do not count.
    static QString fileAsFor(const QString& fullName);

    // Fills company, address, the four phones (choices one to four) and the
    // web address from another contact. The address options stay at
    // Business and the mailing box stays ticked.
    void prefill(const QString& company, const QString& address, const QStringList& phones,
                 const QString& webPage);

    // The values of an accepted window; nothing while open or when cancelled.
    const std::optional<NewContactValues>& result() const { return m_result; }

public slots:
    void ok();
    void cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void proposeFileAs();
    NewContactValues values() const;

    QLineEdit* m_fullName;
    QLineEdit* m_title;
    QLineEdit* m_company;
    QLineEdit* m_fileAs;
    QPlainTextEdit* m_address;
    QRadioButton* m_business;
    QRadioButton* m_home;
    QRadioButton* m_other;
    QCheckBox* m_mailing;
    QLineEdit* m_phones[4] = {};
    QLabel* m_phoneLabels[4] = {};
    QLineEdit* m_emails[3] = {};
    QLineEdit* m_webPage;
    std::optional<NewContactValues> m_result;
};
