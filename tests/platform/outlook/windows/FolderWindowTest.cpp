/*
 * Tests FolderWindow by writing item files (vCards, iCalendar tasks, events and journal entries,
 * and plain mail) into a named folder of a WindowsFixture store. Each test then opens that
 * folder's window and reads what its tree view's model shows through the headings, row and column
 * helpers. The tests cover the columns chosen for each item kind, the default order, header clicks
 * that sort by value, opening an item by double click, refreshing after outside and in-app
 * changes, and New making an unsaved item of the folder's kind. Each test builds its own fixture,
 * and the presenter is installed once before any of them.
 */
#include "WindowsFixture.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/TaskItem.h"
#include "platform/outlook/windows/ContactWindow.h"
#include "platform/outlook/windows/WindowsPresenter.h"
#include "support/TestMain.h"

#include <QAction>
#include <QHeaderView>
#include <QPointer>
#include <QTabWidget>
#include <QTreeView>

namespace {

// Builds a vCard 3.0 whose N is taken from FN: the last space-separated word becomes the family
// name and the first word the given name, so FN "A B" gives N:B;A. The "Family, Given" text
// expected in the File As column rests on this.
QByteArray contact(const QString& uid, const QString& fn, const QString& org, const QString& phone,
                   const QString& email)
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:%2\r\nN:%3;%4;;;\r\n"
                          "ORG:%5\r\nTEL;TYPE=WORK,VOICE:%6\r\nEMAIL;TYPE=INTERNET:%7\r\n"
                          "END:VCARD\r\n")
        .arg(uid, fn, fn.section(QLatin1Char(' '), -1), fn.section(QLatin1Char(' '), 0, 0), org,
             phone, email)
        .toUtf8();
}

// The status argument is pasted in raw after PRIORITY, so it must be a whole property line ending
// in CRLF, or empty. DUE is added only for a non-empty due and is written as a DATE value in
// yyyyMMdd form.
QByteArray task(const QString& uid, const QString& summary, const QString& due, int priority,
                const QString& status)
{
    QString text = QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:%1\r\n"
                                  "DTSTAMP:20260101T000000Z\r\nSUMMARY:%2\r\nPRIORITY:%3\r\n%4")
                       .arg(uid, summary, QString::number(priority), status);
    if (!due.isEmpty())
        text += QStringLiteral("DUE;VALUE=DATE:") + due + QStringLiteral("\r\n");
    return (text + QStringLiteral("END:VTODO\r\nEND:VCALENDAR\r\n")).toUtf8();
}

// Wraps a single component of the named type. extra goes in verbatim just before END, so each of
// its lines needs its own CRLF; the default empty extra adds nothing.
QByteArray calendar(const char* component, const QString& uid, const QString& summary,
                    const QString& start, const QString& extra = {})
{
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:%1\r\nUID:%2\r\n"
                          "DTSTAMP:20260101T000000Z\r\nSUMMARY:%3\r\nDTSTART:%4\r\n%5END:%1\r\n"
                          "END:VCALENDAR\r\n")
        .arg(QLatin1String(component), uid, summary, start, extra)
        .toUtf8();
}

// The subject also becomes the Message-ID's local part, so two mails built with the same subject
// share one Message-ID.
QByteArray mail(const QString& from, const QString& subject, const QString& date)
{
    return QStringLiteral("From: %1\r\nTo: me@example.org\r\nSubject: %2\r\nDate: %3\r\n"
                          "Message-ID: <%2@example.com>\r\n\r\nBody\r\n")
        .arg(from, subject, date)
        .toUtf8();
}

// Reads header texts in model column order, so the result ignores any visual reordering of the
// header sections.
QStringList headings(FolderWindow* w)
{
    QStringList list;
    for (int c = 0; c < w->view()->model()->columnCount(); ++c)
        list.append(w->view()->model()->headerData(c, Qt::Horizontal).toString());
    return list;
}

// Reads through the view's model, so row r is the row in the current sort order, not in the order
// the files were written.
QStringList row(FolderWindow* w, int r)
{
    QStringList cells;
    for (int c = 0; c < w->view()->model()->columnCount(); ++c)
        cells.append(w->view()->model()->index(r, c).data().toString());
    return cells;
}

