/*
 * Drives ContactsPane through PaneFixture, which writes contacts into a folder, starts the program
 * and exposes the contact list, the current contact and the pane's index. Each test installs
 * ScriptedDialogs before start, so message boxes are recorded and answered instead of shown. Input
 * comes as real key, mouse and context-menu events or menu actions. Results are read from widget
 * texts, palette colours, the session's active folder and the cache file, with settings set
 * beforehand through WriteSetting. Reload reads the existing cache and rebuilds it only when it is
 * missing or unusable, while Rescan always rebuilds from the folder.
 */
#include "contacts/ContactsPane.h"

#include "PaneFixture.h"
#include "contacts/ContactsCache.h"
#include "core/ScriptedDialogs.h"
#include "session/OutlookSession.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDrag>
#include <QGroupBox>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>

namespace {

// Cyan marks the list after a contact is opened and the address box while the loading message
// shows; yellow backs the address box during build progress texts.
const QColor Cyan(0, 255, 255);
const QColor Yellow(255, 255, 0);

QColor baseOf(const QWidget* widget)
{
    // The pane signals these states by changing the Base role.
    return widget->palette().color(QPalette::Base);
}

// Five contacts; the folder's order (by uid) makes "Acme" the spelling met
// first and "ACME" a later repeat.
void addFive(PaneFixture& f)
{
    // In uid order the companies run Acme, ACME, none, Acme, Zeta; the extra fields on c2 are what
    // selectionSetsCurrentContact checks.
    f.add("c1", "Dunn, Di", "Acme");
    f.add("c2", "Able, Ann", "ACME", [](outlook::ContactItem& c) {
        c.setFullName("Ann Able");
        c.setJobTitle("Buyer");
        c.setBusinessAddress("1 Main St\nSpringfield, IL 62701");
        c.setHomeAddress("2 Elm St\nShelbyville, IL 62565");
        c.setOtherAddress("PO Box 3\nCapital City, IL 62702");
    });
    f.add("c3", "Cole, Cy", "");
    f.add("c4", "Baker, Bob", "Acme");
    f.add("c5", "Eve, Ed", "Zeta");
}

// Opens the drop-down and chooses the row with Enter, as a person would.
void chooseFromList(QComboBox* combo, int row)
{
    // Going through the popup and Return activates the row, which is what the pane filters on; a
    // keyboard change of the current row does not filter.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    QVERIFY(view->isVisible());
    view->setCurrentIndex(combo->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
    // The popup closes on Return, showing that the choice was taken.
    QVERIFY(!view->isVisible());
}

QStringList comboRows(const QComboBox* combo)
{
    QStringList rows;
    for (int i = 0; i < combo->count(); ++i)
        rows << combo->itemText(i);
    return rows;
}

// The texts and colours the address box showed, in order.
struct AddressWatch
{
    explicit AddressWatch(QPlainTextEdit* box)
    {
        // box is the connection's context, so the lambda is dropped with the box. Each text change
        // records the text and the colour at that moment, in order.
        QObject::connect(box, &QPlainTextEdit::textChanged, box, [this, box] {
            shown.append({box->toPlainText(), baseOf(box)});
        });
    }
    // Any colour when colour is invalid.
    bool sawStartingWith(const QString& start, const QColor& colour = QColor()) const
    {
        // A default QColor is invalid, so calling without a colour matches any colour.
        for (const auto& [text, base] : shown)
            if (text.startsWith(start) && (base == colour || colour == QColor()))
                return true;
        return false;
    }
    QList<QPair<QString, QColor>> shown;
};

} // namespace

class ContactsPaneTest : public QObject
{
    Q_OBJECT
private slots:
    void loadFillsListsAndSelectsFirst();
    void companyFilter_data();
    void companyFilter();
    void typingInCompanyListDoesNotFilter_data();
    void typingInCompanyListDoesNotFilter();
    void selectionSetsCurrentContact_data();
    void selectionSetsCurrentContact();
    void vanishedContactTellsUser();
    void cyanAndDoubleClickMark();
    void enterAndRightButton();
    void emptyFolderReportsNoContacts();
    void exportedAddressBookListsEveryCard();
    void rescanPicksUpOutsideChanges();
    void brokenCacheIsRebuilt_data();
    void brokenCacheIsRebuilt();
    void toggleToSecondaryAndBack();
    void toggleWithoutSecondaryDoesNothing();
    void dragCarriesIdentity_data();
    void dragCarriesIdentity();
};

void ContactsPaneTest::loadFillsListsAndSelectsFirst()
{
    PaneFixture f;
    addFive(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());

    // "~Any" and "~None" come first. Each company then appears once: "Acme" is kept over the later
    // "ACME", and the empty company adds no row.
    QCOMPARE(comboRows(f.find<QComboBox>("CompanyList")),
             (QStringList{"~Any", "~None", "Acme", "Zeta"}));
    QCOMPARE(f.find<QComboBox>("CompanyList")->currentText(), QStringLiteral("~Any"));
    // Contacts are sorted by File As, not by folder order.
    QCOMPARE(f.listed(),
             (QStringList{"Able, Ann", "Baker, Bob", "Cole, Cy", "Dunn, Di", "Eve, Ed"}));
    QVERIFY(QFile::exists(f.cacheFile()));

    // Each row points at its own identity behind the sorted list.
    for (int row = 0; row < f.contList()->count(); ++row) {
        // UserRole holds an index into entryIdList, so sorting the view keeps each row tied to its
        // own identity.
        const int index = f.contList()->item(row)->data(Qt::UserRole).toInt();
        ContactIdentity identity;
        // Each indexed entry must parse as an identity and match a cached contact whose File As is
        // the row's text.
        QVERIFY(ContactIdentity::parse(f.pane().entryIdList().value(index), identity));
        const auto& all = f.pane().allContacts();
        const auto it = std::find_if(all.begin(), all.end(), [&](const CachedContact& c) {
            return c.identity == f.pane().entryIdList().value(index);
        });
        QVERIFY(it != all.end());
        QCOMPARE(it->fileAs, f.contList()->item(row)->text());
    }

    auto* frame = f.find<QGroupBox>("ContactsFrame");
    // With no filter, the title names the active folder kind and the tooltip gives the folder's
    // path.
    QCOMPARE(frame->title(), QStringLiteral("Contacts - Primary"));
    QCOMPARE(frame->toolTip(),
             QStringLiteral("Contacts Folder Location: Personal Folders/Contacts"));
    // The toggle action names the other folder.
    QCOMPARE(f.form().menus().action("mContactsToggle")->text(),
             QStringLiteral("&Toggle to 'Secondary' Contacts Folder"));

    // The first sorted row is selected at start; its company "ACME" shows in txtCompany, the
    // backgrounds stay white and focus goes to the list.
    QCOMPARE(f.contList()->currentRow(), 0);
    QCOMPARE(f.current().fileAs, QStringLiteral("Able, Ann"));
    QCOMPARE(f.current().identityCompany, QStringLiteral("ACME"));
    QCOMPARE(baseOf(f.contList()), QColor(Qt::white));
    QCOMPARE(baseOf(f.find<QPlainTextEdit>("txtCompany")), QColor(Qt::white));
    QCOMPARE(f.find<QPlainTextEdit>("txtCompany")->toPlainText(), QStringLiteral("ACME"));
    QVERIFY(f.contList()->hasFocus());
}

void ContactsPaneTest::companyFilter_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("any") << "~Any"
                         << QStringList{"Able, Ann", "Baker, Bob", "Cole, Cy", "Dunn, Di",
                                        "Eve, Ed"};
    // "~None" keeps only contacts with an empty company.
    QTest::newRow("none") << "~None" << QStringList{"Cole, Cy"};
    // "Able, Ann" is with "ACME": a company differing in case is another one.
    QTest::newRow("exact case") << "Acme" << QStringList{"Baker, Bob", "Dunn, Di"};
    QTest::newRow("one contact") << "Zeta" << QStringList{"Eve, Ed"};
}

