/*
 * Drives the contacts pane's new, new-with-same-company, print and delete commands through
 * PaneFixture, then checks the store files, the contacts cache and the shown list.
 * ScriptedDialogs::Install answers message boxes and save dialogs from answers queued in order
 * with expectMessageBox and expectSaveFileName, and it records every request so its picture,
 * heading, buttons and text can be checked afterwards. The new-contact window is modal and the
 * command waits on it, so NewContactDriver polls for the window and acts inside it. Results are
 * read back through a fresh PimStore and ContactsCache rather than through the pane's own objects.
 */
#include "contacts/ContactCommands.h"

#include "PaneFixture.h"
#include "contacts/ContactsCache.h"
#include "contacts/frmNewContact.h"
#include "core/ScriptedDialogs.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Ann Able's home address, reused as the expected prefill and business address in
// sameCompanyPrefills.
const QString HomeText = QStringLiteral("2 Elm St\nShelbyville, IL 62565");

// Three contacts that list as "Able, Ann", "Baker, Bob", "Cole, Cy". This is where the counts of 3
// in the tests come from. Only c1 has addresses, four phones and a web page, which the
// same-company test expects to be copied.
void addContacts(PaneFixture& f)
{
    f.add("c1", "Able, Ann", "ACME", [](outlook::ContactItem& c) {
        c.setFullName("Ann Able");
        c.setBusinessAddress("1 Main St\nSpringfield, IL 62701");
        c.setHomeAddress(HomeText);
        c.setTelephone("HomeTelephoneNumber", "555-0101");
        c.setTelephone("BusinessTelephoneNumber", "555-0102");
        c.setTelephone("CarTelephoneNumber", "555-0103");
        c.setTelephone("OtherTelephoneNumber", "555-0104");
        c.setWebPage("https://acme.example");
    });
    f.add("c2", "Baker, Bob", "Zeta");
    f.add("c3", "Cole, Cy", "");
}

// Acts on the new-contact window once it is up; the action closes it.
class NewContactDriver : public QObject
{
public:
    // Polls every 10 ms until the active modal widget is an active frmNewContact. It then runs the
    // action once and counts it in shown. Tests compare shown with 1 to prove that the window
    // appeared.
    explicit NewContactDriver(std::function<void(frmNewContact&)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* window = qobject_cast<frmNewContact*>(QApplication::activeModalWidget());
            // Typed into only once it is active, as a person would: focus
            // (and so leaving the full name) needs an active window.
            if (!window || !window->isActiveWindow())
                return;
            // Stopped before acting, so later timeouts cannot run the action again while the
            // window is still up.
            m_timer.stop();
            ++shown;
            m_act(*window);
            // A window the action left open would hang the command.
            if (window->isVisible())
                window->reject();
        });
        m_timer.start();
    }
    int shown = 0;

private:
    std::function<void(frmNewContact&)> m_act;
    QTimer m_timer;
};

// Logs the missing name before the caller uses the pointer, so a renamed widget shows up in the
// output.
template <typename W> W* child(QWidget& window, const QString& name)
{
    W* widget = window.findChild<W*>(name);
    if (!widget)
        qWarning() << "no widget" << name;
    return widget;
}

// Types into a box as a person would: focus in, keys, then on to the next.
void type(QWidget& window, const QString& box, const QString& text)
{
    auto* line = child<QLineEdit>(window, box);
    // Moving focus here is what makes the previous box lose it. Its leave handling, such as
    // filling File As from the full name, then runs as it would for a person.
    line->setFocus(Qt::TabFocusReason);
    line->clear();
    QTest::keyClicks(line, text);
}

void click(QWidget& window, const QString& button)
{
    QTest::mouseClick(child<QAbstractButton>(window, button), Qt::LeftButton);
}

// Reloads the cache file on every call, so it reflects only what the pane has saved so far.
std::vector<CachedContact> cached(const PaneFixture& f)
{
    return ContactsCache(f.cacheFile()).load();
}

