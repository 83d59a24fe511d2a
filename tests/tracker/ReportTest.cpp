// The tracker window driven through its controls, over a real opportunities
// file; only the person's answers are scripted.

#include "TrackerFixture.h"
#include "core/Twips.h"
#include "monthcalendar/DayGrid.h"
#include "monthcalendar/frmCalendar.h"
#include "platform/printing/PdfText.h"
#include "platform/printing/PrintDestination.h"
#include "support/TestMain.h"
#include "tracker/CodeList.h"
#include "tracker/TrackerExport.h"
#include "tracker/ZBPrefs.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

namespace Col = OpportunityColumns;

// Three opportunities of Able (two this month or later, one in February)
// and one of Baker.
struct FourRecords : TrackerFixture
{
    FourRecords()
    {
        CodeList::write(CodeList::path(CodeList::StatusFile), {"Lost", "Won"});
        add("k1", "Alpha", "Won", QDate(2026, 4, 10), "Widget", 100);
        add("k1", "Beta", "Lost", QDate(2026, 2, 10), "Gadget", 50);
        add("k1", "Alpha", "Lost", QDate(2026, 3, 20), "Gizmo", 25);
        add("k2", "Gamma", "Won", QDate(2026, 5, 1), "Doohickey", 7);
    }
};

} // namespace

class ReportTest : public QObject
{
    Q_OBJECT
private slots:
    // The window opens on the contact's opportunities from this month on,
    // closed by the totals row; the project list has every project of the
    // contact, also those the date hides.
    void opensOnContactsFutureOpportunities()
    {
        FourRecords f;
        f.open();
        QVERIFY(f.find<QRadioButton>("optFuture")->isChecked());
        QCOMPARE(f.find<QLineEdit>("txtFromDate")->text(), QString("3/1/2026"));
        QCOMPARE(f.find<QLineEdit>("txtThruDate")->text(), QString("~All~"));
        QCOMPARE(f.column(Col::Item), (QStringList{"Widget", "Gizmo"}));
        QCOMPARE(f.cell(f.rows() - 1, Col::Customer), QString("Total ..."));
        QCOMPARE(f.cell(f.rows() - 1, Col::ItemTotal), QString("$125.00"));
        QCOMPARE(f.cell(0, Col::Customer), QString("Able, Ann"));
        QVERIFY(f.cell(0, Col::RecordNumber).endsWith("|k1"));
        const auto* projects = f.find<QComboBox>("cboProject");
        QCOMPARE(CodeList::entries(projects), (QStringList{"~All~", "Alpha", "Beta"}));
        QCOMPARE(f.report->windowTitle(), f.path + " - Zorbel! v1.2");
    }

    void filtersThroughControls_data()
    {
        QTest::addColumn<QString>("dates");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("all dates") << "optAll"
                                   << "~All~"
                                   << "~All~" << QStringList{"Widget", "Gadget", "Gizmo"};
        QTest::newRow("past: thru the end of last month") << "optPast"
                                                          << "~All~"
                                                          << "~All~" << QStringList{"Gadget"};
        QTest::newRow("this month") << "optDateRange"
                                    << "~All~"
                                    << "~All~" << QStringList{"Gizmo"};
        QTest::newRow("future and a project") << "optFuture"
                                              << "Alpha"
                                              << "~All~" << QStringList{"Widget", "Gizmo"};
        QTest::newRow("a status") << "optAll"
                                  << "~All~"
                                  << "Lost" << QStringList{"Gadget", "Gizmo"};
        QTest::newRow("project and status exclude each other") << "optAll"
                                                               << "Beta"
                                                               << "Won" << QStringList{};
    }
    void filtersThroughControls()
    {
        QFETCH(QString, dates);
        QFETCH(QString, project);
        QFETCH(QString, status);
        QFETCH(QStringList, items);
        FourRecords f;
        f.open();
        f.find<QRadioButton>(dates)->click();
        f.pick("cboProject", project);
        f.pick("cboStatus", status);
        QCOMPARE(f.column(Col::Item), items);
        const bool range = dates == "optDateRange";
        QCOMPARE(f.find<QLineEdit>("txtFromDate")->isEnabled(), range);
        QCOMPARE(f.find<QLineEdit>("txtThruDate")->isEnabled(), range);
    }

    // A date range typed into the boxes narrows at once; a From Date that is
    // no date lets every date through.
    void typedDateRange()
    {
        FourRecords f;
        f.open();
        f.find<QRadioButton>("optDateRange")->click();
        auto* from = f.find<QLineEdit>("txtFromDate");
        auto* thru = f.find<QLineEdit>("txtThruDate");
        from->setText("2/1/2026");
        thru->setText("3/31/2026");
        QCOMPARE(f.column(Col::Item), (QStringList{"Gadget", "Gizmo"}));
        from->setText("soon");
        QCOMPARE(f.column(Col::Item), (QStringList{"Widget", "Gadget", "Gizmo"}));
    }

