#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace outlook {
class ContactItem;
} // namespace outlook
class CurrentContact;
class MainForm;
struct MainFormControls;
class OutlookSession;
class QPlainTextEdit;
class QWidget;

// The boxes right of the contact list: the current contact's company, one of
// its addresses, job title, four telephone numbers of the user's choosing and
// an e-mail address or web page. An edited box is written into the contact's
// file when it is left; the company box refuses edits and offers the
// contact's own window instead.
class DetailsPane : public QObject
{
    Q_OBJECT
public:
    DetailsPane(MainForm& form, OutlookSession& session, CurrentContact& current,
                QObject* parent = nullptr);
    ~DetailsPane() override;

    // Fills the boxes from the current contact. A contact that cannot be
    // opened leaves the boxes as far as they got, without a word.
    void ShowContactInfoNow();
    // The same with the contact's item just opened by the selection, so a
    // large folder is not searched twice for it.
    void ShowContactInfoNow(const std::shared_ptr<outlook::ContactItem>& opened);
    // Shows contact as its file holds it after another program changed it.
    void showAsFiled(const std::shared_ptr<outlook::ContactItem>& contact);

    // Reads the phone boxes' captions and which number each box shows; on
    // each activation, so the preferences' changes arrive.
    void readPhoneSettings();
    // The four dial buttons dial the box beside them through the desktop,
    // and a web address in the e-mail box opens in the browser.
    void connectDesktop();
    // Which number each of the four phone boxes shows (a property name).
    QStringList phoneChoices() const;
    // Which number each of the four phone boxes shows (a property name).

    // Writes one box into a contact: the property the box stands for takes
    // the box's text and the contact is saved. In fill-in mode (a new
    // contact being filled) nothing is saved. A failing save tells the user
    // and leaves the text in the box. False when the write failed.
    bool UpdateThisField(QWidget* box, outlook::ContactItem& item);
    void setFillInMode(bool on) { m_fillIn = on; }
    bool fillInMode() const { return m_fillIn; }

    // Empties job title, phone and e-mail boxes and the address options (a
    // list reload).
    void clearForReload();

    // A text the contact list shows in the company or address box while it
    // works ("Please excuse the delay...", build progress, "No Contacts
    // Found!"), on a background colour when one is given. Never taken for an
    // edit.
    void showWorkingText(QPlainTextEdit* box, const QString& text, const QColor& base = {});

    // Writes the box that has the focus when its text changed, as leaving it
    // would. Called before anything replaces the boxes or the contact.
    void commitPendingEdit();

    // The telephone property a phone box shows (HomePhone, BusinessPhone,
    // CellPhone, BusinessTwo follow choices one to four); empty when its
    // choice names no telephone property, or for any other box.
    QString phoneChoiceOf(const QWidget* box) const;

    // What the pane asks of the rest of the program.
    std::function<void()> markListStale;         // contact list to cyan
    std::function<void()> openContactForm;       // the contact's own window
    std::function<void()> sendEmail;             // e-mail to the selected contact
    std::function<void(const QString&)> openWeb; // a web address in the browser

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList m_phoneChoices;
    enum class Option
    {
        None,
        Business,
        Home,
        Other
    };

    QWidget* focusedBox() const;
    bool isEditable(const QObject* box) const;
    QString textOf(const QObject* box) const;
    QString& focusTextOf(const QObject* box);
    void focusIn(QObject* box);
    void leave(QObject* box);
    void leaveCompany();
    bool enterKey(QObject* box);
    void rememberFocusedText();
    void chooseOption(Option option);
    void clearOptions();
    Option chosenOption() const;
    void showEmailKind(int row);
    void setAddressBoxWhite();
    bool writeBox(QWidget* box, outlook::ContactItem& item);

    MainForm& m_form;
    MainFormControls& m_c;
    OutlookSession& m_session;
    CurrentContact& m_current;
    QString m_focusText;        // shared by the editable boxes
    QString m_emailFocusText;   // the e-mail box's own
    QString m_companyFocusText; // the company box's own
    bool m_fillIn = false;
    bool m_writing = false;
};
