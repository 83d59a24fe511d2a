/*
 * Keeps the boxes beside the contact list in step with the shared CurrentContact and writes a
 * box's edit into the contact's item when focus leaves the box. ShowContactInfoNow refills the
 * boxes from the current contact's item and the addresses stored at selection. The text each box
 * held on entry is remembered in one of three strings, so leaving it writes only what the user
 * actually typed. An event filter on the boxes and the main window routes focus, Enter and close
 * events to leave, leaveCompany and enterKey. leave calls UpdateThisField, which writes through
 * writeBox and saves through saveCheckingOthers, refilling the pane when the outcome is a reload
 * or a copy. The m_writing flag stops a second write from starting while one is under way.
 */
#include "contacts/DetailsPane.h"

#include "contacts/CurrentContact.h"
#include "core/AppInfo.h"
#include "core/Dialogs.h"
#include "core/MessageBox.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "frame/MainForm.h"
#include "platform/desktop/Dialling.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/windows/SaveConflicts.h"
#include "session/OutlookSession.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcDetails, "kestrova.contacts.details")

namespace K = SettingKeys;

namespace {

// This text is used both to add the fourth row and to recognise it in writeBox and enterKey, so
// the two always agree.
const QString WebRow = QStringLiteral("WWW");

// Focus that comes or goes with the whole window (another program, a
// message box, a menu popping up) is not the person entering or leaving a
// box: only a move inside the window is.
bool isWithinWindow(const QEvent* event)
{
    // Only called for FocusIn and FocusOut events, so the cast to QFocusEvent holds.
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

bool isEnter(const QEvent* event)
{
    // Only called for KeyPress events, so the event is a QKeyEvent. Both Return and the keypad's
    // Enter count.
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void setBase(QWidget* widget, const QColor& colour)
{
    // Copies the widget's palette and changes only the Base role, so its other colours are kept.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

} // namespace

DetailsPane::DetailsPane(MainForm& form, OutlookSession& session, CurrentContact& current,
                         QObject* parent)
    : QObject(parent), m_form(form), m_c(form.controls()), m_session(session), m_current(current)
{
    // Rows 0 to 2 stand for e-mail addresses 1 to 3 and row 3 for the web page. showEmailKind
    // depends on this order.
    m_c.cboEmail->clear();
    m_c.cboEmail->addItems(
        {QStringLiteral("E-mail"), QStringLiteral("E-mail 2"), QStringLiteral("E-mail 3"), WebRow});
    m_c.fitEmailKinds();
    // qOverload picks the int overload of the signal. Each change of row refills the e-mail box
    // through showEmailKind.
    connect(m_c.cboEmail, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DetailsPane::showEmailKind);

    const std::pair<QRadioButton*, Option> options[] = {
        {m_c.optBA, Option::Business}, {m_c.optHA, Option::Home}, {m_c.optOA, Option::Other}};
    for (const auto& [button, option] : options) {
        // The init-capture copies the binding, because a structured binding cannot be captured
        // directly before C++20.
        connect(button, &QRadioButton::toggled, this, [this, option = option](bool checked) {
            // toggled also fires for the button being turned off; only the newly checked one
            // refills the box.
            if (!checked)
                return;
            // The address read at selection (or as edited since), not the
            // contact's file again.
            m_c.businessAddress->setPlainText(option == Option::Business ? m_current.businessAddress
                                              : option == Option::Home   ? m_current.homeAddress
                                                                         : m_current.otherAddress);
            // The refilled address counts as unedited, so leaving the box afterwards writes
            // nothing unless the user types.
            rememberFocusedText();
        });
    }
    // The pane starts with no address kind chosen, so writeBox skips the address box until a
    // contact is shown.
    clearOptions();

    // These are all the boxes the filter watches. txtCompany and cboEmail are watched for focus
    // and Enter, but isEditable leaves them out, so leave never writes them.
    for (QWidget* box :
         {static_cast<QWidget*>(m_c.txtCompany), static_cast<QWidget*>(m_c.businessAddress),
          static_cast<QWidget*>(m_c.txtJobTitle), static_cast<QWidget*>(m_c.homePhone),
          static_cast<QWidget*>(m_c.businessPhone), static_cast<QWidget*>(m_c.cellPhone),
          static_cast<QWidget*>(m_c.businessTwo), static_cast<QWidget*>(m_c.eMailAddress),
          static_cast<QWidget*>(m_c.cboEmail)})
        box->installEventFilter(this);
    // A change still in a box when the window closes is kept as well.
    m_form.installEventFilter(this);
}

DetailsPane::~DetailsPane() = default;

// ------------------------------------------------------------------ display

void DetailsPane::ShowContactInfoNow()
{
    // With no item to reuse, ShowContactInfoNow opens the contact again by its key.
    ShowContactInfoNow(nullptr);
}

void DetailsPane::ShowContactInfoNow(const std::shared_ptr<outlook::ContactItem>& opened)
{
    // Nothing selected (an empty list): the pane keeps what the reload put
    // there, such as "No Contacts Found!".
    if (!m_current.isSet())
        return;
    // The background is reset because showWorkingText may have coloured this box during a reload.
    setAddressBoxWhite();
    // The box is emptied first, so an open that fails leaves no earlier contact's address behind.
    m_c.businessAddress->clear();
    try {
        // The item is replaced before anything is read, so the later writes and showEmailKind work
        // on this contact's item.
        m_current.item = opened ? opened : m_session.openContactItem(m_current.contactKey);
        const outlook::ContactItem& item = *m_current.item;
        // Only File As and the company are read fresh from the item. The job title and addresses
        // come from the values stored at selection, or by showAsFiled.
        m_current.fileAs = item.fileAs();
        m_c.txtJobTitle->setText(m_current.jobTitle);
        m_c.txtCompany->setPlainText(item.companyName());

        // Unchecking first makes chooseOption a real change, so toggled fires and fills the
        // address box even when the same kind is chosen again.
        clearOptions();
        // The priority is business, then home, then other. For example, a contact with only a home
        // address shows Home checked; a contact with no address has no option checked and an empty
        // box.
        if (!m_current.businessAddress.isEmpty())
            chooseOption(Option::Business);
        else if (!m_current.homeAddress.isEmpty())
            chooseOption(Option::Home);
        else if (!m_current.otherAddress.isEmpty())
            chooseOption(Option::Other);

        {
            // Signals are blocked so that resetting to the first row does not call showEmailKind.
            // The next line fills the box directly.
            const QSignalBlocker quiet(m_c.cboEmail);
            m_c.cboEmail->setCurrentIndex(0);
        }
        m_c.eMailAddress->setText(item.emailAddress(1));

        // A box whose choice names no telephone property is not written here.
        const QStringList choices = phoneChoices();
        QLineEdit* const phones[] = {m_c.homePhone, m_c.businessPhone, m_c.cellPhone,
                                     m_c.businessTwo};
        for (int i = 0; i < 4; ++i)
            if (outlook::ContactItem::isTelephoneProperty(choices.value(i)))
                phones[i]->setText(item.telephone(choices.value(i)));
    } catch (const std::exception& error) {
        // Any failure while opening or reading stops filling at that point and is only logged at
        // debug level. The focus text below is still remembered.
        qCDebug(lcDetails) << "contact not shown:" << error.what();
    }
    // This runs after filling, so the new contents of a focused box are not mistaken for an edit
    // when the box is left.
    rememberFocusedText();
}

void DetailsPane::showAsFiled(const std::shared_ptr<outlook::ContactItem>& contact)
{
    // A null item changes nothing; the failed cast of a reloaded item in UpdateThisField gives
    // one.
    if (!contact)
        return;
    // The values taken at selection are the other program's now too.
    m_current.fullName = contact->fullName();
    m_current.jobTitle = contact->jobTitle();
    m_current.businessAddress = contact->businessAddress();
    m_current.mailingAddress = contact->mailingAddress();
    m_current.homeAddress = contact->homeAddress();
    m_current.otherAddress = contact->otherAddress();
    // Passing the item on keeps ShowContactInfoNow from opening the contact again by key.
    ShowContactInfoNow(contact);
}

void DetailsPane::clearForReload()
{
    // Unchecking the options leaves the address box's text as it is. The company and address boxes
    // get their reload text through showWorkingText.
    clearOptions();
    for (QLineEdit* box : {m_c.txtJobTitle, m_c.homePhone, m_c.businessPhone, m_c.cellPhone,
                           m_c.businessTwo, m_c.eMailAddress})
        box->clear();
    // The emptied focused box is remembered as it now is, so leaving it is not taken for an edit.
    rememberFocusedText();
}

void DetailsPane::showWorkingText(QPlainTextEdit* box, const QString& text, const QColor& base)
{
    // An invalid colour, the default, keeps the box's current background.
    if (base.isValid())
        setBase(box, base);
    box->setPlainText(text);
    rememberFocusedText();
}

void DetailsPane::setAddressBoxWhite()
{
    setBase(m_c.businessAddress, Qt::white);
}

void DetailsPane::showEmailKind(int row)
{
    // With no item open, every row empties the box.
    if (!m_current.item) {
        m_c.eMailAddress->clear();
    } else if (row >= 0 && row < 3) {
        m_c.eMailAddress->setText(m_current.item->emailAddress(row + 1));
    } else if (row == 3) {
        m_c.eMailAddress->setText(m_current.item->webPage());
    }
    // Switching rows gives a new starting text, so switching alone never counts as an edit.
    rememberFocusedText();
}

// ------------------------------------------------------------------ options

void DetailsPane::clearOptions()
{
    // Option buttons in one group cannot all be off while they exclude
    // each other.
    for (QRadioButton* button : {m_c.optBA, m_c.optHA, m_c.optOA}) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

void DetailsPane::chooseOption(Option option)
{
    // Option::None maps to no button, so choosing it leaves the current check as it is.
    QRadioButton* button = option == Option::Business ? m_c.optBA
                           : option == Option::Home   ? m_c.optHA
                           : option == Option::Other  ? m_c.optOA
                                                      : nullptr;
    if (button)
        button->setChecked(true);
}

DetailsPane::Option DetailsPane::chosenOption() const
{
    if (m_c.optBA->isChecked())
        return Option::Business;
    if (m_c.optHA->isChecked())
        return Option::Home;
    if (m_c.optOA->isChecked())
        return Option::Other;
    return Option::None;
}

// ------------------------------------------------------------------ phones

namespace {

QString readPhones(const char* key, const char* fallback)
{
    // Every choice and caption is read from the Phones section of the main settings, with the
    // given fallback when the setting is missing.
    return ReadSetting(K::App::Main, K::Section::Phones, key, QString::fromLatin1(fallback));
}

QStringList readPhoneChoices()
{
    // The order matters: entry i is the property shown in phone box i (home, business, cell,
    // business two).
    return {readPhones(K::PhoneOneChoice, "HomeTelephoneNumber"),
            readPhones(K::PhoneTwoChoice, "BusinessTelephoneNumber"),
            readPhones(K::PhoneThreeChoice, "CarTelephoneNumber"),
            readPhones(K::PhoneFourChoice, "OtherTelephoneNumber")};
}

} // namespace

void DetailsPane::readPhoneSettings()
{
    m_c.hpLbl->setText(readPhones(K::PhoneOneCaption, "Home:"));
    m_c.bpLbl->setText(readPhones(K::PhoneTwoCaption, "Bus:"));
    m_c.mpLbl->setText(readPhones(K::PhoneThreeCaption, "Car:"));
    m_c.fpLbl->setText(readPhones(K::PhoneFourCaption, "Other:"));
    // The choices are cached so phoneChoices need not read the settings on each display.
    m_phoneChoices = readPhoneChoices();
}

void DetailsPane::connectDesktop()
{
    // openWeb is set only here, so until connectDesktop runs, Enter on the web row does nothing.
    openWeb = [this](const QString& address) { OpenAddress(address, &m_form); };
    for (int index = 0; index < 4; ++index) {
        QToolButton* dial = m_c.cmdDial[index];
        dial->setEnabled(true);
        // Each lambda keeps its own index, so button i dials the number for box i. Focus then goes
        // back to the contact list.
        connect(dial, &QToolButton::clicked, this, [this, index] {
            // With no item open, the dial is given an empty party name.
            const QString party = m_current.item ? m_current.item->fullName() : QString();
            DialNumber(Dialling::dialButtonNumber(&m_form, index), party, &m_form);
            m_c.contList->setFocus();
        });
    }
}

// Any list size other than four, such as the empty list before readPhoneSettings has run, makes
// this read the settings afresh.
QStringList DetailsPane::phoneChoices() const
{
    // Before the window's first activation has read them.
    return m_phoneChoices.size() == 4 ? m_phoneChoices : readPhoneChoices();
}

QString DetailsPane::phoneChoiceOf(const QWidget* box) const
{
    // The boxes are in the same order as readPhoneChoices, so box i maps to choice i.
    const QWidget* const phones[] = {m_c.homePhone, m_c.businessPhone, m_c.cellPhone,
                                     m_c.businessTwo};
    for (int i = 0; i < 4; ++i) {
        if (phones[i] != box)
            continue;
        const QString choice = phoneChoices().value(i);
        // A choice that is not a telephone property gives an empty string, which writeBox treats
        // as nothing to write.
        return outlook::ContactItem::isTelephoneProperty(choice) ? choice : QString();
    }
    return QString();
}

// ------------------------------------------------------------------ writing

bool DetailsPane::writeBox(QWidget* box, outlook::ContactItem& item)
{
    // The text is read once and sent on according to which box it came from. true means some
    // property took it.
    const QString text = textOf(box);
    if (box == m_c.txtJobTitle) {
        item.setJobTitle(text);
        return true;
    }
    if (box == m_c.businessAddress) {
        // A new contact's addresses come from the new-contact window, not
        // from this box.
        if (m_fillIn)
            return false;
        // The checked option decides which address is written. The stored value is updated too, so
        // switching options later shows the edited text.
        switch (chosenOption()) {
        case Option::Business:
            item.setBusinessAddress(text);
            m_current.businessAddress = text;
            return true;
        case Option::Home:
            item.setHomeAddress(text);
            m_current.homeAddress = text;
            return true;
        case Option::Other:
            item.setOtherAddress(text);
            m_current.otherAddress = text;
            return true;
        // With no option checked, the text has nowhere to go.
        case Option::None:
            return false;
        }
        return false;
    }
    if (box == m_c.eMailAddress) {
        // Every address is an Internet (SMTP) address: writing it sets its
        // type as well.
        const QString kind = m_c.cboEmail->currentText();
        // The kind is judged by the row's text, so it must match the rows added in the
        // constructor. For example, "E-mail 2" writes address 2.
        if (kind == QLatin1String("E-mail"))
            item.setEmailAddress(1, text);
        else if (kind == QLatin1String("E-mail 2"))
            item.setEmailAddress(2, text);
        else if (kind == QLatin1String("E-mail 3"))
            item.setEmailAddress(3, text);
        else if (kind == WebRow)
            item.setWebPage(text);
        else
            return false;
        return true;
    }
    // Any other box is tried as a phone box.
    const QString choice = phoneChoiceOf(box);
    if (!choice.isEmpty()) {
        item.setTelephone(choice, text);
        return true;
    }
    return false; // the company box, or a phone box connected to nothing
}

bool DetailsPane::UpdateThisField(QWidget* box, outlook::ContactItem& item)
{
    // The list is marked before the write, whether or not the write succeeds.
    if (markListStale)
        markListStale();
    try {
        // A box that stands for nothing writes nothing, so there is
        // nothing to save either.
        if (!writeBox(box, item) || m_fillIn)
            return true;
        // The outcome of saveCheckingOthers decides whether the new text counts as written.
        const SaveOutcome outcome = saveCheckingOthers(&m_form, item, item.fileAs());
        switch (outcome.kind) {
        case SaveOutcome::Saved:
            return true;
        case SaveOutcome::Cancelled:
            return false; // the typed text stays; leaving the box again asks again
        // After the pane is refilled, returning false keeps leave from recording the typed text as
        // written.
        case SaveOutcome::Reloaded:
        case SaveOutcome::SavedAsCopy:
            // The contact shows as its file holds it now; a copy with what was
            // typed joins the list when it fills again.
            showAsFiled(outcome.kind == SaveOutcome::Reloaded
                            ? std::dynamic_pointer_cast<outlook::ContactItem>(outcome.item)
                            : m_session.openContactItem(m_current.contactKey));
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        qCWarning(lcDetails) << "could not write" << box->objectName() << error.what();
        Dialogs::instance().notice(
            &m_form, QMessageBox::Warning, AppInfo::programTitle(),
            QStringLiteral("Your change could not be saved in the contact \"%1\".\n\n%2\n\n"
                           "The text you typed is still in the box: leave the box again to "
                           "try once more, or copy the text to keep it.")
                .arg(item.fileAs(), QString::fromStdString(error.what())),
            QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
}

// ------------------------------------------------------------------ focus

bool DetailsPane::isEditable(const QObject* box) const
{
    // The company box and the e-mail kind box are left out. The company box is handled by
    // leaveCompany, and the kind box holds no text to write.
    return box == m_c.txtJobTitle || box == m_c.businessAddress || box == m_c.homePhone ||
           box == m_c.businessPhone || box == m_c.cellPhone || box == m_c.businessTwo ||
           box == m_c.eMailAddress;
}

QString DetailsPane::textOf(const QObject* box) const
{
    // Only line edits and plain-text edits are read; any other widget gives an empty string.
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(box))
        return text->toPlainText();
    return QString();
}

QString& DetailsPane::focusTextOf(const QObject* box)
{
    // The e-mail and company boxes keep their own remembered text. All other boxes share one
    // string, which works because only one box has focus at a time.
    if (box == m_c.eMailAddress)
        return m_emailFocusText;
    if (box == m_c.txtCompany)
        return m_companyFocusText;
    return m_focusText;
}

QWidget* DetailsPane::focusedBox() const
{
    // The window's focus widget, also while another window is active.
    QWidget* focus = m_form.focusWidget();
    // Only the boxes the pane handles count; focus anywhere else, such as the contact list, gives
    // null.
    return focus && (isEditable(focus) || focus == m_c.txtCompany) ? focus : nullptr;
}

void DetailsPane::rememberFocusedText()
{
    // A box refilled under the cursor starts afresh: only typing is an edit.
    if (QWidget* box = focusedBox())
        focusTextOf(box) = textOf(box);
}

void DetailsPane::focusIn(QObject* box)
{
    focusTextOf(box) = textOf(box);
}

void DetailsPane::leave(QObject* box)
{
    // A leave that starts while a write is under way does nothing, and so does a leave with no
    // item to write into.
    if (m_writing || !m_current.item)
        return;
    const QString text = textOf(box);
    // Unchanged text, for example entering and leaving without typing, writes nothing.
    if (text == focusTextOf(box))
        return;
    // The flag goes back to false when leave returns, even if it returns by an exception.
    const QScopedValueRollback<bool> writing(m_writing, true);
    // A failed write keeps the old text remembered, so leaving the box
    // again tries again.
    if (UpdateThisField(static_cast<QWidget*>(box), *m_current.item))
        focusTextOf(box) = text;
}

void DetailsPane::commitPendingEdit()
{
    QWidget* box = focusedBox();
    // isEditable leaves out the company box, so a close never writes the company.
    if (box && isEditable(box))
        leave(box);
}

void DetailsPane::leaveCompany()
{
    if (m_writing)
        return;
    const QString text = m_c.txtCompany->toPlainText();
    // The text goes to the clipboard on every leave, changed or not, so it can be pasted in the
    // contact's own window.
    QGuiApplication::clipboard()->setText(text);
    // Returning here on unchanged text, or with no contact selected, skips the message.
    if (text == m_companyFocusText || !m_current.isSet())
        return;
    // The text is remembered before asking, so leaving again with the same text does not ask a
    // second time.
    m_companyFocusText = text;
    const QScopedValueRollback<bool> writing(m_writing, true);
    const QString message =
        QStringList{
            QStringLiteral("To ensure proper data integrity, changes to the Company field must be "
                           "handled directly within Outlook."),
            QStringLiteral("Do you want to go there now?"),
            QStringLiteral("NOTE: For your convenience, your entry has been placed on the Windows "
                           "Clipboard."),
            QStringLiteral("NOTE: At your convenience, you will have to 'Reload The Contacts List "
                           "from the Outlook Contact Folder'.  Please use the last option under "
                           "the 'Contacts Menu'.")}
            .join(QStringLiteral("\n\n"));
    ShowMessageBox(true, true, false, false, QStringLiteral("Lumaret"),
                   QStringLiteral("Company Changes"), message);
    // The answer is read afterwards from MessageBoxResult; only "Yes" opens the contact's window,
    // and only if a handler is set.
    if (MessageBoxResult::answer() == QLatin1String("Yes") && openContactForm)
        openContactForm();
}

bool DetailsPane::enterKey(QObject* box)
{
    // In the single-line boxes Enter writes just as leaving would. For example, after a failed
    // save the remembered text is still the old one, the two texts differ, and focus stays in the
    // box.
    if (box == m_c.txtJobTitle || box == m_c.homePhone || box == m_c.businessPhone ||
        box == m_c.cellPhone || box == m_c.businessTwo) {
        leave(box);
        // Back to the list, unless the write failed: then the text waits in
        // its box.
        if (textOf(box) == focusTextOf(box))
            m_c.contList->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (box == m_c.eMailAddress) {
        // The address is copied to the clipboard before it is written, and focus stays in the box.
        QGuiApplication::clipboard()->setText(m_c.eMailAddress->text());
        leave(box);
        return true;
    }
    if (box == m_c.txtCompany) {
        leaveCompany();
        return true;
    }
    if (box == m_c.cboEmail) {
        // On an e-mail row Enter asks for mail to the contact; on the web row it opens the
        // address, if there is one.
        if (m_c.cboEmail->currentText() != WebRow) {
            if (sendEmail)
                sendEmail();
        } else if (!m_c.eMailAddress->text().isEmpty() && openWeb) {
            openWeb(m_c.eMailAddress->text());
        }
        return true;
    }
    return false; // the address box: Enter starts a new line
}

bool DetailsPane::eventFilter(QObject* watched, QEvent* event)
{
    // Events on the main window are only watched, never consumed.
    if (watched == &m_form) {
        if (event->type() == QEvent::Close)
            commitPendingEdit();
        return false;
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        // Focus that arrives from another window or a popup does not reset the remembered text, so
        // an edit made before switching away is still written on leaving.
        if (isWithinWindow(event) && (isEditable(watched) || watched == m_c.txtCompany))
            focusIn(watched);
        break;
    case QEvent::FocusOut:
        // Focus lost to another window or a popup is not a leave, so a half-typed edit is not
        // written at that moment.
        if (!isWithinWindow(event))
            break;
        if (watched == m_c.txtCompany)
            leaveCompany();
        else if (isEditable(watched))
            leave(watched);
        break;
    case QEvent::KeyPress:
        // Returning enterKey's result consumes Enter in the boxes it handles. The address box gets
        // the key and starts a new line.
        if (isEnter(event))
            return enterKey(watched);
        break;
    default:
        break;
    }
    return false;
}
