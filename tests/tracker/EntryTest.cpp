// The entry panel of the tracker window: checks, saving new and changed
// opportunities, the amount, and the code lists that grow by typing.

#include "TrackerFixture.h"
#include "support/TestMain.h"
#include "tracker/CodeList.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

namespace Col = OpportunityColumns;

struct EntryFixture : TrackerFixture
{
    // Routes message boxes through a script while the fixture lives: a test scripts the answer
    // with expectNotice before the action, then reads the text, title and icon of each shown
    // notice from notices().
    ScriptedDialogs::Install dialogs;

    OpportunityEntry* panel() { return report->entryPanel(); }
    QLineEdit* line(const char* name) { return find<QLineEdit>(name); }
    QComboBox* box(const char* name) { return find<QComboBox>(name); }
    // Waits until the window is active before pressing New, because QApplication::focusWidget,
    // which focused() relies on, reports nothing for an inactive window. A failed QVERIFY here
    // only leaves this helper, so the calling test still runs on.
    void openNew()
    {
        Report& window = open();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        find<QPushButton>("cmdNew")->click();
        QVERIFY(panel()->isVisible());
    }
    // Quantity and price are typed separately, so the amount box is recalculated from them before
    // any save, as amountFollowsQuantityAndPrice shows.
    void fill(const QString& date, const QString& item, const QString& qty, const QString& price)
    {
        line("txtDate")->setText(date);
        box("cboItem")->setEditText(item);
        line("txtQty")->setText(qty);
        box("cboUnitPrice")->setEditText(price);
    }
    void save() { find<QPushButton>("cmdSave")->click(); }
    // Reads back what was saved for contact k1, the contact these tests open with (saveNew expects
    // it as contactKey). A fresh OpportunityFile each call means the result comes from the file on
    // disk, not from the window.
    std::vector<OpportunityFile::Entry> stored()
    {
        OpportunityFile file(path);
        return file.entries("k1");
    }
    static QStringList lines(const QString& file)
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return {"<none>"};
        return QString::fromUtf8(in.readAll()).split("\r\n");
    }
};

// Also counts focus held inside the widget, because an editable combo box passes its focus to its
// own line edit child.
bool focused(QWidget* box)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == box || box->isAncestorOf(focus));
}

} // namespace

