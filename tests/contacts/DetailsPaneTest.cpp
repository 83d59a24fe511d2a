/*
 * Drives the details pane of the fully started program through its widgets, then checks both what
 * the pane shows and what reaches the contact files. Each test builds a PaneFixture, adds the two
 * contacts from addContacts and installs ScriptedDialogs, which answers message boxes, notices and
 * choices from a script; only then does it start the program, so settings written with
 * WriteSetting beforehand are what the pane reads. An edit is committed by moving focus to the
 * contact list or by pressing Return. Results are read back through a fresh store with property,
 * while FileState snapshots show that a file was left alone. isCyan reads the list's base colour,
 * which the tests expect to be cyan after a write and not before.
 */
#include "contacts/DetailsPane.h"

#include "PaneFixture.h"
#include "core/ScriptedDialogs.h"
#include "core/Twips.h"
#include "support/TestMain.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

// The expected text of the address box includes the line break, so the multi-line box has to keep
// it.
const QString Business = QStringLiteral("1 Main St\nSpringfield, IL 62701");
const QString Home = QStringLiteral("2 Elm St\nShelbyville, IL 62565");

// "Able, Ann" has every detail; "Home, Hank" only a home address.
void addContacts(PaneFixture& f)
{
    // Files are named by uid, so "d1" comes before "d2" and Ann is the contact shown just after
    // start. Her third e-mail slot is left empty so that the third kind of the e-mail box shows
    // nothing.
    f.add("d1", "Able, Ann", "Acme", [](outlook::ContactItem& c) {
        c.setJobTitle("Buyer");
        c.setBusinessAddress(Business);
        c.setHomeAddress(Home);
        c.setEmailAddress(1, "ann@acme.example");
        c.setEmailAddress(2, "ann2@example.org");
        c.setWebPage("https://acme.example");
        // showsSelectedContact expects Home in HomePhone, Business in BusinessPhone, Car in
        // CellPhone and Other in BusinessTwo. The mobile number appears only when a box's choice
        // setting names it, as in phoneChoices.
        c.setTelephone("HomeTelephoneNumber", "555-0101");
        c.setTelephone("BusinessTelephoneNumber", "555-0102");
        c.setTelephone("CarTelephoneNumber", "555-0103");
        c.setTelephone("OtherTelephoneNumber", "555-0104");
        c.setTelephone("MobileTelephoneNumber", "555-0105");
    });
    f.add("d2", "Home, Hank", "",
          [](outlook::ContactItem& c) { c.setHomeAddress("9 Oak Rd\nOgden, UT 84401"); });
}

// Handles only QLineEdit and QPlainTextEdit, which are the only kinds of box the callers pass. It
// lets writeBack read the single-line boxes and the address box alike.
QString textOf(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    return qobject_cast<QPlainTextEdit*>(box)->toPlainText();
}

// The setter that matches textOf, so one data row can target either kind of box.
void setTextOf(QWidget* box, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else
        qobject_cast<QPlainTextEdit*>(box)->setPlainText(text);
}

// What a file looks like on disk, to prove nothing was written.
struct FileState
{
    // When the file cannot be opened, for example because it is missing, bytes stays empty. Two
    // snapshots of a missing file therefore compare equal.
    explicit FileState(const QString& path)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        // The modification time is taken as well, so a rewrite with identical bytes still counts
        // as a change.
        modified = QFileInfo(path).lastModified();
    }
    bool operator==(const FileState& other) const
    {
        return bytes == other.bytes && modified == other.modified;
    }
    QByteArray bytes;
    QDateTime modified;
};

// The comparison needs pure cyan, 0,255,255; any near colour reads as false.
bool isCyan(PaneFixture& f)
{
    return f.contList()->palette().color(QPalette::Base) == QColor(0, 255, 255);
}

} // namespace

// QtTest runs the private slots in declaration order, and each _data slot supplies the rows for
// the slot of the same name without the suffix.
class DetailsPaneTest : public QObject
{
    Q_OBJECT
private slots:
    void showsSelectedContact();
    void onlyHomeAddressChoosesH();
    void phoneChoices_data();
    void phoneChoices();
    void activationReadsPhoneCaptions();
    void writeBack_data();
    void writeBack();
    void leavingUnchangedWritesNothing();
    void companyRefusal_data();
    void companyRefusal();
    void failedSaveKeepsText();
    void changedElsewhereAsks_data();
    void changedElsewhereAsks();
    void fillInModeDoesNotSave();
    void emailKindShowsEveryEntry();
};