// The returned pointer points into all and is valid only while that vector lives. Null means no
// record has that File As.
const CachedContact* findCached(const std::vector<CachedContact>& all, const QString& fileAs)
{
    for (const CachedContact& c : all)
        if (c.fileAs == fileAs)
            return &c;
    return nullptr;
}

// The contact as a fresh store reads it (the store must outlive the item).
std::shared_ptr<outlook::ContactItem> storedContact(outlook::PimStore& store, const QString& fileAs)
{
    // Walks Personal Folders/Contacts. An empty pointer means no item matched, which the callers'
    // QVERIFY catches.
    for (const auto& item : store.folders("Personal Folders")->folders("Contacts")->items()) {
        auto contact = std::dynamic_pointer_cast<outlook::ContactItem>(item);
        if (contact && contact->fileAs() == fileAs)
            return contact;
    }
    return {};
}

// Runs pdftotext with "-" so the text comes back on standard output. The result is empty if the
// program could not run or printed nothing.
QString pdfText(const QString& path)
{
    QProcess process;
    process.start("pdftotext", {path, "-"});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class ContactCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void fileAsFollowsFullName_data();
    void fileAsFollowsFullName();
    void okCreatesContactAndSelectsIt();
    void nothingCreated_data();
    void nothingCreated();
    void creationFailureChangesNothing_data();
    void creationFailureChangesNothing();
    void sameCompanyPrefills();
    void printAsksFirst_data();
    void printAsksFirst();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void deleteOfVanishedContact();
};

void ContactCommandsTest::fileAsFollowsFullName_data()
{
    QTest::addColumn<QString>("fileAsBefore");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("fileAs");
    // The last word becomes the surname, followed by a comma and the words before it: "John Q
    // Smith" gives "Smith, John Q". One word stays as it is, outer spaces are trimmed, and an
    // empty name keeps the File As already typed.
    QTest::newRow("three words") << ""
                                 << "John Q Smith"
                                 << "Smith, John Q";
    QTest::newRow("two words") << ""
                               << "Ann Lee"
                               << "Lee, Ann";
    QTest::newRow("one word") << ""
                              << "Cher"
                              << "Cher";
    QTest::newRow("spaces around") << ""
                                   << "  Ann Lee  "
                                   << "Lee, Ann";
    QTest::newRow("overwrites a typed File As") << "Mine"
                                                << "Ann Lee"
                                                << "Lee, Ann";
    QTest::newRow("empty name keeps it") << "Mine"
                                         << ""
                                         << "Mine";
}

void ContactCommandsTest::fileAsFollowsFullName()
{
    QFETCH(QString, fileAsBefore);
    QFETCH(QString, fullName);
    QFETCH(QString, fileAs);
    frmNewContact window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("New Contact"));

    // Set first so the test can see whether leaving the full name overwrites a File As that is
    // already there.
    child<QLineEdit>(window, "txtFileAs")->setText(fileAsBefore);
    type(window, "txtFullName", fullName);
    // Moving focus to the title box is what ends editing of the full name.
    child<QLineEdit>(window, "txtTitle")->setFocus(Qt::TabFocusReason);
    QCOMPARE(child<QLineEdit>(window, "txtFileAs")->text(), fileAs);
    // fileAsFor gives an empty string for a blank name, while the window keeps its earlier value
    // in that case.
    QCOMPARE(frmNewContact::fileAsFor(fullName), fullName.trimmed().isEmpty() ? "" : fileAs);
}

