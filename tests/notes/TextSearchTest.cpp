/*
 * Drives the notes window's text search end to end through a NotesFixture. prepare writes three
 * notes for two contacts and shows the first contact. runSearch installs a showSearch hook that
 * fills in and submits the search window when the search menu item opens it. Each test then checks
 * what the search leaves behind: which contacts, companies and note titles stay listed, the
 * highlighted match, and the menu, tool button and list colour that mark search mode until
 * restore. ScriptedDialogs::Install answers message boxes from a queue and records them, and
 * find-and-replace in the open note runs the same way through the showFind hook.
 */
#include "notes/TextSearch.h"

#include "core/ImageButton.h"
#include "core/ScriptedDialogs.h"
#include "notes/NotesFixture.h"
#include "notes/frmFind.h"
#include "notes/frmSearch.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

class TextSearchTest : public QObject
{
    Q_OBJECT

    static QStringList companies(NotesFixture& f)
    {
        QStringList out;
        auto* list = f.find<QComboBox>("CompanyList");
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
    static void prepare(NotesFixture& f)
    {
        f.program->notes().setContactsPane(f.pane());
        // Each write gives contact, key, title and note text. The first contact gets two notes and
        // the second gets one. "Invoice" appears capitalised in one note and as part of "invoices"
        // in another, which lets the case and whole-word options select different notes.
        f.write("Able, Ann", "k1", "bill", "Please pay the Invoice today.");
        f.write("Able, Ann", "k2", "lunch", "Soup on Friday.");
        f.write("Baker, Bob", "k3", "orders", "two invoices");
        // Showing the first contact makes its notes the listed titles, which the restore checks
        // later expect to see again.
        f.show("Able, Ann");
    }
    static void runSearch(NotesFixture& f, const QString& text, bool matchCase, bool wholeWord)
    {
        // The hook captures this call's arguments by reference, so it is only good while runSearch
        // runs; the menu call below invokes it within that span.
        f.program->notes().search().showSearch = [&](frmSearch& window) {
            window.findChild<QLineEdit*>("txtFind")->setText(text);
            window.findChild<QCheckBox*>("chkCase")->setChecked(matchCase);
            window.findChild<QCheckBox*>("chkWholeWord")->setChecked(wholeWord);
            window.findChild<QPushButton*>("cmdFind")->click();
        };
        // Triggering the search menu item makes the program open its search window and hand it to
        // showSearch, so the search has finished when this returns.
        f.menu("mNotesSearch");
    }

private slots:
    void searchNarrowsTheLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QStringList>("contacts");
        QTest::addColumn<QStringList>("notes");
        // "soup" matches only the lunch note, so the first contact is the only one left and lunch
        // is its only title.
        QTest::newRow("one contact alone")
            << "soup" << false << false << QStringList{"Able, Ann"} << QStringList{"lunch"};
        // Without case matching, "invoice" hits "Invoice" in bill and "invoices" in orders. Both
        // contacts stay, while titles() holds only bill, the matching note of the first contact.
        QTest::newRow("both contacts")
            << "invoice" << false << false << QStringList{"Able, Ann", "Baker, Bob"}
            << QStringList{"bill"};
        // With case matching only the lowercase "invoices" matches, so only the second contact and
        // its orders note remain.
        QTest::newRow("case checked")
            << "invoice" << true << false << QStringList{"Baker, Bob"} << QStringList{"orders"};
        // The whole-word option rejects "invoices", leaving "Invoice" in the bill note.
        QTest::newRow("whole word")
            << "invoice" << false << true << QStringList{"Able, Ann"} << QStringList{"bill"};
    }
    void searchNarrowsTheLists()
    {
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(QStringList, contacts);
        QFETCH(QStringList, notes);
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        prepare(f);
        runSearch(f, text, matchCase, wholeWord);

        QCOMPARE(f.listed(), contacts);
        QCOMPARE(f.titles(), notes);
        // The match is selected in the editor; both sides are lowered because the case-insensitive
        // rows match "Invoice" with a capital.
        QCOMPARE(f.recordText()->textCursor().selectedText().toLower(), text.toLower());
        // Search mode swaps the search menu item for the restore item, retags the TextSearch
        // button and tints the entry list away from white.
        QVERIFY(!f.form().menus().action("mNotesSearch")->isVisible());
        QVERIFY(f.form().menus().action("mNotesRestore")->isVisible());
        auto* button = f.form().controls().image(Tool::TextSearch);
        QCOMPARE(button->property("tag").toString(), QString("Restore All Notes"));
        QCOMPARE(button->toolTip(), QString("Restore All Notes"));
        QVERIFY(f.entryList()->palette().color(QPalette::Base) != QColor(Qt::white));
        // A search that finds something shows no message box at all.
        QVERIFY(dialogs->messageBoxes().isEmpty());

        // Restore: every contact, company and note again.
        f.menu("mNotesRestore");
        // Restore brings back both contacts and the full company list with its two fixed entries
        // first. It selects the first contact again and undoes every search-mode change checked
        // above.
        QCOMPARE(f.listed(), QStringList({"Able, Ann", "Baker, Bob"}));
        QCOMPARE(companies(f), QStringList({"~Any", "~None", "Acme", "Zeta"}));
        QCOMPARE(f.current().fileAs, QString("Able, Ann"));
        QCOMPARE(f.titles(), QStringList({"bill", "lunch"}));
        QCOMPARE(button->toolTip(), QString("Text Search"));
        QVERIFY(f.form().menus().action("mNotesSearch")->isVisible());
        QVERIFY(!f.form().menus().action("mNotesRestore")->isVisible());
        QCOMPARE(f.entryList()->palette().color(QPalette::Base), QColor(Qt::white));
    }