void DetailsPaneTest::showsSelectedContact()
{
    PaneFixture f;
    addContacts(f);
    // Installed before start, so any dialog raised while the program starts is also answered from
    // the script.
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    // The first contact is selected at start without calling select.
    QCOMPARE(f.current().fileAs, QStringLiteral("Able, Ann"));

    QCOMPARE(f.find<QPlainTextEdit>("txtCompany")->toPlainText(), QStringLiteral("Acme"));
    QCOMPARE(f.find<QLineEdit>("txtJobTitle")->text(), QStringLiteral("Buyer"));
    QVERIFY(f.find<QRadioButton>("optBA")->isChecked());
    QCOMPARE(f.find<QPlainTextEdit>("BusinessAddress")->toPlainText(), Business);
    QCOMPARE(f.find<QPlainTextEdit>("BusinessAddress")->palette().color(QPalette::Base),
             QColor(Qt::white));
    QCOMPARE(f.find<QLineEdit>("HomePhone")->text(), QStringLiteral("555-0101"));
    QCOMPARE(f.find<QLineEdit>("BusinessPhone")->text(), QStringLiteral("555-0102"));
    QCOMPARE(f.find<QLineEdit>("CellPhone")->text(), QStringLiteral("555-0103"));
    QCOMPARE(f.find<QLineEdit>("BusinessTwo")->text(), QStringLiteral("555-0104"));

    auto* kind = f.find<QComboBox>("cboEmail");
    auto* email = f.find<QLineEdit>("eMailAddress");
    QCOMPARE(kind->currentText(), QStringLiteral("E-mail"));
    QCOMPARE(email->text(), QStringLiteral("ann@acme.example"));
    // Index 1 is the second e-mail slot, index 2 the empty third slot and index 3 the web page,
    // matching the kinds "E-mail 2", "E-mail 3" and "WWW" used in writeBack_data.
    kind->setCurrentIndex(1);
    QCOMPARE(email->text(), QStringLiteral("ann2@example.org"));
    kind->setCurrentIndex(2);
    QCOMPARE(email->text(), QString());
    kind->setCurrentIndex(3);
    QCOMPARE(email->text(), QStringLiteral("https://acme.example"));

    // The next contact starts on "E-mail" again and shows its own boxes.
    f.select("Home, Hank");
    // The kind box and the other boxes are all refilled when the selection changes; nothing from
    // Ann's boxes carries over.
    QCOMPARE(kind->currentText(), QStringLiteral("E-mail"));
    QCOMPARE(email->text(), QString());
    QCOMPARE(f.find<QLineEdit>("txtJobTitle")->text(), QString());
    QCOMPARE(f.find<QLineEdit>("HomePhone")->text(), QString());
}

void DetailsPaneTest::onlyHomeAddressChoosesH()
{
    PaneFixture f;
    addContacts(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    f.select("Home, Hank");

    auto* address = f.find<QPlainTextEdit>("BusinessAddress");
    // Hank has only a home address, so the pane chooses optHA instead of optBA, which
    // showsSelectedContact finds checked for Ann.
    QVERIFY(f.find<QRadioButton>("optHA")->isChecked());
    QVERIFY(!f.find<QRadioButton>("optBA")->isChecked());
    QVERIFY(!f.find<QRadioButton>("optOA")->isChecked());
    QCOMPARE(address->toPlainText(), QStringLiteral("9 Oak Rd\nOgden, UT 84401"));
    f.find<QRadioButton>("optBA")->click();
    // Each option shows its own address, empty here, rather than keeping the text shown before.
    QCOMPARE(address->toPlainText(), QString());
    f.find<QRadioButton>("optOA")->click();
    QCOMPARE(address->toPlainText(), QString());
    f.find<QRadioButton>("optHA")->click();
    QCOMPARE(address->toPlainText(), QStringLiteral("9 Oak Rd\nOgden, UT 84401"));
}

// Each row names the phone box, its caption label, the settings key stem, the property that key
// chooses and the text the box should show. For example, PhoneTwo set to MobileTelephoneNumber
// makes BusinessPhone show 555-0105.
void DetailsPaneTest::phoneChoices_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("choiceKey");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("shown");

    QTest::newRow("mobile on box two") << "BusinessPhone"
                                       << "BPLbl"
                                       << "PhoneTwo"
                                       << "MobileTelephoneNumber"
                                       << "555-0105";
    QTest::newRow("pager on box one") << "HomePhone"
                                      << "HPLbl"
                                      << "PhoneOne"
                                      << "PagerNumber"
                                      << "";
    QTest::newRow("no such property") << "BusinessTwo"
                                      << "FPLBL"
                                      << "PhoneFour"
                                      << "FaxOfTheDay"
                                      << "";
}

