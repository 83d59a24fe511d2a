// The tracker from the main window: the Tools entry and the cup button,
// whose picture follows the selected contact's opportunities.

#include "contacts/PaneFixture.h"
#include "core/ImageButton.h"
#include "core/ScriptedDialogs.h"
#include "frame/MainForm.h"
#include "support/TestMain.h"
#include "tracker/OpportunityEntry.h"
#include "tracker/TrackerSubsystem.h"
#include "tracker/data/OpportunityFile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A contacts-pane fixture with two contacts, whose tracker setting names an opportunities file
// inside the session's own directory.
struct ButtonFixture : PaneFixture
{
    QString opportunities = session.dir.filePath("SalesOpps");

    ButtonFixture()
    {
        // The setting and addOpportunityFor both use the same path, so the records the test writes
        // are the ones the tracker and the cup read.
        WriteSetting("Kestrova\\Zorbel!", "Main", "DB Open File", opportunities);
        add("c1", "Able, Ann", "Acme");
        add("c2", "Baker, Bob", "Zeta");
    }
    bool cupHasMoney()
    {
        // The cup's state is read from the image button's "withMoney" property, not from its
        // picture.
        return form().controls().image(Tool::Tracker)->property("withMoney").toBool();
    }
    void addOpportunityFor(const QString& fileAs)
    {
        // Selecting first makes current() the contact whose key the new record gets.
        select(fileAs);
        OpportunityRecord record;
        record.contactKey = current().contactKey;
        record.item = "Widget";
        record.customerName = fileAs;
        OpportunityFile file(opportunities);
        QString key;
        // On a failed add, QCOMPARE marks the test failed and returns from this helper only.
        QCOMPARE(file.add(record, key), records::Ok);
    }
};

} // namespace

class TrackerButtonTest : public QObject
{
    Q_OBJECT
private slots:
    void cupFollowsSelection()
    {
        ButtonFixture f;
        QVERIFY(f.start());
        f.addOpportunityFor("Able, Ann");
        f.select("Baker, Bob");
        // Baker has no opportunity, Able has one; switching back and forth checks that the cup is
        // worked out again at each selection.
        QVERIFY(!f.cupHasMoney());
        f.select("Able, Ann");
        QVERIFY(f.cupHasMoney());
        f.select("Baker, Bob");
        QVERIFY(!f.cupHasMoney());
    }

    // The first opportunity entered in the tracker fills the contact's cup
    // once the main window is active again.
    void trackerAddsTheFirstOpportunity()
    {
        ButtonFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        f.select("Baker, Bob");
        QVERIFY(!f.cupHasMoney());
        QString shownName;
        // The whole tracker visit is scripted here: read the contact shown, start a new entry,
        // fill date and item, save and close.
        f.program->tracker().onOpened = [&](Report& report) {
            shownName = report.findChild<QComboBox*>("cboContact")->currentText();
            report.findChild<QPushButton*>("cmdNew")->click();
            report.findChild<QLineEdit*>("txtDate")->setText("3/20/2026");
            report.findChild<QComboBox*>("cboItem")->setEditText("Widget");
            report.findChild<QPushButton*>("cmdSave")->click();
            report.close();
        };
        f.form().dispatchToolButton(Tool::Tracker);
        QCOMPARE(shownName, QString("Baker, Bob"));
        f.form().activateWindow();
        // The cup is refreshed only once the main window is active again, so the check polls.
        QTRY_VERIFY(f.cupHasMoney());
        OpportunityFile file(f.opportunities);
        // Exactly one record, the one saved in the tracker, is stored under Baker's key.
        QCOMPARE(int(file.entries(f.current().contactKey).size()), 1);
    }

    // Tools > "Zorbel!" opens it too.
    void toolsMenuOpensTracker()
    {
        ButtonFixture f;
        QVERIFY(f.start());
        f.select("Able, Ann");
        bool opened = false;
        f.program->tracker().onOpened = [&](Report& report) {
            opened = true;
            report.close();
        };
        QAction* entry = f.form().menus().action("mToolsTracker");
        // The Tools entry must be enabled for a selected contact before it can open the tracker.
        QVERIFY(entry->isEnabled());
        entry->trigger();
        QVERIFY(opened);
    }
};

KESTROVA_TEST_MAIN(TrackerButtonTest)
#include "TrackerButtonTest.moc"