    void companiesOfTheMatchingNotesOnly()
    {
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        prepare(f);
        // The note record written below needs the contact's stored key as its first field.
        const QString bob = f.keyOf("Baker, Bob");
        // Note k4 is written straight to the note file with an empty second field. It is the only
        // note holding "parcel".
        QCOMPARE(f.notes().file().write(
                     "k4", {bob, "", "Baker, Bob", "memo", NotesFixture::rtf("parcel")}),
                 records::Ok);
        runSearch(f, "parcel", false, false);
        QCOMPARE(f.listed(), QStringList({"Baker, Bob"}));
        // Only the two fixed entries remain, so the companies of contacts whose notes did not
        // match are dropped from the list.
        QCOMPARE(companies(f), QStringList({"~Any", "~None"}));
    }

    // A scan of many notes shows how far it has come and lets the window's
    // events run while it goes on; it still finds the one matching note
    // among them, and only it.
    void longScanShowsProgressAndStaysAlive()
    {
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        prepare(f);
        const QString bob = f.keyOf("Baker, Bob");
        // The filler has a bold group, 3000 x's and two escaped characters. "parcel" sits only
        // inside a \* ignorable destination, which RTF readers skip, so a scan of raw RTF bytes
        // instead of note text would list every filler.
        const QString filler = NotesFixture::rtf("{\\b filler} " + QString(3000, 'x') +
                                                 " \\'e9t\\'e9 {\\*\\generator parcel}");
        constexpr int fillers = 4000;
        // Keys are zero-padded to five digits: n = 7 gives "f00007".
        for (int n = 0; n < fillers; ++n)
            QCOMPARE(f.notes().file().write(QString("f%1").arg(n, 5, 10, QChar('0')),
                                            {bob, "", "Baker, Bob", "filler", filler}, false),
                     records::Ok);
        QCOMPARE(f.notes().file().write(
                     "p1", {bob, "", "Baker, Bob", "memo", NotesFixture::rtf("a parcel")}),
                 records::Ok);

        // searching is true only while the click runs. A zero-delay single-shot timer fires only
        // when the event loop runs, so eventsRan ends up true only if events were processed during
        // the scan.
        bool searching = false;
        bool eventsRan = false;
        QString shown;
        f.program->notes().search().showSearch = [&](frmSearch& window) {
            window.findChild<QLineEdit*>("txtFind")->setText("parcel");
            QTimer::singleShot(0, &window, [&] { eventsRan = searching; });
            searching = true;
            window.findChild<QPushButton*>("cmdFind")->click();
            searching = false;
            // The label is read after the scan, so it holds the final count.
            shown = window.findChild<QLabel*>("lblProgress")->text();
        };
        f.menu("mNotesSearch");
        QVERIFY(eventsRan);
        // 3 prepared notes + 4000 fillers + p1 = 4004 notes scanned.
        QCOMPARE(shown, QString("Searching ... %1 notes").arg(fillers + 4));
        QCOMPARE(f.listed(), QStringList({"Baker, Bob"}));
        // The entry list holds only the memo note and none of the fillers.
        QCOMPARE(f.entryList()->count(), 1);
        QCOMPARE(f.entryList()->item(0)->text(), QString("memo"));
    }