class EntryTest : public QObject
{
    Q_OBJECT
private slots:
    // Each refusal names the box, puts the focus there, writes nothing and
    // leaves the panel open with what was typed.
    void refusals_data()
    {
        // In each row the fixture types the date, item, a quantity of 1 and the price, then
        // overwrites the amount. The row expects exactly one notice with this text, and the focus
        // in the named box.
        QTest::addColumn<bool>("allContacts");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        // Ticking All Contacts before New leaves the customer as the missing value. The other rows
        // leave it unticked and break one later field each.
        QTest::newRow("all contacts: no customer") << true << "3/20/2026"
                                                   << "Widget"
                                                   << "5"
                                                   << "5.00"
                                                   << "Customer, Prospect must be supplied."
                                                   << "txtCustomer";
        QTest::newRow("no date") << false << ""
                                 << "Widget"
                                 << "5"
                                 << "5.00"
                                 << "Transaction Date must be supplied."
                                 << "txtDate";
        // Text that is present but not a date gets its own message, different from an empty date.
        QTest::newRow("no date but words") << false << "next spring"
                                           << "Widget"
                                           << "5"
                                           << "5.00"
                                           << "Not a valid date."
                                           << "txtDate";
        QTest::newRow("no item") << false << "3/20/2026"
                                 << ""
                                 << "5"
                                 << "5.00"
                                 << "Item being sold must be supplied."
                                 << "cboItem";
        // The price holds only digits and points, which typing allows, so it is the save check
        // that refuses the second point.
        QTest::newRow("two points in the price") << false << "3/20/2026"
                                                 << "Widget"
                                                 << "1.2.3"
                                                 << "5.00"
                                                 << "Not a valid Unit Price."
                                                 << "cboUnitPrice";
        QTest::newRow("an amount that is no amount") << false << "3/20/2026"
                                                     << "Widget"
                                                     << "5"
                                                     << "lots"
                                                     << "Not a valid Item Amount."
                                                     << "txtAmount";
    }
    void refusals()
    {
        QFETCH(bool, allContacts);
        QFETCH(QString, date);
        QFETCH(QString, item);
        QFETCH(QString, price);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(QString, box);
        EntryFixture f;
        f.open();
        // Activated here rather than through openNew, because All Contacts must be ticked before
        // New is pressed.
        f.report->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.report.get()));
        if (allContacts)
            f.find<QCheckBox>("chkAllContacts")->setChecked(true);
        f.find<QPushButton>("cmdNew")->click();
        f.fill(date, item, "1", price);
        // Set after fill, so this text replaces the amount calculated from quantity and price, and
        // it is what the save check sees.
        f.line("txtAmount")->setText(amount);
        // The answer is scripted before the click that raises the notice.
        f.dialogs->expectNotice(QMessageBox::Ok);
        f.save();
        QCOMPARE(f.dialogs->notices().size(), 1);
        QCOMPARE(f.dialogs->notices().first().text, message);
        QCOMPARE(f.dialogs->notices().first().title, QString("Zorbel! v1.2"));
        QCOMPARE(f.dialogs->notices().first().icon, QMessageBox::Information);
        QVERIFY(focused(f.find<QWidget>(box)));
        QVERIFY(f.panel()->isVisible());
        // The typed date survives the refusal, even in the rows where the date itself is what was
        // refused.
        QCOMPARE(f.line("txtDate")->text(), date);
        OpportunityFile file(f.path);
        // AllContacts reads the records of every contact, so this proves nothing was written under
        // any key.
        QCOMPARE(int(file.entries(OpportunityFile::AllContacts).size()), 0);
    }

    // A new opportunity is stored with the panel's values ("Misc" for no
    // project) and shows in the grid; its project joins the filter list.
    void saveNew()
    {
        EntryFixture f;
        f.openNew();
        // New fills the customer from the open contact and starts the amount at 0.00, without the
        // dollar sign that calculated amounts carry.
        QCOMPARE(f.line("txtCustomer")->text(), QString("Able, Ann"));
        QCOMPARE(f.line("txtAmount")->text(), QString("0.00"));
        QCOMPARE(f.find<QLabel>("lblEntryTitle")->text(), QString("Sales Opportunity - New"));
        // The grid is disabled while the panel is open and is enabled again once the save closes
        // it.
        QVERIFY(!f.grid()->isEnabled());
        // 1/1/2000 is stored as day number 36526. The price is stored as 199500 and the amount 3 ×
        // 19.95 = 59.85 as 598500, both in ten-thousandths of a dollar.
        f.fill("1/1/2000", "Widget", "3", "19.95");
        f.box("cboEntryStatus")->setEditText("Won");
        f.line("txtComment")->setText("call back");
        f.save();
        QVERIFY(!f.panel()->isVisible());
        QVERIFY(f.grid()->isEnabled());
        const auto entries = f.stored();
        QCOMPARE(int(entries.size()), 1);
        const OpportunityRecord& r = entries.front().record;
        QCOMPARE(r.contactKey, QString("k1"));
        // No project was typed, so the record gets Misc.
        QCOMPARE(r.projectId, QString("Misc"));
        QCOMPARE(r.salesStatus, QString("Won"));
        QCOMPARE(r.item, QString("Widget"));
        QCOMPARE(r.comment, QString("call back"));
        QCOMPARE(r.estimatedDate, QString("36526"));
        QCOMPARE(r.quantity, QString("3"));
        QCOMPARE(r.unitPrice, qint64(199500));
        QCOMPARE(r.amount, qint64(598500));
        QCOMPARE(r.customerName, QString("Able, Ann"));
        // The grid is switched to optAll before its column is read. The check after it shows the
        // saved project also became a choice in the project list.
        f.find<QRadioButton>("optAll")->click();
        QCOMPARE(f.column(Col::Item), QStringList{"Widget"});
        QVERIFY(CodeList::entries(f.box("cboProject")).contains("Misc"));
    }

    // With the stay-open preference the panel keeps its values for the
    // next one: two saves, two records with their own keys.
    void stayOpenSavesAgain()
    {
        EntryFixture f;
        // The stay-open preference is set before the window opens.
        f.set("Remain Trans", "Yes");
        f.openNew();
        f.fill("3/20/2026", "Widget", "1", "5");
        f.save();
        // Moves the test clock on one second so the second save happens at a later moment. The
        // keys must still differ, while the two records compare equal.
        Clock::setNow(Clock::now().addSecs(1));
        f.save();
        QVERIFY(f.panel()->isVisible());
        const auto entries = f.stored();
        QCOMPARE(int(entries.size()), 2);
        QVERIFY(entries[0].key != entries[1].key);
        QCOMPARE(entries[0].record, entries[1].record);
        // The grid waits for the panel to close.
        QCOMPARE(f.rows(), 1);
        // Cancel after the saves closes the panel without storing more and enables the grid again.
        f.find<QPushButton>("cmdCancel")->click();
        QVERIFY(!f.panel()->isVisible());
        QVERIFY(f.grid()->isEnabled());
    }

    // Editing shows the record and replaces it; the totals row opens
    // nothing.
    void editReplaces()
    {
        EntryFixture f;
        // One k1 record dated 10 April 2026 with a price of 100, which the panel shows as $100.00
        // for both price and amount.
        f.add("k1", "Alpha", "Won", QDate(2026, 4, 10), "Widget", 100);
        f.open();
        // The last grid row is the totals row, and Edit on it must leave the panel closed.
        f.selectRow(f.rows() - 1);
        f.find<QPushButton>("cmdEdit")->click();
        QVERIFY(!f.panel()->isVisible());

        f.selectRow(0);
        f.find<QPushButton>("cmdEdit")->click();
        QVERIFY(f.panel()->isVisible());
        QCOMPARE(f.find<QLabel>("lblEntryTitle")->text(), QString("Sales Opportunity - Edit"));
        QCOMPARE(f.line("txtCustomer")->text(), QString("Able, Ann"));
        QCOMPARE(f.box("cboEntryProject")->currentText(), QString("Alpha"));
        QCOMPARE(f.line("txtDate")->text(), QString("4/10/2026"));
        QCOMPARE(f.box("cboUnitPrice")->currentText(), QString("$100.00"));
        QCOMPARE(f.line("txtAmount")->text(), QString("$100.00"));
        // Only the item changes. The save replaces the record under its key, so there is still one
        // record and the grid shows the new item.
        f.box("cboItem")->setEditText("Sprocket");
        f.save();
        const auto entries = f.stored();
        QCOMPARE(int(entries.size()), 1);
        QCOMPARE(entries.front().record.item, QString("Sprocket"));
        QCOMPARE(f.column(Col::Item), QStringList{"Sprocket"});
    }

    // Quantity times unit price, exactly; an emptied quantity leaves the
    // amount alone.
    void amountFollowsQuantityAndPrice()
    {
        EntryFixture f;
        f.openNew();
        // 3 × 19.95 gives exactly $59.85, with no rounding drift.
        f.line("txtQty")->setText("3");
        f.box("cboUnitPrice")->setEditText("19.95");
        QCOMPARE(f.line("txtAmount")->text(), QString("$59.85"));
        // "2 boxes" is taken as a quantity of 2, so 2 × 19.95 = $39.90.
        f.line("txtQty")->setText("2 boxes");
        QCOMPARE(f.line("txtAmount")->text(), QString("$39.90"));
        // An empty quantity does not reset the amount; the last calculated value stays.
        f.line("txtQty")->clear();
        QCOMPARE(f.line("txtAmount")->text(), QString("$39.90"));
    }

    // The project refuses "|", the unit price anything but digits and the
    // point, each with its message.
    void typingRules_data()
    {
        // Each row types its text key by key. A refused character is dropped from what the box
        // shows, and a row with a message expects exactly that one notice.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("pipe in the project")
            << "cboEntryProject"
            << "A|B"
            << "AB"
            << "The 'Pipe' ( | ) character is a reserved character.";
        QTest::newRow("letter in the price")
            << "cboUnitPrice"
            << "1x2"
            << "12"
            << "Please limit entry to numbers (0-9) or a decimal point.";
        // Digits with one point pass, and no notice answer is scripted for this row.
        QTest::newRow("a clean price") << "cboUnitPrice"
                                       << "12.50"
                                       << "12.50"
                                       << "";
    }
    void typingRules()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        EntryFixture f;
        f.openNew();
        if (!message.isEmpty())
            f.dialogs->expectNotice(QMessageBox::Ok);
        QComboBox* target = f.find<QComboBox>(box);
        // Given focus first, as a box being typed into by a user would have.
        target->setFocus();
        QTest::keyClicks(target, typed);
        QCOMPARE(target->currentText(), shown);
        if (!message.isEmpty()) {
            QCOMPARE(f.dialogs->notices().size(), 1);
            QCOMPARE(f.dialogs->notices().first().text, message);
        }
    }

    // A state typed and entered joins the list and its file (501 lines);
    // Delete takes it out of both; the window's status filter offers it.
    void codeListGrowsAndShrinks()
    {
        EntryFixture f;
        f.openNew();
        QComboBox* status = f.box("cboEntryStatus");
        status->setFocus();
        // Typed and then confirmed with Return, which is what adds the value to the list and its
        // file.
        QTest::keyClicks(status, "Won");
        QTest::keyClick(status, Qt::Key_Return);
        QCOMPARE(CodeList::entries(status), QStringList{"Won"});
        const QString file = CodeList::path(CodeList::StatusFile);
        // The file holds 501 quoted lines, each ended by CRLF, so the split gives 502 pieces. The
        // new value is on the first line and the following ones up to index 500 are empty quoted
        // strings.
        QStringList lines = EntryFixture::lines(file);
        QCOMPARE(lines.size(), 502); // the last line break ends an empty rest
        QCOMPARE(lines.first(), QString("\"Won\""));
        QCOMPARE(lines.at(1), QString("\"\""));
        QCOMPARE(lines.at(500), QString("\"\""));

        QComboBox* filter = f.box("cboStatus");
        // The window's status filter is opened and closed once before its list is checked for the
        // new value.
        filter->showPopup();
        filter->hidePopup();
        QVERIFY(CodeList::entries(filter).contains("Won"));

        // Delete while the box shows the value removes it from the list, and the file's first line
        // becomes an empty quoted string again.
        QTest::keyClick(status, Qt::Key_Delete);
        QCOMPARE(CodeList::entries(status), QStringList{});
        QCOMPARE(EntryFixture::lines(file).first(), QString("\"\""));
    }

    // Leaving an item box adds its text too, and the list reads back in
    // order from its file.
    void itemListPersists()
    {
        EntryFixture f;
        f.openNew();
        QComboBox* item = f.box("cboItem");
        item->setFocus();
        // Typed without Return: moving the focus to the comment box is what adds Zebra.
        QTest::keyClicks(item, "Zebra");
        f.line("txtComment")->setFocus();
        item->setFocus();
        // Set without typing, then left the same way, which adds Apple.
        item->setEditText("Apple");
        f.line("txtComment")->setFocus();
        // Read straight from the item file: Apple comes before Zebra although Zebra was added
        // first.
        QCOMPARE(CodeList::read(CodeList::path(CodeList::ItemFile)),
                 (QStringList{"Apple", "Zebra"}));
    }

    // Esc is the panel's Cancel and leaves the window open.
    void escapeCancels()
    {
        EntryFixture f;
        f.openNew();
        // Sent to a field inside the panel. The panel closes, the window stays open, and nothing
        // is stored.
        QTest::keyClick(f.line("txtComment"), Qt::Key_Escape);
        QVERIFY(!f.panel()->isVisible());
        QVERIFY(f.report->isVisible());
        QVERIFY(f.stored().empty());
    }
};

KESTROVA_TEST_MAIN(EntryTest)
#include "EntryTest.moc"