    // The button beside a date box drops the month calendar under it; a
    // picked day fills the box and filters, closing without a pick keeps it.
    void dateBoxCalendar()
    {
        FourRecords f;
        f.open();
        f.find<QRadioButton>("optDateRange")->click();
        auto* from = f.find<QLineEdit>("txtFromDate");
        from->setText("3/1/2026");
        f.find<QLineEdit>("txtThruDate")->setText("4/30/2026");
        QCOMPARE(f.column(Col::Item), (QStringList{"Widget", "Gizmo"}));

        QPoint opened;
        QTimer::singleShot(0, [&] {
            auto* calendar = qobject_cast<frmCalendar*>(QApplication::activeModalWidget());
            QVERIFY(calendar);
            opened = calendar->pos();
            const QPoint at = calendar->grid()->cellRect(calendar->month().cellOfDay(25)).center();
            QTest::mouseClick(calendar->grid(), Qt::LeftButton, {}, at);
        });
        f.find<QToolButton>("cmdFromDate")->click();
        QCOMPARE(from->text(), QString("3/25/2026"));
        QCOMPARE(f.column(Col::Item), (QStringList{"Widget"}));
        QVERIFY(opened.y() >= from->mapToGlobal(QPoint(0, from->height())).y() - 1);

        QTimer::singleShot(0, [] {
            if (QWidget* calendar = QApplication::activeModalWidget())
                calendar->close();
        });
        f.find<QToolButton>("cmdFromDate")->click();
        QCOMPARE(from->text(), QString("3/25/2026"));
    }

    // The filter boxes take picks only: typing changes nothing.
    void filterBoxesRefuseTyping()
    {
        FourRecords f;
        f.open();
        auto* project = f.find<QComboBox>("cboProject");
        QTest::keyClicks(project, "Beta");
        QCOMPARE(project->currentText(), QString("~All~"));
        QCOMPARE(f.column(Col::Item), (QStringList{"Widget", "Gizmo"}));
    }

    // "All Contacts" shows everyone's and locks the contact box; turning it
    // off goes back to the selected contact.
    void allContactsAndBack()
    {
        FourRecords f;
        f.open();
        f.find<QRadioButton>("optAll")->click();
        auto* all = f.find<QCheckBox>("chkAllContacts");
        auto* contact = f.find<QComboBox>("cboContact");
        all->setChecked(true);
        QCOMPARE(contact->currentText(), QString("~All~"));
        QVERIFY(!contact->isEnabled());
        QCOMPARE(f.column(Col::Customer),
                 (QStringList{"Able, Ann", "Able, Ann", "Able, Ann", "Baker, Bob"}));
        QCOMPARE(f.cell(f.rows() - 1, Col::ItemTotal), QString("$182.00"));
        all->setChecked(false);
        QCOMPARE(contact->currentText(), QString("Able, Ann"));
        QCOMPARE(f.column(Col::Item), (QStringList{"Widget", "Gadget", "Gizmo"}));
    }

    // The contact list is built at the first drop-down; a pick shows that
    // contact's rows. A contact gone from the store shows its saved name.
    void pickAnotherContact()
    {
        FourRecords f;
        f.add("k9", "Delta", "Won", QDate(2026, 6, 1), "Thing", 1, "Gone, Gary");
        f.open();
        auto* contact = f.find<QComboBox>("cboContact");
        QCOMPARE(contact->count(), 0);
        contact->showPopup();
        contact->hidePopup();
        QCOMPARE(CodeList::entries(contact),
                 (QStringList{"Able, Ann", "Baker, Bob", "Gone, Gary"}));
        f.pick("cboContact", "Baker, Bob");
        QCOMPARE(f.column(Col::Item), (QStringList{"Doohickey"}));
        QCOMPARE(f.report->fillKey(), QString("k2"));

        f.find<QCheckBox>("chkAllContacts")->setChecked(true);
        QVERIFY(f.column(Col::Customer).contains("Gone, Gary"));
    }

    // A contact without opportunities: the header and the totals row, two
    // rows high.
    void noOpportunities()
    {
        FourRecords f;
        f.open("k3");
        QCOMPARE(f.rows(), 1);
        QCOMPARE(f.cell(0, Col::Customer), QString("Total ..."));
        QCOMPARE(f.cell(0, Col::ItemTotal), QString("$0.00"));
        // Below the header there is room for exactly the totals row.
        const int row = f.grid()->verticalHeader()->defaultSectionSize();
        QVERIFY(row >= twipsToPixelsY(Report::RowTwips, f.grid()));
        QTRY_COMPARE(f.grid()->viewport()->height(), row);
    }

