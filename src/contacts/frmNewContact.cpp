/*
 * Builds a fixed-size new-contact dialog in code, placing each widget by twips coordinates, and
 * hands back what was typed as one NewContactValues. prefill copies a company, address, phones and
 * web page in before the dialog is shown. Leaving the full name box proposes a File As. ok insists
 * on a full name and stores values() in m_result, while cancel clears it. The phone captions are
 * read from the same Phones settings keys that DetailsPane uses for its labels.
 */
#include "contacts/frmNewContact.h"

#include "core/FixedDialog.h"
#include "core/MessageBox.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "core/Twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace K = SettingKeys;

namespace {

// Designed in twips, as the main window is.
constexpr int FormWidth = 7890;
constexpr int FormHeight = 6300;
constexpr int LabelLeft = 120;
constexpr int LabelWidth = 1500;
constexpr int FieldLeft = 1680;
constexpr int FieldWidth = 6000;
// RowHeight is the height of every single-line box and label.
constexpr int RowHeight = 315;

// Sets the name and geometry together and returns the widget as its own type, so the result can be
// stored straight into a typed member.
template <typename W>
W* place(W* widget, const QString& name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(twipsRect(left, top, width, height));
    return widget;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top,
              int width = LabelWidth)
{
    return place(new QLabel(text, parent), name, left, top, width, RowHeight);
}

} // namespace

frmNewContact::frmNewContact(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmNewContact"));
    setWindowTitle(QStringLiteral("New Contact"));
    makeFixedDialog(*this, owner, twipsSize(FormWidth, FormHeight));

    // Single-line boxes default to the full field column; the phone and web boxes pass their own
    // left and width.
    const auto line = [this](const QString& name, int top, int left = FieldLeft,
                             int width = FieldWidth) {
        return place(new QLineEdit(this), name, left, top, width, RowHeight);
    };

    label(this, QStringLiteral("lblFullName"), QStringLiteral("Full Name ..."), LabelLeft, 120);
    m_fullName = line(QStringLiteral("txtFullName"), 120);
    label(this, QStringLiteral("lblTitle"), QStringLiteral("Title ..."), LabelLeft, 520);
    m_title = line(QStringLiteral("txtTitle"), 520);
    label(this, QStringLiteral("lblCompany"), QStringLiteral("Company ..."), LabelLeft, 920);
    m_company = line(QStringLiteral("txtCompany"), 920);
    label(this, QStringLiteral("lblFileAs"), QStringLiteral("File As ..."), LabelLeft, 1320);
    m_fileAs = line(QStringLiteral("txtFileAs"), 1320);

    label(this, QStringLiteral("lblMailAddress"), QStringLiteral("Mailing Address ..."), LabelLeft,
          1760);
    // The address box is 4200 wide, which leaves room at left 6000 for the three option buttons.
    m_address = place(new QPlainTextEdit(this), QStringLiteral("txtMailAddress"), FieldLeft, 1760,
                      4200, 1080);
    // Tab moves to the next widget instead of typing a tab into the address.
    m_address->setTabChangesFocus(true);
    m_business = place(new QRadioButton(QStringLiteral("Business"), this), QStringLiteral("optBA"),
                       6000, 1760, 1680, RowHeight);
    m_home = place(new QRadioButton(QStringLiteral("Home"), this), QStringLiteral("optHA"), 6000,
                   2120, 1680, RowHeight);
    m_other = place(new QRadioButton(QStringLiteral("Other"), this), QStringLiteral("optOA"), 6000,
                    2480, 1680, RowHeight);
    // Business is checked from the start, so one address kind is always chosen before the user
    // picks another.
    m_business->setChecked(true);
    m_mailing = place(new QCheckBox(QStringLiteral("This is the mailing address"), this),
                      QStringLiteral("chkMailingAddr"), FieldLeft, 2900, FieldWidth, RowHeight);
    // Checked by default, so the address is also taken as the mailing address.
    m_mailing->setChecked(true);

    // Phone labels follow the user's captions for the four phone choices.
    label(this, QStringLiteral("lblPhones"), QStringLiteral("Phone Numbers ..."), LabelLeft, 3340);
    const char* captionKeys[] = {K::PhoneOneCaption, K::PhoneTwoCaption, K::PhoneThreeCaption,
                                 K::PhoneFourCaption};
    const char* captionDefaults[] = {"Home:", "Bus:", "Car:", "Other:"};
    const char* phoneNames[] = {"HomePhone", "BusinessPhone", "CellPhone", "BusinessTwo"};
    for (int i = 0; i < 4; ++i) {
        // Two boxes to a row: i 0 and 2 sit at the field column and i 1 and 3 at 4800; i 0 and 1
        // are on the row at 3340, i 2 and 3 on the row at 3740. For example, i = 3 sits at left
        // 4800, top 3740, and its box starts at 5560.
        const int left = i % 2 == 0 ? FieldLeft : 4800;
        const int top = i < 2 ? 3340 : 3740;
        m_phoneLabels[i] =
            label(this, QStringLiteral("lblPhone%1").arg(i),
                  ReadSetting(K::App::Main, K::Section::Phones, QString::fromLatin1(captionKeys[i]),
                              QString::fromLatin1(captionDefaults[i])),
                  left, top, 720);
        // Each box starts 760 right of its 720-wide label and is 2120 wide.
        m_phones[i] = line(QString::fromLatin1(phoneNames[i]), top, left + 760, 2120);
    }

    for (int i = 0; i < 3; ++i) {
        // The rows are 400 apart, at 4220, 4620 and 5020, with labels Email1 to Email3.
        const int top = 4220 + i * 400;
        label(this, QStringLiteral("lblEmail%1").arg(i), QStringLiteral("Email%1:").arg(i + 1),
              LabelLeft, top);
        m_emails[i] = line(QStringLiteral("txtEmail%1").arg(i), top);
    }
    label(this, QStringLiteral("lblWWWURL"), QStringLiteral("World Wide Web Address:"), LabelLeft,
          5420, 2300);
    // The wider label pushes the web box to start at 2480.
    m_webPage = line(QStringLiteral("txtWWWURL"), 5420, 2480, 5200);

    auto* cancelButton = place(new QPushButton(QStringLiteral("Cancel"), this),
                               QStringLiteral("cmdCancel"), 5280, 5840, 1140, 375);
    auto* okButton = place(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("cmdOK"),
                           6540, 5840, 1140, 375);
    // As the default button, OK is triggered by Enter in a line box.
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &frmNewContact::ok);
    connect(cancelButton, &QPushButton::clicked, this, &frmNewContact::cancel);

    // Only the full name box is filtered, for its focus-out.
    m_fullName->installEventFilter(this);
}