void ContactsPaneTest::companyFilter()
{
    QFETCH(QString, company);
    QFETCH(QStringList, listed);
    PaneFixture f;
    addFive(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());

    auto* companies = f.find<QComboBox>("CompanyList");
    const int row = companies->findText(company);
    QVERIFY(row >= 0);
    chooseFromList(companies, row);

    QCOMPARE(f.listed(), listed);
    // Filtering selects the first listed row.
    QCOMPARE(f.contList()->currentRow(), 0);
    QCOMPARE(f.current().fileAs, listed.first());
    // Under a filter the title loses its " - Primary" part.
    QCOMPARE(f.find<QGroupBox>("ContactsFrame")->title(), QStringLiteral("Contacts"));
    // The full index keeps every contact for the next choice.
    QCOMPARE(int(f.pane().allContacts().size()), 5);
    // entryIdList holds only the listed contacts, while allContacts keeps all five.
    QCOMPARE(f.pane().entryIdList().size(), listed.size());
}

void ContactsPaneTest::typingInCompanyListDoesNotFilter_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown"); // the box's text afterwards
    // "Z" jumps by keyboard search to "Zeta", and Down moves from "~Any" to "~None"; neither
    // changes the list.
    QTest::newRow("keyboard search") << "Z"
                                     << "Zeta";
    QTest::newRow("arrow down") << "<down>"
                                << "~None";
}