void DetailsPaneTest::phoneChoices()
{
    QFETCH(QString, box);
    QFETCH(QString, label);
    QFETCH(QString, choiceKey);
    QFETCH(QString, choice);
    QFETCH(QString, shown);
    PaneFixture f;
    addContacts(f);
    // The key is the stem plus a suffix, so the first row writes "PhoneTwoChoice" and
    // "PhoneTwoCaption". Both are written before start so the pane picks them up.
    WriteSetting("Kestrova", "Phones", QString(choiceKey + "Choice"), choice);
    WriteSetting("Kestrova", "Phones", QString(choiceKey + "Caption"), "Mine:");
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());

    auto* phone = f.find<QLineEdit>(box);
    QCOMPARE(f.find<QLabel>(label)->text(), QStringLiteral("Mine:"));
    QCOMPARE(phone->text(), shown);

    // The snapshot is taken before typing so the branch without a write can prove the file is
    // byte- and time-identical.
    const FileState before(f.fileOf("d1"));
    phone->setFocus();
    phone->setText("555-9999");
    // Moving focus off the box is what commits the edit.
    f.contList()->setFocus();
    // A name that the contact type does not recognise as a telephone property, such as
    // FaxOfTheDay, is not written at all.
    if (outlook::ContactItem::isTelephoneProperty(choice)) {
        QCOMPARE(f.property("d1", choice), QStringLiteral("555-9999"));
    } else {
        // Connected to nothing: nothing is written, nothing saved.
        QVERIFY(FileState(f.fileOf("d1")) == before);
    }
    // The boxes' usual numbers stay as they were.
    QCOMPARE(f.property("d1", "BusinessTelephoneNumber"), QStringLiteral("555-0102"));
    QCOMPARE(f.property("d1", "OtherTelephoneNumber"), QStringLiteral("555-0104"));
}

// The captions are read at each activation, so one changed elsewhere (the
// preferences) reaches its label without a restart.
void DetailsPaneTest::activationReadsPhoneCaptions()
{
    PaneFixture f;
    addContacts(f);
    WriteSetting("Kestrova", "Phones", "PhoneOneCaption", "Mobile:");
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    QCOMPARE(f.find<QLabel>("HPLbl")->text(), QStringLiteral("Mobile:"));
    // "Bus:" is what the label shows when no caption setting exists.
    QCOMPARE(f.find<QLabel>("BPLbl")->text(), QStringLiteral("Bus:"));

    // This caption is written after start, so the label can only change if the pane reads the
    // setting again.
    WriteSetting("Kestrova", "Phones", "PhoneTwoCaption", "Office:");
    // Activating another window makes the form lose activation; reactivating the form then
    // triggers the fresh read.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    f.form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.form()));
    QCOMPARE(f.find<QLabel>("BPLbl")->text(), QStringLiteral("Office:"));
}