    // Clicking the Date header sorts by date, again reverses; the dates
    // sort as dates. Any filter change sorts by customer again.
    void headerClicksSortAndReverse()
    {
        TrackerFixture f;
        f.add("k1", "P", "S", QDate(2000, 2, 1), "February", 1);
        f.add("k1", "P", "S", QDate(1999, 12, 1), "December", 1);
        f.add("k1", "P", "S", QDate(2000, 1, 15), "January", 1);
        f.open();
        f.find<QRadioButton>("optAll")->click();
        QHeaderView* header = f.grid()->horizontalHeader();
        const auto clickHeader = [&](int column) {
            const QPoint at(
                header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 3);
            QTest::mousePress(header->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, at);
        };
        clickHeader(Col::Date);
        QCOMPARE(f.column(Col::Item), (QStringList{"December", "January", "February"}));
        QCOMPARE(Report::lastClickedColumn(), int(Col::Date));
        clickHeader(Col::Date);
        QCOMPARE(f.column(Col::Item), (QStringList{"February", "January", "December"}));
        QCOMPARE(f.cell(f.rows() - 1, Col::Customer), QString("Total ..."));
        f.find<QRadioButton>("optAll")->click();
        QCOMPARE(f.column(Col::Item), (QStringList{"February", "December", "January"}));
    }