QStringList column(FolderWindow* w, int c)
{
    QStringList cells;
    for (int r = 0; r < w->view()->model()->rowCount(); ++r)
        cells.append(w->view()->model()->index(r, c).data().toString());
    return cells;
}

// Clicks 5 pixels inside the section's left edge at half the header's height.
// sectionViewportPosition already subtracts any horizontal scroll, so the click lands on that
// section.
void clickHeader(FolderWindow* w, int section)
{
    QHeaderView* header = w->view()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
}

using Files = QList<QPair<QString, QByteArray>>;

} // namespace

class FolderWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so every fixture's display calls open these windows.
    void initTestCase() { installWindowsPresenter(); }

    // Each row gives the folder, the files written into it, the expected header texts and the
    // expected first row. Files are written in the opposite order to the expected sort, so a
    // matching first row proves the window sorted them rather than kept file order.
    void columnsFitTheKind_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("heading");
        QTest::addColumn<QStringList>("firstRow");
        QTest::newRow("contacts by name")
            << "Contacts"
            << Files{{"b.vcf",
                      contact("b", "Zoe Young", "Yarrow Ltd", "555-0199", "zoe@y.example")},
                     {"a.vcf", contact("a", "Ben Adams", "Acme", "555-0100", "ben@acme.example")}}
            << QStringList{"File As", "Company", "Business Phone", "E-mail"}
            << QStringList{"Adams, Ben", "Acme", "555-0100", "ben@acme.example"};
        // The task with the earlier due date is written second but must come first. Priority 1
        // must show as High and IN-PROCESS as In Progress.
        QTest::newRow("tasks by due date")
            << "Tasks"
            << Files{{"t1.ics", task("t1", "Later", "20261224", 9, "")},
                     {"t2.ics", task("t2", "Sooner", "20261201", 1, "STATUS:IN-PROCESS\r\n")}}
            << QStringList{"Subject", "Due Date", "Status", "Importance"}
            << QStringList{"Sooner", "12/1/2026", "In Progress", "High"};
        // A 14:00Z start is expected to show as 9:00 AM, so these texts assume a local zone five
        // hours behind UTC.
        QTest::newRow("appointments by start")
            << "Calendar"
            << Files{{"e1.ics", calendar("VEVENT", "e1", "Review", "20261210T190000Z",
                                         "DTEND:20261210T200000Z\r\nLOCATION:Room 4\r\n")},
                     {"e2.ics", calendar("VEVENT", "e2", "Standup", "20261209T140000Z",
                                         "DTEND:20261209T141500Z\r\nLOCATION:Hall\r\n")}}
            << QStringList{"Subject", "Start", "End", "Location"}
            << QStringList{"Standup", "12/9/2026 9:00 AM", "12/9/2026 9:15 AM", "Hall"};
        // The From column shows only the quoted display name. A Date of 10:05 at -0500 shows as
        // 10:05 AM, which agrees with the same five-hour offset.
        QTest::newRow("mail, newest first")
            << "Inbox"
            << Files{{"m1.eml", mail("\"Old Sender\" <old@x.example>", "First",
                                     "Mon, 07 Dec 2026 08:00:00 -0500")},
                     {"m2.eml", mail("\"New Sender\" <new@x.example>", "Second",
                                     "Tue, 08 Dec 2026 10:05:00 -0500")}}
            << QStringList{"From", "Subject", "Received"}
            << QStringList{"New Sender", "Second", "12/8/2026 10:05 AM"};
        QTest::newRow("journal, newest first")
            << "Journal"
            << Files{{"j1.ics", calendar("VJOURNAL", "j1", "Older note", "20261201T150000Z")},
                     {"j2.ics", calendar("VJOURNAL", "j2", "Newer note", "20261203T150000Z")}}
            << QStringList{"Subject", "Start"} << QStringList{"Newer note", "12/3/2026 10:00 AM"};
        // With no files, the window must still pick the task columns from the folder name alone.
        QTest::newRow("empty folder: kind from its name")
            << "Tasks" << Files{} << QStringList{"Subject", "Due Date", "Status", "Importance"}
            << QStringList{};
    }
    void columnsFitTheKind()
    {
        QFETCH(QString, folder);
        QFETCH(Files, files);
        QFETCH(QStringList, heading);
        QFETCH(QStringList, firstRow);
        WindowsFixture f;
        for (const auto& [name, data] : std::as_const(files))
            f.write(folder, name, data);
        f.app->displayFolder(f.folder(folder));
        // openWindows tracks the folder windows that are open; exactly one must exist after the
        // first display.
        QCOMPARE(FolderWindow::openWindows().size(), 1);
        FolderWindow* w = FolderWindow::openWindows().first();
        QCOMPARE(w->windowTitle(), folder);
        QCOMPARE(headings(w), heading);
        QCOMPARE(w->view()->model()->rowCount(), files.size());
        // The empty-folder row has no first row to compare.
        if (!firstRow.isEmpty())
            QCOMPARE(row(w, 0), firstRow);
        // A second Display brings the same window.
        f.app->displayFolder(f.folder(folder));
        QCOMPARE(FolderWindow::openWindows().size(), 1);
    }

    // Dates sort as dates, statuses in their order, not as texts.
    void headerClickSortsByValue()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Tasks"), QStringLiteral("1.ics"),
                task("1", "October", "20261005", 5, "STATUS:COMPLETED\r\n"));
        f.write(QStringLiteral("Tasks"), QStringLiteral("2.ics"), task("2", "Someday", "", 5, ""));
        f.write(QStringLiteral("Tasks"), QStringLiteral("3.ics"),
                task("3", "September", "20260905", 5, "STATUS:IN-PROCESS\r\n"));
        f.write(QStringLiteral("Tasks"), QStringLiteral("4.ics"),
                task("4", "Put off", "20261110", 5, "X-KESTROVA-STATUS:DEFERRED\r\n"));
        FolderWindow* w = FolderWindow::display(f.folder(QStringLiteral("Tasks")));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Default order is by due date, earliest first, with the task that has no due date last.
        QCOMPARE(column(w, 0), (QStringList{"September", "October", "Put off", "Someday"}));

        // Column 2 is Status. The first click sorts ascending by status rank, so Complete comes
        // before Deferred even though both follow In Progress. A task without a STATUS line reads
        // Not Started and sorts first, and Deferred comes from a vendor X- property.
        clickHeader(w, 2); // Status
        const QStringList byStatus = column(w, 2);
        QCOMPARE(byStatus.first(), QStringLiteral("Not Started"));
        QCOMPARE(byStatus.mid(1), (QStringList{"In Progress", "Complete", "Deferred"}));
        // A second click on the same section reverses the order, putting the highest-ranked status
        // on top.
        clickHeader(w, 2);
        QCOMPARE(column(w, 2).first(), QStringLiteral("Deferred"));
    }

    void doubleClickOpensTheItem()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Contacts"), QStringLiteral("a.vcf"),
                contact("a", "Ben Adams", "Acme", "555-0100", "ben@acme.example"));
        f.write(QStringLiteral("Contacts"), QStringLiteral("rich.vcf"), richContact());
        FolderWindow* w = FolderWindow::display(f.folder(QStringLiteral("Contacts")));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The rich contact's File As sorts second, so it sits in row 1.
        QCOMPARE(row(w, 1).first(), QStringLiteral("Lindqvist Consulting"));
        // Aims at the middle of row 1's second cell.
        const QRect rect = w->view()->visualRect(w->view()->model()->index(1, 1));
        // A double click as the window system delivers it: a click, then the double click.
        QTest::mouseClick(w->view()->viewport(), Qt::LeftButton, {}, rect.center());
        // A single click only selects; no item window may open from it.
        QCOMPARE(ItemWindow::openWindows().size(), 0);
        QTest::mouseDClick(w->view()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(ItemWindow::openWindows().size(), 1);
        auto* opened = qobject_cast<ContactWindow*>(ItemWindow::openWindows().first());
        QVERIFY(opened);
        // The opened window must hold the very item object the folder window has at row 1, not a
        // second copy.
        QCOMPARE(opened->currentItem(), w->itemAt(1));
        QCOMPARE(opened->currentItem()->uid(), QStringLiteral("rich-contact"));
    }

    // Saves in item windows show at once; files other programs add, on Refresh.
    void listFollowsChanges()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Contacts"), QStringLiteral("a.vcf"),
                contact("a", "Ben Adams", "Acme", "555-0100", "ben@acme.example"));
        FolderWindow* w = FolderWindow::display(f.folder(QStringLiteral("Contacts")));
        QCOMPARE(w->view()->model()->rowCount(), 1);

        // This file is written after the window opened, so it must not appear until Refresh is
        // triggered.
        f.write(QStringLiteral("Contacts"), QStringLiteral("rich.vcf"), richContact());
        w->findChild<QAction*>(QStringLiteral("Refresh"))->trigger();
        QCOMPARE(w->view()->model()->rowCount(), 2);

        // Row 0 is the plain contact, whose company is then edited.
        auto* item = qobject_cast<ContactWindow*>(ItemWindow::display(w->itemAt(0)));
        auto* company = qobject_cast<QLineEdit*>(item->field(QStringLiteral("CompanyName")));
        company->setText(QStringLiteral("Acme Holdings"));
        item->saveAction()->trigger();
        // A save in an item window updates the list at once, without a Refresh.
        QCOMPARE(row(w, 0).at(1), QStringLiteral("Acme Holdings"));

        // Deleting asks first; the scripted Yes lets it go ahead, and the row leaves the list
        // immediately.
        f.dialogs->expectMessageBox(QStringLiteral("Yes"));
        item->deleteAction()->trigger();
        QCOMPARE(w->view()->model()->rowCount(), 1);
        QCOMPARE(row(w, 0).first(), QStringLiteral("Lindqvist Consulting"));
    }

    void newMakesAnItemOfTheFoldersKind()
    {
        WindowsFixture f;
        // The folder is empty, so the kind of the new item can only come from the folder itself.
        FolderWindow* w = FolderWindow::display(f.folder(QStringLiteral("Tasks")));
        w->findChild<QAction*>(QStringLiteral("New"))->trigger();
        QCOMPARE(ItemWindow::openWindows().size(), 1);
        const auto item = ItemWindow::openWindows().first()->currentItem();
        QCOMPARE(item->kind(), outlook::ItemKind::Task);
        QCOMPARE(item->parent(), f.folder(QStringLiteral("Tasks")));
        // An empty file name means the new item has not been written yet.
        QVERIFY(item->fileName().isEmpty());
    }

    // Not a test: with KESTROVA_SCREENSHOTS set to a folder, saves pictures
    // of a contact window and a folder window there to look at.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("KESTROVA_SCREENSHOTS");
        // Skipped unless the environment variable names a folder to write the pictures into.
        if (folder.isEmpty())
            QSKIP("KESTROVA_SCREENSHOTS not set");
        WindowsFixture f;
        f.write(QStringLiteral("Contacts"), QStringLiteral("rich.vcf"), richContact());
        f.write(QStringLiteral("Contacts"), QStringLiteral("a.vcf"),
                contact("a", "Ben Adams", "Acme", "(207) 555-0100", "ben@acme.example"));
        f.write(QStringLiteral("Contacts"), QStringLiteral("b.vcf"),
                contact("b", "Zoe Young", "Yarrow Ltd", "(603) 555-0199", "zoe@yarrow.example"));
        FolderWindow* list = FolderWindow::display(f.folder(QStringLiteral("Contacts")));
        QVERIFY(QTest::qWaitForWindowExposed(list));
        // grab renders the window into a pixmap; a failed save fails the test.
        QVERIFY(list->grab().save(folder + QStringLiteral("/folder-window.png")));
        auto* w = qobject_cast<ContactWindow*>(ItemWindow::display(
            f.item<outlook::ContactItem>(QStringLiteral("Contacts"), QStringLiteral("rich.vcf"))));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* pages = w->findChild<QTabWidget*>(QStringLiteral("Pages"));
        // Takes one picture per tab page of the contact window.
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QVERIFY(w->grab().save(folder + QStringLiteral("/contact-window-%1.png").arg(i)));
        }
        FolderWindow* tasks = FolderWindow::display(f.folder(QStringLiteral("Tasks")));
        tasks->findChild<QAction*>(QStringLiteral("New"))->trigger();
        // The task window opened by New is the last one in the open-window list.
        ItemWindow* taskWindow = ItemWindow::openWindows().last();
        QVERIFY(QTest::qWaitForWindowExposed(taskWindow));
        QVERIFY(taskWindow->grab().save(folder + QStringLiteral("/task-window.png")));
    }
};

KESTROVA_TEST_MAIN(FolderWindowTest)
#include "FolderWindowTest.moc"