// The choose column is a radio button name when it starts with "opt", a kind of the e-mail box
// when otherwise non-empty, and nothing when empty. byEnter chooses between pressing Return and
// moving focus away.
void DetailsPaneTest::writeBack_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("choose"); // option button or e-mail kind, when any
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("byEnter");

    QTest::newRow("job title") << "txtJobTitle"
                               << ""
                               << "Chief Buyer"
                               << "JobTitle" << false;
    QTest::newRow("job title, Enter") << "txtJobTitle"
                                      << ""
                                      << "Head Buyer"
                                      << "JobTitle" << true;
    QTest::newRow("business address") << "BusinessAddress"
                                      << "optBA"
                                      << "5 New Rd\nSpringfield, IL 62704"
                                      << "BusinessAddress" << false;
    QTest::newRow("home address") << "BusinessAddress"
                                  << "optHA"
                                  << "7 Low St\nShelbyville, IL 62565"
                                  << "HomeAddress" << false;
    QTest::newRow("other address") << "BusinessAddress"
                                   << "optOA"
                                   << "8 Far Ln\nOgden, UT 84401"
                                   << "OtherAddress" << false;
    QTest::newRow("e-mail 2") << "eMailAddress"
                              << "E-mail 2"
                              << "new2@example.org"
                              << "Email2Address" << false;
    QTest::newRow("e-mail 3, Enter") << "eMailAddress"
                                     << "E-mail 3"
                                     << "third@example.org"
                                     << "Email3Address" << true;
    QTest::newRow("web page") << "eMailAddress"
                              << "WWW"
                              << "https://new.example"
                              << "WebPage" << false;
    QTest::newRow("home phone") << "HomePhone"
                                << ""
                                << "555-7777"
                                << "HomeTelephoneNumber" << false;
    QTest::newRow("business phone, Enter") << "BusinessPhone"
                                           << ""
                                           << "555-8888"
                                           << "BusinessTelephoneNumber" << true;
}

void DetailsPaneTest::writeBack()
{
    QFETCH(QString, box);
    QFETCH(QString, choose);
    QFETCH(QString, text);
    QFETCH(QString, property);
    QFETCH(bool, byEnter);
    PaneFixture f;
    addContacts(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());

    if (choose.startsWith("opt"))
        f.find<QRadioButton>(choose)->click();
    else if (!choose.isEmpty())
        f.find<QComboBox>("cboEmail")->setCurrentText(choose);
    // The list is not cyan before the write, so the later check shows the write turned it cyan.
    QVERIFY(!isCyan(f));

    auto* edit = f.find<QWidget>(box);
    edit->setFocus();
    setTextOf(edit, text);
    if (byEnter)
        QTest::keyClick(edit, Qt::Key_Return);
    else
        f.contList()->setFocus();

    // property rereads the file through a fresh store, so a match proves the text was saved, not
    // just held in memory.
    QCOMPARE(f.property("d1", property), text);
    if (property.startsWith("Email"))
        QCOMPARE(f.property("d1", property + "Type"), QStringLiteral("SMTP"));
    QVERIFY(isCyan(f));
    // Return in the e-mail box keeps focus there and copies the text to the clipboard. Return in
    // any other box moves focus to the contact list.
    if (byEnter && box == "eMailAddress") {
        QVERIFY(edit->hasFocus());
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    } else if (byEnter) {
        QVERIFY(f.contList()->hasFocus());
    }
    if (choose.startsWith("opt")) {
        // The edited address is what the option shows from now on.
        f.find<QRadioButton>(choose == "optBA" ? "optOA" : "optBA")->click();
        f.find<QRadioButton>(choose)->click();
        QCOMPARE(textOf(edit), text);
    }
    // Other details of the contact are untouched.
    QCOMPARE(f.property("d1", "FileAs"), QStringLiteral("Able, Ann"));
    QCOMPARE(f.property("d1", "CompanyName"), QStringLiteral("Acme"));
    // The second e-mail slot is skipped when it is the property just edited.
    if (property != "Email2Address")
        QCOMPARE(f.property("d1", "Email2Address"), QStringLiteral("ann2@example.org"));
}

void DetailsPaneTest::leavingUnchangedWritesNothing()
{
    PaneFixture f;
    addContacts(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    const FileState before(f.fileOf("d1"));
    QTest::qWait(20); // a save now would show in the modification time

    // Each box is entered and left without typing, which must not count as a change.
    for (const char* name : {"txtJobTitle", "BusinessAddress", "HomePhone", "BusinessPhone",
                             "CellPhone", "BusinessTwo", "eMailAddress"}) {
        auto* box = f.find<QWidget>(name);
        box->setFocus();
        f.contList()->setFocus();
    }
    // Enter in the e-mail box copies the address even when nothing changed.
    QGuiApplication::clipboard()->clear();
    auto* email = f.find<QLineEdit>("eMailAddress");
    email->setFocus();
    QTest::keyClick(email, Qt::Key_Return);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ann@acme.example"));

    QVERIFY(FileState(f.fileOf("d1")) == before);
    // Nothing was written, so the list keeps its ordinary colour.
    QVERIFY(!isCyan(f));
}

// windows is the number of visible contact windows expected afterwards. Only Yes opens one, and
// Esc, the close box and an unlisted answer all behave like No.
void DetailsPaneTest::companyRefusal_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("windows");
    QTest::newRow("No") << "No" << 0;
    QTest::newRow("Esc") << ScriptedDialogs::PressEscape << 0;
    QTest::newRow("close box") << ScriptedDialogs::CloseWindow << 0;
    QTest::newRow("any other answer") << "Cancel" << 0;
    QTest::newRow("Yes") << "Yes" << 1;
}