void ContactCommandsTest::okCreatesContactAndSelectsIt()
{
    PaneFixture f;
    addContacts(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    // Written behind the program's back: only a rebuild of the cache would
    // list it, the new contact's own record must not.
    f.add("c9", "Zed, Zoe", "");

    NewContactDriver driver([](frmNewContact& w) {
        type(w, "txtTitle", "Buyer");
        type(w, "txtCompany", "Nova");
        child<QPlainTextEdit>(w, "txtMailAddress")->setPlainText("9 Oak St\nSalem, OR 97301");
        // Chooses the home address, so the text typed above is stored as the home address and also
        // as the mailing address, and the business address stays empty.
        click(w, "optHA");
        type(w, "HomePhone", "555-0201");
        // BusinessTwo is stored as OtherTelephoneNumber, as the checks below expect.
        type(w, "BusinessTwo", "555-0204");
        type(w, "txtEmail0", "ann@nova.example");
        type(w, "txtWWWURL", "https://nova.example");
        type(w, "txtFullName", "Ann Lee");
        click(w, "cmdOK"); // leaves the full name: File As "Lee, Ann"
    });
    // Returns only after the driver has closed the window.
    f.form().dispatchToolButton(Tool::NewContact);
    QCOMPARE(driver.shown, 1);

    outlook::PimStore store(f.session.root);
    const auto contact = storedContact(store, "Lee, Ann");
    QVERIFY(contact);
    QCOMPARE(contact->fullName(), QStringLiteral("Ann Lee"));
    QCOMPARE(contact->companyName(), QStringLiteral("Nova"));
    QCOMPARE(contact->jobTitle(), QStringLiteral("Buyer"));
    QCOMPARE(contact->homeAddress(), QStringLiteral("9 Oak St\nSalem, OR 97301"));
    QCOMPARE(contact->mailingAddress(), contact->homeAddress());
    QCOMPARE(contact->businessAddress(), QString());
    QCOMPARE(contact->telephone("HomeTelephoneNumber"), QStringLiteral("555-0201"));
    QCOMPARE(contact->telephone("OtherTelephoneNumber"), QStringLiteral("555-0204"));
    // The e-mail typed into txtEmail0 is read back at index 1, with address type SMTP.
    QCOMPARE(contact->emailAddress(1), QStringLiteral("ann@nova.example"));
    QCOMPARE(contact->emailAddressType(1), QStringLiteral("SMTP"));
    QCOMPARE(contact->webPage(), QStringLiteral("https://nova.example"));
    QCOMPARE(QFileInfo(contact->filePath()).suffix(), QStringLiteral("vcf"));

    const auto all = cached(f);
    // The three contacts plus the new one. c9 is absent because the cache was not rebuilt.
    QCOMPARE(int(all.size()), 4);
    const CachedContact* record = findCached(all, "Lee, Ann");
    QVERIFY(record);
    QCOMPARE(record->company, QStringLiteral("Nova"));
    QCOMPARE(record->identity, (ContactIdentity{contact->itemKey(), "Nova"}.toString()));

    // The list is not rebuilt from the folder either, yet the new contact is in it and selected.
    QVERIFY(!f.listed().contains("Zed, Zoe"));
    QCOMPARE(f.contList()->currentItem()->text(), QStringLiteral("Lee, Ann"));
    QCOMPARE(f.current().fileAs, QStringLiteral("Lee, Ann"));
    // The company list gains the new company.
    QVERIFY(f.find<QComboBox>("CompanyList")->findText("Nova") >= 0);
    QVERIFY(dialogs->messageBoxes().isEmpty());
}

void ContactCommandsTest::nothingCreated_data()
{
    QTest::addColumn<QString>("how");
    // Three ways to end without a contact: Cancel, OK with File As emptied, and OK with no full
    // name followed by Cancel.
    QTest::newRow("cancelled") << "cancel";
    QTest::newRow("File As cleared") << "clear";
    QTest::newRow("no full name, then cancelled") << "empty";
}

void ContactCommandsTest::nothingCreated()
{
    QFETCH(QString, how);
    PaneFixture f;
    addContacts(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    const QStringList before = f.listed();
    // Only the empty-name case expects a box, the warning answered with OK.
    if (how == "empty")
        dialogs->expectMessageBox("OK");

    bool stayedOpen = false;
    NewContactDriver driver([&](frmNewContact& w) {
        if (how == "empty") {
            click(w, "cmdOK");
            // Recorded inside the window because it is closed by the time the command returns.
            // After the warning the window must stay open with focus on the full name.
            stayedOpen = w.isVisible() && child<QLineEdit>(w, "txtFullName")->hasFocus();
            click(w, "cmdCancel");
            return;
        }
        type(w, "txtFullName", "Ann Lee");
        type(w, "txtTitle", "Buyer");
        if (how == "clear")
            child<QLineEdit>(w, "txtFileAs")->clear();
        click(w, how == "cancel" ? "cmdCancel" : "cmdOK");
    });
    f.form().menus().action("mContactsNew")->trigger();
    QCOMPARE(driver.shown, 1);

    // Every case leaves three files, three cache records and the list unchanged.
    QCOMPARE(f.session.filesIn("Contacts"), 3);
    QCOMPARE(int(cached(f).size()), 3);
    QCOMPARE(f.listed(), before);
    if (how == "empty") {
        QVERIFY(stayedOpen);
        // value(0) yields a default request when no box was shown, which makes the checks below
        // fail rather than crash.
        const MessageBoxRequest& box = dialogs->messageBoxes().value(0);
        QVERIFY(box.ok && !box.yes && !box.no);
        QCOMPARE(box.picture, QStringLiteral("Lumaret"));
        QCOMPARE(box.heading, QStringLiteral("Creating a new Contact"));
        QCOMPARE(box.message, QStringLiteral("You must supply a value for Full Name."));
    }
}

void ContactCommandsTest::creationFailureChangesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("template missing") << "template";
    QTest::newRow("folder gone") << "folder";
}

void ContactCommandsTest::creationFailureChangesNothing()
{
    QFETCH(QString, fault);
    PaneFixture f;
    addContacts(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    // A template path inside the session folder that was never created.
    const QString missing = f.session.dir.filePath("no such.oft");
    if (fault == "template")
        WriteSetting("Kestrova", "Main", "Contacts Template File", missing);
    else
        QVERIFY(QDir(f.folderDir()).removeRecursively());
    // One error box is expected, answered with OK.
    dialogs->expectMessageBox("OK");

    NewContactDriver driver([](frmNewContact& w) {
        type(w, "txtFullName", "Ann Lee");
        click(w, "cmdOK");
    });
    f.form().menus().action("mContactsNew")->trigger();

    const MessageBoxRequest& box = dialogs->messageBoxes().value(0);
    QCOMPARE(box.heading, QStringLiteral("Creating a new Contact"));
    QVERIFY2(box.message.startsWith("The new contact could not be created."),
             qPrintable(box.message));
    if (fault == "template")
        QVERIFY2(box.message.contains(missing), qPrintable(box.message));
    QCOMPARE(int(cached(f).size()), 3);
    QVERIFY(!findCached(cached(f), "Lee, Ann"));
    // A missing template leaves the three files. Removing the folder leaves none.
    QCOMPARE(f.session.filesIn("Contacts"), fault == "template" ? 3 : 0);
    // The list still shows the three original contacts and no new one.
    QCOMPARE(f.listed(), (QStringList{"Able, Ann", "Baker, Bob", "Cole, Cy"}));
}

void ContactCommandsTest::sameCompanyPrefills()
{
    PaneFixture f;
    addContacts(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    // Selects the contact whose company and details the new window should copy.
    f.select("Able, Ann");
    // The home address is the one shown.
    f.find<QRadioButton>("optHA")->click();
    // The pane's address box now shows the home address. This shown address is what the new
    // contact takes, as its business address.
    QCOMPARE(f.find<QPlainTextEdit>("BusinessAddress")->toPlainText(), HomeText);

    NewContactDriver driver([](frmNewContact& w) {
        QCOMPARE(child<QLineEdit>(w, "txtCompany")->text(), QStringLiteral("ACME"));
        QCOMPARE(child<QPlainTextEdit>(w, "txtMailAddress")->toPlainText(), HomeText);
        // The copied address lands on the business option, with the mailing box checked.
        QVERIFY(child<QRadioButton>(w, "optBA")->isChecked());
        QVERIFY(child<QCheckBox>(w, "chkMailingAddr")->isChecked());
        // Phones are copied by slot: home, business, car into CellPhone, and other into
        // BusinessTwo.
        QCOMPARE(child<QLineEdit>(w, "HomePhone")->text(), QStringLiteral("555-0101"));
        QCOMPARE(child<QLineEdit>(w, "BusinessPhone")->text(), QStringLiteral("555-0102"));
        QCOMPARE(child<QLineEdit>(w, "CellPhone")->text(), QStringLiteral("555-0103"));
        QCOMPARE(child<QLineEdit>(w, "BusinessTwo")->text(), QStringLiteral("555-0104"));
        QCOMPARE(child<QLineEdit>(w, "txtWWWURL")->text(), QStringLiteral("https://acme.example"));
        // The full name is not copied, so File As comes only from the name typed next.
        QCOMPARE(child<QLineEdit>(w, "txtFullName")->text(), QString());
        type(w, "txtFullName", "Al Able");
        click(w, "cmdOK");
    });
    f.form().dispatchToolButton(Tool::NewContactSameCompany);
    QCOMPARE(driver.shown, 1);

    outlook::PimStore store(f.session.root);
    const auto contact = storedContact(store, "Able, Al");
    QVERIFY(contact);
    QCOMPARE(contact->companyName(), QStringLiteral("ACME"));
    QCOMPARE(contact->businessAddress(), HomeText);
    QCOMPARE(contact->mailingAddress(), HomeText);
    QCOMPARE(contact->homeAddress(), QString());
    // CellPhone is stored back as CarTelephoneNumber.
    QCOMPARE(contact->telephone("CarTelephoneNumber"), QStringLiteral("555-0103"));
    QCOMPARE(contact->webPage(), QStringLiteral("https://acme.example"));
    QCOMPARE(f.current().fileAs, QStringLiteral("Able, Al"));
    QVERIFY(findCached(cached(f), "Able, Al"));
}

void ContactCommandsTest::printAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    // Only "Yes" prints. No, Escape, the close box and any other answer all count as declining.
    QTest::newRow("no") << "No";
    QTest::newRow("Esc") << ScriptedDialogs::PressEscape;
    QTest::newRow("close box") << ScriptedDialogs::CloseWindow;
    QTest::newRow("any other answer") << "Cancel";
    QTest::newRow("yes") << "Yes";
}

void ContactCommandsTest::printAsksFirst()
{
    QFETCH(QString, answer);
    PaneFixture f;
    addContacts(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    const QString pdf = f.session.dir.filePath("profile.pdf");
    dialogs->expectMessageBox(answer);
    // Yes also needs a file name queued for the save dialog that replaces the printer.
    if (answer == "Yes")
        dialogs->expectSaveFileName(pdf); // no printer here: a PDF file is asked for
    // Focus starts away from the list so the test can see it return there after declining.
    f.find<QLineEdit>("txtJobTitle")->setFocus();

    f.form().dispatchToolButton(Tool::PrintContact);

    const MessageBoxRequest& box = dialogs->messageBoxes().value(0);
    QVERIFY(box.yes && box.no && !box.ok && !box.cancel);
    QCOMPARE(box.picture, QStringLiteral("Printer"));
    QCOMPARE(box.heading, QStringLiteral("Printing Outlook Contact Profile "));
    // No contact was selected, so the profile is for Ann Able, the current contact after start.
    QCOMPARE(box.message, QStringLiteral("Print Profile for 'Ann Able' ... Are You Sure?"));
    if (answer != "Yes") {
        QVERIFY(dialogs->saveFileRequests().isEmpty());
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(f.contList()->hasFocus());
    } else {
        // The saved PDF must contain the full name and the business phone.
        QVERIFY(pdfText(pdf).contains("Ann Able"));
        QVERIFY(pdfText(pdf).contains("555-0102"));
    }
}

void ContactCommandsTest::deleteAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("byKey"); // the Delete key in the list, else the menu
    QTest::newRow("no") << "No" << false;
    QTest::newRow("Esc") << ScriptedDialogs::PressEscape << true;
    QTest::newRow("close box") << ScriptedDialogs::CloseWindow << false;
    QTest::newRow("any other answer") << "Cancel" << true;
    QTest::newRow("yes, menu") << "Yes" << false;
    QTest::newRow("yes, Delete key") << "Yes" << true;
}

void ContactCommandsTest::deleteAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(bool, byKey);
    PaneFixture f;
    addContacts(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    f.select("Baker, Bob");
    // The identity is taken before deleting, so the test can check it is gone from every remaining
    // record.
    const QString identity = findCached(cached(f), "Baker, Bob")->identity;
    dialogs->expectMessageBox(answer);

    if (byKey)
        QTest::keyClick(f.contList(), Qt::Key_Delete);
    else
        f.form().menus().action("mContactsDelete")->trigger();

    const MessageBoxRequest& box = dialogs->messageBoxes().value(0);
    QVERIFY(box.yes && box.no && !box.ok);
    QCOMPARE(box.picture, QStringLiteral("Trash"));
    QCOMPARE(box.heading, QStringLiteral("Delete "));
    QCOMPARE(box.message, QStringLiteral("Delete Selected Contact ... Are You Sure?"));
    // Exactly one box: a deletion, or a refusal, shows no further message.
    QCOMPARE(dialogs->messageBoxes().size(), 1);

    const bool deleted = answer == "Yes";
    QCOMPARE(QFile::exists(f.fileOf("c2")), !deleted);
    const auto all = cached(f);
    // Two records remain after a deletion, otherwise three.
    QCOMPARE(int(all.size()), deleted ? 2 : 3);
    QCOMPARE(findCached(all, "Baker, Bob") != nullptr, !deleted);
    QCOMPARE(f.listed().contains("Baker, Bob"), !deleted);
    // In every case focus ends on the list.
    QVERIFY(f.contList()->hasFocus());
    if (deleted) {
        // The others keep their records, identities and all.
        QVERIFY(findCached(all, "Able, Ann") && findCached(all, "Cole, Cy"));
        QVERIFY(std::none_of(all.begin(), all.end(),
                             [&](const CachedContact& c) { return c.identity == identity; }));
        // After a deletion the first row becomes current.
        QCOMPARE(f.contList()->currentRow(), 0);
    } else {
        QCOMPARE(f.current().fileAs, QStringLiteral("Baker, Bob"));
    }
}

void ContactCommandsTest::deleteOfVanishedContact()
{
    PaneFixture f;
    addContacts(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    f.select("Baker, Bob");
    // The file is removed after selection, behind the pane's back. The test then queues Yes for
    // the confirmation and OK for the error that follows.
    QVERIFY(QFile::remove(f.fileOf("c2")));
    dialogs->expectMessageBox("Yes");
    dialogs->expectMessageBox("OK");

    f.form().dispatchToolButton(Tool::DeleteContact);

    QCOMPARE(dialogs->messageBoxes().size(), 2);
    const MessageBoxRequest& box = dialogs->messageBoxes().at(1);
    QVERIFY(box.ok);
    QVERIFY2(box.message.contains("could not be found"), qPrintable(box.message));
    // Nothing was deleted, so the list stays as it was.
    QVERIFY(findCached(cached(f), "Baker, Bob"));
    QCOMPARE(int(cached(f).size()), 3);
    QVERIFY(f.listed().contains("Baker, Bob"));
    // Two files remain because the test itself removed c2's file.
    QCOMPARE(f.session.filesIn("Contacts"), 2);
}

KESTROVA_TEST_MAIN(ContactCommandsTest)
#include "ContactCommandsTest.moc"