QString frmNewContact::fileAsFor(const QString& fullName)
{
    // Example: "  Alpha Beta Gamma " trims to "Alpha Beta Gamma", the last space splits it, and
    // the result is "Gamma, Alpha Beta". A single word is returned as it is, and empty input gives
    // an empty string.
    const QString name = fullName.trimmed();
    const int space = name.lastIndexOf(QLatin1Char(' '));
    if (space < 0)
        return name;
    // left(space).trimmed() drops any extra spaces before the last word.
    return name.mid(space + 1) + QStringLiteral(", ") + name.left(space).trimmed();
}

void frmNewContact::prefill(const QString& company, const QString& address,
                            const QStringList& phones, const QString& webPage)
{
    m_company->setText(company);
    m_address->setPlainText(address);
    // phones.value(i) gives an empty string past the end of the list, so with fewer than four
    // phones the remaining boxes are emptied.
    for (int i = 0; i < 4; ++i)
        m_phones[i]->setText(phones.value(i));
    m_webPage->setText(webPage);
}

void frmNewContact::proposeFileAs()
{
    // A blank name leaves File As as it is. With a name, any File As typed earlier is overwritten
    // each time the name box is left.
    if (!m_fullName->text().trimmed().isEmpty())
        m_fileAs->setText(fileAsFor(m_fullName->text()));
}

bool frmNewContact::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_fullName && event->type() == QEvent::FocusOut)
        proposeFileAs();
    // The event is passed on and never consumed, so the box still loses focus normally.
    return QDialog::eventFilter(watched, event);
}

NewContactValues frmNewContact::values() const
{
    NewContactValues v;
    // The name and File As are trimmed; the other texts go as typed.
    v.fullName = m_fullName->text().trimmed();
    v.jobTitle = m_title->text();
    v.companyName = m_company->text();
    v.fileAs = m_fileAs->text().trimmed();
    const QString address = m_address->toPlainText();
    // Only the checked kind gets the address; the other kinds stay empty.
    if (m_business->isChecked())
        v.businessAddress = address;
    else if (m_home->isChecked())
        v.homeAddress = address;
    else if (m_other->isChecked())
        v.otherAddress = address;
    // The same text can also become the mailing address, whichever kind is checked.
    if (m_mailing->isChecked())
        v.mailingAddress = address;
    // The phones are in box order, matching the caption order; the e-mails go in order 1 to 3.
    for (QLineEdit* phone : m_phones)
        v.phones.append(phone->text());
    for (QLineEdit* email : m_emails)
        v.emails.append(email->text());
    v.webPage = m_webPage->text();
    return v;
}

void frmNewContact::ok()
{
    // A blank or all-space name refuses OK and puts focus back in the name box; the dialog stays
    // open.
    if (m_fullName->text().trimmed().isEmpty()) {
        ShowMessageBox(false, false, false, true, QStringLiteral("Lumaret"),
                       QStringLiteral("Creating a new Contact"),
                       QStringLiteral("You must supply a value for Full Name."));
        m_fullName->setFocus(Qt::OtherFocusReason);
        return;
    }
    // OK by the Enter key leaves the full name box only as the window
    // closes: the File As it proposes must still count.
    if (m_fullName->hasFocus())
        proposeFileAs();
    // The values are taken before accept(), so they are in m_result by the time the dialog closes.
    m_result = values();
    accept();
}

void frmNewContact::cancel()
{
    // Cancel clears any earlier result, so a dialog shown again reports nothing.
    m_result.reset();
    reject();
}