void DetailsPaneTest::companyRefusal()
{
    QFETCH(QString, answer);
    QFETCH(int, windows);
    PaneFixture f;
    addContacts(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    const FileState before(f.fileOf("d1"));

    auto* company = f.find<QPlainTextEdit>("txtCompany");
    company->setFocus();
    company->setPlainText("Acme Holdings");
    // The answer must be queued before focus leaves, since leaving the box is what raises the box.
    dialogs->expectMessageBox(answer);
    f.contList()->setFocus();

    QCOMPARE(dialogs->messageBoxes().size(), 1);
    const MessageBoxRequest& box = dialogs->messageBoxes().first();
    // The box offers only Yes and No.
    QVERIFY(box.yes && box.no && !box.ok && !box.cancel);
    QCOMPARE(box.picture, QStringLiteral("Lumaret"));
    QCOMPARE(box.heading, QStringLiteral("Company Changes"));
    QCOMPARE(box.message,
             QStringLiteral(
                 "To ensure proper data integrity, changes to the Company field must be handled "
                 "directly within Outlook.\n\nDo you want to go there now?\n\nNOTE: For your "
                 "convenience, your entry has been placed on the Windows Clipboard.\n\nNOTE: At "
                 "your convenience, you will have to 'Reload The Contacts List from the Outlook "
                 "Contact Folder'.  Please use the last option under the 'Contacts Menu'."));
    // The typed company reaches the clipboard whatever the answer is.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Acme Holdings"));
    QCOMPARE(PaneFixture::contactWindows(), windows);
    // The box keeps the typed text, but the file is never written, not even after Yes.
    QCOMPARE(company->toPlainText(), QStringLiteral("Acme Holdings"));
    QVERIFY(FileState(f.fileOf("d1")) == before);

    // Enter asks again only for another change.
    company->setFocus();
    // Return with the same text does not ask again, so the count stays at one.
    QTest::keyClick(company, Qt::Key_Return);
    QCOMPARE(dialogs->messageBoxes().size(), 1);
}

void DetailsPaneTest::failedSaveKeepsText()
{
    PaneFixture f;
    addContacts(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());

    // The folder vanishes under the program (a sync tool, an unmounted disk).
    QVERIFY(QDir(f.folderDir()).removeRecursively());
    auto* title = f.find<QLineEdit>("txtJobTitle");
    title->setFocus();
    title->setText("Chief Buyer");
    // This Ok answers the warning that the failed save raises.
    dialogs->expectNotice(QMessageBox::Ok);
    QTest::keyClick(title, Qt::Key_Return);

    QCOMPARE(dialogs->notices().size(), 1);
    QCOMPARE(dialogs->notices().first().icon, QMessageBox::Warning);
    QCOMPARE(dialogs->notices().first().title, QStringLiteral("Kestrova v1.8"));
    QVERIFY(dialogs->notices().first().text.contains("Able, Ann"));
    // The typed text stays and focus stays in the box, so the person can retry.
    QCOMPARE(title->text(), QStringLiteral("Chief Buyer"));
    QVERIFY(title->hasFocus());

    // Once the folder is back, leaving the box writes what was typed (the
    // file went with the folder, so the person is asked first).
    QVERIFY(QDir().mkpath(f.folderDir()));
    dialogs->expectChoice("Keep Mine");
    f.contList()->setFocus();
    // The successful write raises no second warning.
    QCOMPARE(dialogs->notices().size(), 1);
    QCOMPARE(f.property("d1", "JobTitle"), QStringLiteral("Chief Buyer"));
}

// Esc writes nothing but leaves the typed text in the box. Reload drops the typed text and shows
// the file's title. Keep Mine writes the typed title over the file.
void DetailsPaneTest::changedElsewhereAsks_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("inFile"); // the job title in the file afterwards
    QTest::addColumn<QString>("inBox");
    QTest::newRow("Esc") << ScriptedDialogs::PressEscape << "Their Title"
                         << "Chief Buyer";
    QTest::newRow("reload") << "Reload"
                            << "Their Title"
                            << "Their Title";
    QTest::newRow("keep mine") << "Keep Mine"
                               << "Chief Buyer"
                               << "Chief Buyer";
}