void ContactsPaneTest::typingInCompanyListDoesNotFilter()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    PaneFixture f;
    addFive(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    const QStringList everyone = f.listed();
    auto* companies = f.find<QComboBox>("CompanyList");
    // A popup opened and closed unused earlier makes no later key a choice.
    companies->showPopup();
    companies->hidePopup();

    // Focus goes to the combo so the keys reach it.
    companies->setFocus();
    if (keys == "<down>")
        QTest::keyClick(companies, Qt::Key_Down);
    else
        QTest::keyClicks(companies, keys);
    QCOMPARE(companies->currentText(), shown);
    QCOMPARE(f.listed(), everyone);

    // Choosing the row from the list then filters.
    chooseFromList(companies, companies->currentIndex());
    // chooseFromList activates the row the keys reached, and only now does the list shrink.
    QVERIFY(f.listed() != everyone);
}

void ContactsPaneTest::selectionSetsCurrentContact_data()
{
    QTest::addColumn<QString>("searchFileAs"); // empty: not written
    QTest::addColumn<QString>("linkCompany");
    QTest::addColumn<QString>("searchText");
    // Across these rows the search text becomes the company only where LinkCompany is exactly
    // "Yes" and SearchFileAs is written with a value other than exactly "Yes"; both comparisons
    // are case-sensitive.
    QTest::newRow("defaults") << ""
                              << ""
                              << "Able, Ann";
    QTest::newRow("file as, linked") << "Yes"
                                     << "Yes"
                                     << "Able, Ann";
    QTest::newRow("company linked") << "No"
                                    << "Yes"
                                    << "ACME";
    QTest::newRow("neither") << "No"
                             << "No"
                             << "Able, Ann";
    QTest::newRow("yes is not Yes") << "yes"
                                    << "Yes"
                                    << "ACME";
    QTest::newRow("link not Yes") << "No"
                                  << "YES"
                                  << "Able, Ann";
}