    // The sort menu keeps its choice in the settings.
    void sortMenuDirection()
    {
        FourRecords f;
        f.open();
        f.find<QCheckBox>("chkAllContacts")->setChecked(true);
        f.action("mDescending")->trigger();
        QCOMPARE(f.column(Col::Customer).first(), QString("Baker, Bob"));
        QVERIFY(f.action("mDescending")->isChecked());
        QVERIFY(!f.action("mAscending")->isChecked());
        QCOMPARE(ReadSetting("Kestrova\\Zorbel!", "Main", "Sort Direction"), QString("D"));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("totalsRow");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("yes deletes") << int(QMessageBox::Yes) << false << QStringList{"Gizmo"};
        QTest::newRow("no keeps") << int(QMessageBox::No) << false
                                  << QStringList{"Widget", "Gizmo"};
        QTest::newRow("totals row: nothing to delete")
            << int(QMessageBox::Yes) << true << QStringList{"Widget", "Gizmo"};
    }
    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, totalsRow);
        QFETCH(QStringList, left);
        FourRecords f;
        ScriptedDialogs::Install dialogs;
        f.open();
        f.selectRow(totalsRow ? f.rows() - 1 : 0);
        dialogs->expectNotice(QMessageBox::StandardButton(answer));
        QTest::keyClick(f.grid(), Qt::Key_Delete);
        QCOMPARE(dialogs->notices().size(), 1);
        QCOMPARE(dialogs->notices().first().text,
                 QString("You are about to permenently delete the selected record.  Is this "
                         "really what you want to do?"));
        QCOMPARE(dialogs->notices().first().icon, QMessageBox::Question);
        QCOMPARE(f.column(Col::Item), left);
        // What the grid shows is what the file holds.
        OpportunityFile file(f.path);
        QCOMPARE(int(file.entries("k1").size()), left.size() + 1);
    }

    // The selected cells go to the clipboard as lines of tab-separated
    // texts; the hidden keys stay behind.
    void copySelectedCells()
    {
        FourRecords f;
        f.open();
        QAbstractItemModel* model = f.grid()->model();
        f.grid()->selectionModel()->select(
            QItemSelection(model->index(0, Col::RecordNumber), model->index(1, Col::Status)),
            QItemSelectionModel::ClearAndSelect);
        f.action("mCopy")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString("Able, Ann\tAlpha\tWon\nAble, Ann\tAlpha\tLost"));
    }

    // Wider windows move and stretch the controls by the rules; never
    // narrower than designed; the height follows the rows, at most 14.
    void resizeRules()
    {
        TrackerFixture f;
        for (int day = 1; day <= 30; ++day)
            f.add("k1", "P", "S", QDate(2026, 4, day), QString("Item %1").arg(day), 1);
        Report& report = f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&report));
        const auto x = [&](const char* name) {
            return f.find<QWidget>(name)->mapTo(&report, QPoint()).x();
        };
        const int designed = twipsToPixelsX(Report::DesignWidth, &report);
        report.resize(designed, report.height());
        QCOMPARE(report.width(), designed);
        const int newAt = x("cmdNew"), printAt = x("cmdPrint"), statusAt = x("cboStatus");
        const int fromAt = x("txtFromDate"), editAt = x("cmdEdit");
        const int d = 300;
        report.resize(designed + d, report.height());
        QCOMPARE(x("cmdNew"), newAt + d);
        QCOMPARE(x("cmdPrint"), printAt + d / 2);
        QCOMPARE(x("cboStatus"), statusAt + d / 2);
        QCOMPARE(x("txtFromDate"), fromAt + d);
        QCOMPARE(x("cmdEdit"), editAt);
        QCOMPARE(f.grid()->width(), report.width() - twipsToPixelsX(200, &report));
        QCOMPARE(f.find<QWidget>("fraFilters")->width(),
                 f.grid()->width() - f.find<QWidget>("fraContact")->width() -
                     twipsToPixelsX(20, &report));
        report.resize(designed - 100, report.height());
        QCOMPARE(report.width(), designed);

        const int row = f.grid()->verticalHeader()->defaultSectionSize();
        QVERIFY(f.grid()->height() >= 14 * row);
        QVERIFY(f.grid()->height() < 15 * row);
        // The width is kept for the next opening.
        report.resize(designed + d, report.height());
        report.close();
        QCOMPARE(TrackerSettings::screenWidth(), pixelsToTwipsX(designed + d, &report));
    }

    // Preferences: only subtotals by default; Apply stores the boxes, the
    // window's copy follows at once; Cancel stores nothing.
    void preferences()
    {
        TrackerFixture f;
        {
            ZBPrefs prefs;
            QVERIFY(prefs.findChild<QCheckBox*>("chkSubTotals")->isChecked());
            QVERIFY(!prefs.findChild<QCheckBox*>("chkNewTrans")->isChecked());
            QVERIFY(!prefs.findChild<QCheckBox*>("chkRemainTrans")->isChecked());
            QVERIFY(!prefs.findChild<QCheckBox*>("chkAllOpportunities")->isChecked());
            prefs.findChild<QCheckBox*>("chkSubTotals")->setChecked(false);
            prefs.findChild<QPushButton*>("cmdCancel")->click();
        }
        QCOMPARE(ReadSetting("Kestrova\\Zorbel!", "Main", "Print SubTotals", "<none>"),
                 QString("<none>"));
        ZBPrefs prefs;
        prefs.findChild<QCheckBox*>("chkSubTotals")->setChecked(false);
        prefs.findChild<QCheckBox*>("chkRemainTrans")->setChecked(true);
        prefs.findChild<QPushButton*>("cmdApply")->click();
        QVERIFY(prefs.applied());
        QCOMPARE(ReadSetting("Kestrova\\Zorbel!", "Main", "Print SubTotals"), QString("No"));
        QCOMPARE(ReadSetting("Kestrova\\Zorbel!", "Main", "Remain Trans"), QString("Yes"));
        QCOMPARE(ReadSetting("Kestrova\\Zorbel!", "Main", "New Trans Auto"), QString("No"));
    }

    // The start-up preferences: the new-entry panel and all contacts.
    void startUpPreferences()
    {
        FourRecords f;
        f.set("New Trans Auto", "Yes");
        f.set("All Opportunities Auto", "Yes");
        f.open();
        QVERIFY(f.report->entryPanel()->isVisible());
        QVERIFY(f.report->entryPanel()->isNew());
        QVERIFY(f.find<QCheckBox>("chkAllContacts")->isChecked());
        QVERIFY(!f.grid()->isEnabled());
        QVERIFY(!f.find<QMenu>("mFile")->menuAction()->isEnabled());
    }

    // Choosing another file: a new name makes an empty file current and
    // shows all of its (no) opportunities.
    void chooseAnotherFile()
    {
        FourRecords f;
        ScriptedDialogs::Install dialogs;
        f.open();
        const QString other = f.dir.filePath("Other.Isd");
        dialogs->expectOpenFileName(other);
        f.action("mOpenDatabase")->trigger();
        QCOMPARE(dialogs->openFileRequests().first().caption,
                 QString("Please select an existing Zorbel! Opportunities Database"));
        QVERIFY(QFile::exists(other));
        QCOMPARE(f.report->windowTitle(), f.dir.filePath("Other") + " - Zorbel! v1.2");
        QVERIFY(f.find<QCheckBox>("chkAllContacts")->isChecked());
        QCOMPARE(f.rows(), 1);
        QCOMPARE(ReadSetting("Kestrova\\Zorbel!", "Main", "DB Open File"), other);
        QCOMPARE(ReadSetting("Kestrova\\Zorbel!", "Main", "DB Open Dir"), f.dir.path() + "/");
    }
};

KESTROVA_TEST_MAIN(ReportTest)
#include "ReportTest.moc"