    void noOccurrenceSaysSoAndRestores()
    {
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        prepare(f);
        // The answer is queued before the search so that the no-occurrence box can be dismissed.
        dialogs->expectMessageBox("OK");
        runSearch(f, "Helvetica", false, false);
        QCOMPARE(dialogs->messageBoxes().size(), 1);
        const MessageBoxRequest asked = dialogs->messageBoxes().first();
        QCOMPARE(asked.heading, QString("Locating Search String"));
        QCOMPARE(asked.picture, QString("TextSearch"));
        QCOMPARE(asked.message, QString("No occurrences of 'Helvetica' were found."));
        // A search with no match does not enter search mode: the lists stay full and the search
        // menu item stays visible.
        QCOMPARE(f.listed(), QStringList({"Able, Ann", "Baker, Bob"}));
        QVERIFY(f.form().menus().action("mNotesSearch")->isVisible());
    }

    void findAndReplaceInTheNote()
    {
        NotesFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        prepare(f);
        // The middle "cat" is bold. Clearing the changed flag after loading leaves the replacement
        // as the only edit that CheckEdits can find.
        f.notes().loadText("{\\rtf1\\ansi a cat, {\\b cat} and cat}");
        f.notes().setChanged(false);
        QStringList said;
        f.program->notes().search().showFind = [&](frmFind& window) {
            // "dog" is absent, which produces the first message box. Replace stays disabled until
            // a find succeeds.
            window.findChild<QLineEdit*>("txtFind")->setText("dog");
            window.findChild<QPushButton*>("cmdFind")->click();
            window.findChild<QLineEdit*>("txtFind")->setText("cat");
            window.findChild<QLineEdit*>("txtReplace")->setText("cats");
            QVERIFY(!window.findChild<QPushButton*>("cmdReplace")->isEnabled());
            window.findChild<QPushButton*>("cmdFind")->click();
            QVERIFY(window.findChild<QPushButton*>("cmdReplace")->isEnabled());
            // Replace All rewrites all three occurrences and ends with the second message box.
            window.findChild<QPushButton*>("cmdReplaceAll")->click();
        };
        // One answer is queued per expected box, in the order the boxes appear.
        dialogs->expectMessageBox("OK");
        dialogs->expectMessageBox("OK");
        f.menu("mEditorFind");
        QCOMPARE(dialogs->messageBoxes().size(), 2);
        QCOMPARE(dialogs->messageBoxes().at(0).message, QString("No Matches Found."));
        QCOMPARE(dialogs->messageBoxes().at(0).heading, QString("Locating Text Within A(n) "));
        QCOMPARE(dialogs->messageBoxes().at(1).message, QString("All occurences found."));
        QCOMPARE(f.recordText()->toPlainText(), QString("a cats, cats and cats"));
        QTextCursor bold(f.recordText()->document());
        // Positions 0–7 hold "a cats, " and the second "cats" starts at 8. charFormat at position
        // 10 reports the character before it (index 9), which must have kept its bold weight.
        bold.setPosition(10);
        QCOMPARE(bold.charFormat().fontWeight(), int(QFont::Bold));
        // The replacement is the note's to keep.
        f.notes().CheckEdits();
        QCOMPARE(f.storedText("k1"), QString("a cats, cats and cats"));
    }
};

// The generated moc file is included after the test entry macro because this .cpp declares a
// Q_OBJECT class.
KESTROVA_TEST_MAIN(TextSearchTest)
#include "TextSearchTest.moc"