void ContactsPaneTest::selectionSetsCurrentContact()
{
    QFETCH(QString, searchFileAs);
    QFETCH(QString, linkCompany);
    QFETCH(QString, searchText);
    PaneFixture f;
    addFive(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    // Read at each selection, not at start-up.
    if (!searchFileAs.isEmpty())
        WriteSetting("Kestrova", "Main", "SearchFileAs", searchFileAs);
    if (!linkCompany.isEmpty())
        WriteSetting("Kestrova", "Main", "LinkCompany", linkCompany);
    // Selecting another contact first makes selecting "Able, Ann" a real change, which reads the
    // settings.
    f.select("Baker, Bob");
    f.select("Able, Ann");

    const CurrentContact& c = f.current();
    QCOMPARE(c.contactSearchText, searchText);
    QVERIFY(c.item);
    // contactKey and mailingAddress must agree with the live folder item.
    QCOMPARE(c.contactKey, c.item->itemKey());
    QCOMPARE(c.identityCompany, QStringLiteral("ACME"));
    QCOMPARE(c.fileAs, QStringLiteral("Able, Ann"));
    QCOMPARE(c.fullName, QStringLiteral("Ann Able"));
    QCOMPARE(c.companyName, QStringLiteral("ACME"));
    QCOMPARE(c.jobTitle, QStringLiteral("Buyer"));
    QCOMPARE(c.businessAddress, QStringLiteral("1 Main St\nSpringfield, IL 62701"));
    QCOMPARE(c.homeAddress, QStringLiteral("2 Elm St\nShelbyville, IL 62565"));
    QCOMPARE(c.otherAddress, QStringLiteral("PO Box 3\nCapital City, IL 62702"));
    QCOMPARE(c.mailingAddress, c.item->mailingAddress());
}

void ContactsPaneTest::vanishedContactTellsUser()
{
    PaneFixture f;
    addFive(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    const QString keyBefore = f.current().contactKey;

    // Deleted by another program after the cache was built.
    QVERIFY(QFile::remove(f.fileOf("c4")));
    // One OK answer is queued for the box that the vanished contact raises.
    dialogs->expectMessageBox("OK");
    f.select("Baker, Bob");

    QCOMPARE(dialogs->messageBoxes().size(), 1);
    const MessageBoxRequest& box = dialogs->messageBoxes().first();
    // The box has an OK button only.
    QVERIFY(box.ok && !box.yes && !box.no && !box.cancel);
    QCOMPARE(box.picture, QStringLiteral("Lumaret"));
    QCOMPARE(box.heading, QStringLiteral("Outlook Contact"));
    QCOMPARE(box.message,
             QStringLiteral("This contact could not be found in the current Outlook Contact "
                            "Folder."));
    // A contact that cannot be found leaves the previous current contact in place.
    QCOMPARE(f.current().contactKey, keyBefore);
    QCOMPARE(f.current().fileAs, QStringLiteral("Able, Ann"));
}

void ContactsPaneTest::cyanAndDoubleClickMark()
{
    PaneFixture f;
    addFive(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    QListWidget* list = f.contList();

    // Row 2 of the sorted list is "Cole, Cy".
    const QRect row = list->visualItemRect(list->item(2));
    // A person's double click: the first click selects, the second opens.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(f.current().fileAs, QStringLiteral("Cole, Cy"));
    // The double click opens exactly one contact window and turns the list cyan.
    QCOMPARE(PaneFixture::contactWindows(), 1);
    QCOMPARE(baseOf(list), Cyan);

    // The mark keeps the cyan through one selection only.
    f.select("Dunn, Di");
    // The cyan stays through "Dunn, Di" and turns white at "Eve, Ed".
    QCOMPARE(baseOf(list), Cyan);
    f.select("Eve, Ed");
    QCOMPARE(baseOf(list), QColor(Qt::white));
}

void ContactsPaneTest::enterAndRightButton()
{
    PaneFixture f;
    addFive(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    QListWidget* list = f.contList();

    // Return on the selected row opens the contact just as a double click does.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(PaneFixture::contactWindows(), 1);
    QCOMPARE(baseOf(list), Cyan);

    QMenu* menu = f.form().menus().menu("mContacts");
    // A mouse context-menu event on row 1 pops up the mContacts menu; QTRY_VERIFY keeps processing
    // events until the menu is visible or the wait times out.
    QContextMenuEvent click(QContextMenuEvent::Mouse, list->visualItemRect(list->item(1)).center());
    QApplication::sendEvent(list->viewport(), &click);
    QTRY_VERIFY(menu->isVisible());
    // Hidden so that the popup does not outlive the test.
    menu->hide();
}

void ContactsPaneTest::emptyFolderReportsNoContacts()
{
    PaneFixture f;
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    // An empty folder lists nothing, puts the notice in BusinessAddress, offers only the two fixed
    // company rows and leaves no current contact.
    QCOMPARE(f.contList()->count(), 0);
    QCOMPARE(f.find<QPlainTextEdit>("BusinessAddress")->toPlainText(),
             QStringLiteral("No Contacts Found!"));
    QCOMPARE(f.find<QPlainTextEdit>("txtCompany")->toPlainText(), QString());
    QCOMPARE(comboRows(f.find<QComboBox>("CompanyList")), (QStringList{"~Any", "~None"}));
    QCOMPARE(f.find<QGroupBox>("ContactsFrame")->title(), QStringLiteral("Contacts - Primary"));
    QVERIFY(!f.current().isSet());
}

// An address book exported as one file: every card is a contact of the
// list, and choosing one shows that one.
void ContactsPaneTest::exportedAddressBookListsEveryCard()
{
    PaneFixture f;
    // One file holding three cards gives three list rows.
    QVERIFY(QFile::copy(QStringLiteral(KESTROVA_TEST_DATA "/outlook/contacts-export.vcf"),
                        f.folderDir() + "/export.vcf"));
    // The copy gets owner read and write, whatever permissions the source file had.
    QFile::setPermissions(f.folderDir() + "/export.vcf", QFile::ReadOwner | QFile::WriteOwner);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    QCOMPARE(f.listed(), (QStringList{"Chen, Li", "Costa, Bruno", "Lindqvist, Anna"}));
    // Selecting a card loads that card's own fields, such as its company.
    f.select("Costa, Bruno");
    QCOMPARE(f.current().fileAs, QStringLiteral("Costa, Bruno"));
    QCOMPARE(f.find<QPlainTextEdit>("txtCompany")->toPlainText(), QStringLiteral("Costa Imports"));
    f.select("Lindqvist, Anna");
    QCOMPARE(f.current().fileAs, QStringLiteral("Lindqvist, Anna"));
}

void ContactsPaneTest::rescanPicksUpOutsideChanges()
{
    PaneFixture f;
    addFive(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    auto* address = f.find<QPlainTextEdit>("BusinessAddress");
    AddressWatch watch(address);

    // The contact is added after start, so the cache does not hold it yet.
    f.add("c6", "Fox, Fay", "Zeta");
    // Reload reads the existing cache: Fox is missing, and the loading message showed on cyan.
    f.form().menus().action("mContactsReload")->trigger();
    QVERIFY(!f.listed().contains("Fox, Fay"));
    QVERIFY(watch.sawStartingWith("        we are loading\n  your Outlook contacts,", Cyan));

    watch.shown.clear();
    // Rescan rebuilds from the folder, showing build progress on yellow instead of the loading
    // message, and keeps the first contact selected.
    f.form().menus().action("mContactsRescan")->trigger();
    QVERIFY(f.listed().contains("Fox, Fay"));
    QVERIFY(!watch.sawStartingWith("        we are loading"));
    QVERIFY(watch.sawStartingWith("Building KT Database ...", Yellow));
    QCOMPARE(f.current().fileAs, QStringLiteral("Able, Ann"));
}

void ContactsPaneTest::brokenCacheIsRebuilt_data()
{
    // QByteArray() is null and means delete; QByteArray("") is empty but not null and leaves an
    // empty file.
    QTest::addColumn<QByteArray>("content"); // null: the file is deleted
    QTest::newRow("deleted") << QByteArray();
    QTest::newRow("empty file") << QByteArray("");
    QTest::newRow("not a cache file") << QByteArray("BEGIN:VCARD\r\nthis is no record file\r\n");
}

void ContactsPaneTest::brokenCacheIsRebuilt()
{
    QFETCH(QByteArray, content);
    PaneFixture f;
    addFive(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());

    f.add("c6", "Fox, Fay", "Zeta");
    // The cache file is deleted in every row, then written again with the row's content unless
    // that content is null.
    QVERIFY(QFile::remove(f.cacheFile()));
    if (!content.isNull()) {
        QFile file(f.cacheFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    f.form().menus().action("mContactsReload")->trigger();
    // Six contacts means Fox, added after start, was read from the folder, so Reload rebuilt the
    // cache.
    QCOMPARE(f.listed().size(), 6);
    // The rebuilt file passes the cache's own layout check.
    QVERIFY(ContactsCache(f.cacheFile()).isUsable());
}

void ContactsPaneTest::toggleToSecondaryAndBack()
{
    PaneFixture f;
    addFive(f);
    // Two contacts go into a Clients folder, which ContactFolder2 names as the secondary folder.
    f.add("s1", "Hale, Hal", "", {}, "Clients");
    f.add("s2", "Grey, Gil", "Gamma", {}, "Clients");
    WriteSetting("Kestrova", "Main", "ContactFolder2", "Personal Folders/Clients");
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    auto* address = f.find<QPlainTextEdit>("BusinessAddress");
    AddressWatch watch(address);
    auto* frame = f.find<QGroupBox>("ContactsFrame");

    // Ctrl+T on the list switches to the secondary folder, which builds its own cache file and
    // shows its own progress text.
    QTest::keyClick(f.contList(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(f.program->session().activeContactsKind(), FolderKind::Contacts2);
    QCOMPARE(f.listed(), (QStringList{"Grey, Gil", "Hale, Hal"}));
    QCOMPARE(f.current().fileAs, QStringLiteral("Grey, Gil"));
    QVERIFY(QFile::exists(f.cacheFile("Clients")));
    QVERIFY(watch.sawStartingWith("Building KT Database ...\n2 contact entries ...", Yellow));
    QCOMPARE(frame->title(), QStringLiteral("Contacts - Secondary"));
    QCOMPARE(frame->toolTip(),
             QStringLiteral("Contacts Folder Location: Personal Folders/Clients"));
    QCOMPARE(f.form().menus().action("mContactsToggle")->text(),
             QStringLiteral("&Toggle to 'Primary' Contacts Folder"));

    // A double click on the frame itself toggles back; one on a control
    // inside it does not.
    QTest::mouseDClick(f.find<QWidget>("Picture1"), Qt::LeftButton, {}, QPoint(2, 2));
    // Picture1 is a control inside the frame, and its double click leaves the secondary folder
    // active.
    QCOMPARE(frame->title(), QStringLiteral("Contacts - Secondary"));
    // A point near the frame's bottom-right corner, checked to have no child, so the double click
    // lands on the frame itself.
    const QPoint empty(frame->width() - 3, frame->height() - 3);
    QVERIFY(!frame->childAt(empty));
    QTest::mouseDClick(frame, Qt::LeftButton, {}, empty);
    QCOMPARE(f.program->session().activeContactsKind(), FolderKind::Contacts);
    QCOMPARE(frame->title(), QStringLiteral("Contacts - Primary"));
    // Back on the primary folder, all five contacts and the first selection return.
    QCOMPARE(f.listed().size(), 5);
    QCOMPARE(f.current().fileAs, QStringLiteral("Able, Ann"));
}

void ContactsPaneTest::toggleWithoutSecondaryDoesNothing()
{
    PaneFixture f;
    addFive(f);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    f.select("Cole, Cy");

    // Without a ContactFolder2 setting the toggle keeps the primary folder, its key, its list and
    // its selection, and raises no dialog or notice.
    f.form().menus().action("mContactsToggle")->trigger();
    QCOMPARE(f.program->session().activeContactsKind(), FolderKind::Contacts);
    QCOMPARE(f.program->session().activeContactsKey(), QStringLiteral("ContactFolder"));
    QCOMPARE(f.find<QGroupBox>("ContactsFrame")->title(), QStringLiteral("Contacts - Primary"));
    QCOMPARE(f.listed().size(), 5);
    QCOMPARE(f.current().fileAs, QStringLiteral("Cole, Cy"));
    QVERIFY(dialogs->messageBoxes().isEmpty() && dialogs->notices().isEmpty());
}

void ContactsPaneTest::dragCarriesIdentity_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("onContact");
    QTest::addColumn<bool>("drags");
    // Only the exact text "Yes" enables dragging, and only a press on a contact starts a drag.
    QTest::newRow("Yes") << "Yes" << true << true;
    QTest::newRow("Yes, below the contacts") << "Yes" << false << false;
    QTest::newRow("No") << "No" << true << false;
    QTest::newRow("yes is not Yes") << "yes" << true << false;
}

void ContactsPaneTest::dragCarriesIdentity()
{
    QFETCH(QString, setting);
    QFETCH(bool, onContact);
    QFETCH(bool, drags);
    PaneFixture f;
    addFive(f);
    WriteSetting("Kestrova", "Main", "DragDrop Contacts", setting);
    ScriptedDialogs::Install dialogs;
    QVERIFY(f.start());
    QListWidget* list = f.contList();

    // Press on a contact (or below the last one) and move the mouse on.
    const QRect last = list->visualItemRect(list->item(4));
    // Row 3 is "Dunn, Di"; the other start point lies below the last row, which itemAt confirms.
    const QPoint start = onContact ? list->visualItemRect(list->item(3)).center()
                                   : last.bottomLeft() + QPoint(5, 10);
    QVERIFY(onContact == bool(list->itemAt(start)));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, start);
    // Three times the start distance is well past the threshold for a drag.
    const QPoint to = start + QPoint(3 * QApplication::startDragDistance(), 0);
    // A move with the left button held, sent straight to the viewport.
    QMouseEvent move(QEvent::MouseMove, to, list->viewport()->mapToGlobal(to), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(list->viewport(), &move);

    // The drag object lives until events run again (the test platform drops
    // nowhere and ends the drag at once).
    const QDrag* drag = list->findChild<QDrag*>();
    QCOMPARE(bool(drag), drags);
    if (drags) {
        ContactIdentity identity;
        // The custom MIME type carries the identity text in the same format the cache uses; the
        // plain text carries the File As.
        QVERIFY(ContactIdentity::parse(
            QString::fromUtf8(drag->mimeData()->data(ContactsPane::DragMimeType)), identity));
        QCOMPARE(identity.contactKey, f.current().contactKey);
        QCOMPARE(drag->mimeData()->text(), QStringLiteral("Dunn, Di"));
        // The press also selected "Dunn, Di", so the drag carries the current contact.
        QCOMPARE(f.current().fileAs, QStringLiteral("Dunn, Di"));
    }
    // Releases the press started above.
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
}

KESTROVA_TEST_MAIN(ContactsPaneTest)
#include "ContactsPaneTest.moc"