// A sync tool rewrote the contact while it was on screen: an edit in the
// pane does not write over that unasked.
void DetailsPaneTest::changedElsewhereAsks()
{
    QFETCH(QString, choice);
    QFETCH(QString, inFile);
    QFETCH(QString, inBox);
    PaneFixture f;
    addContacts(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());

    // The TITLE line of the vCard is edited directly, bypassing the store, so the file differs
    // from what the pane loaded.
    QFile file(f.fileOf("d1"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray theirs = file.readAll();
    file.close();
    // Checks first that the text to replace is there, so the replace below cannot silently do
    // nothing.
    QVERIFY(theirs.contains("TITLE:Buyer"));
    theirs.replace("TITLE:Buyer", "TITLE:Their Title");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(theirs);
    file.close();

    auto* title = f.find<QLineEdit>("txtJobTitle");
    title->setFocus();
    title->setText("Chief Buyer");
    dialogs->expectChoice(choice);
    QTest::keyClick(title, Qt::Key_Return);
    QCOMPARE(dialogs->choices().size(), 1);
    QCOMPARE(f.property("d1", "JobTitle"), inFile);
    QCOMPARE(title->text(), inBox);
    // No warning notice appears with any of the three answers.
    QCOMPARE(dialogs->notices().size(), 0);
}

void DetailsPaneTest::fillInModeDoesNotSave()
{
    PaneFixture f;
    addContacts(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    const FileState before(f.fileOf("d1"));
    DetailsPane& details = f.program->detailsPane();
    auto* phone = f.find<QLineEdit>("CellPhone");

    details.setFillInMode(true);
    phone->setText("555-4242");
    // UpdateThisField is called directly on the current in-memory item. In fill-in mode it returns
    // true and changes the item, yet the file snapshot stays equal.
    QVERIFY(details.UpdateThisField(phone, *f.current().item));
    details.setFillInMode(false);

    QCOMPARE(f.current().item->telephone("CarTelephoneNumber"), QStringLiteral("555-4242"));
    QVERIFY(FileState(f.fileOf("d1")) == before);
}

// Every slot's name shows whole in the kind box, which takes the room from
// the address box beside it; the row keeps its right edge and still follows
// the window's width.
void DetailsPaneTest::emailKindShowsEveryEntry()
{
    PaneFixture f;
    addContacts(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    auto* kind = f.find<QComboBox>("cboEmail");
    auto* email = f.find<QLineEdit>("eMailAddress");
    // The option is built the way the combo box paints itself, so the style reports the real width
    // of the edit field.
    QStyleOptionComboBox option;
    option.initFrom(kind);
    option.frame = true;
    const int room =
        kind->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, kind)
            .width();
    // Every item's text width must fit within that room, and a failing row prints the item's text.
    for (int row = 0; row < kind->count(); ++row)
        QVERIFY2(kind->fontMetrics().horizontalAdvance(kind->itemText(row)) <= room,
                 qPrintable(kind->itemText(row)));

    // The kind box must end left of the address box, with no overlap, and the address box's right
    // edge, converted to twips, must equal the expected edge.
    const auto rowFits = [&](int rightEdge) {
        QVERIFY(kind->geometry().right() < email->geometry().left());
        QCOMPARE(pixelsToTwipsX(email->geometry().x() + email->width()), rightEdge);
    };
    // At the starting size the right edge is 7155 + 3405 twips. Widening the form by 1500 twips
    // moves it by exactly 1500, and shrinking the form back restores it.
    rowFits(7155 + 3405);
    f.form().setFormSize(10740 + 1500, 6675);
    rowFits(7155 + 3405 + 1500);
    f.form().setFormSize(10740, 6675);
    rowFits(7155 + 3405);
}

// The macro provides main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
KESTROVA_TEST_MAIN(DetailsPaneTest)
#include "DetailsPaneTest.moc"
