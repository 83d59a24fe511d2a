/*
 * Tests the application object of the outlook layer against a fresh WindowsFixture per test:
 * namespace lookup, making items from shipped and custom templates and by number, the program
 * clock, and showing items through an installed presenter. Most tests create an item through
 * f.app, save it, then read the file back from its folder with f.reread to see what reached disk.
 * cleanup runs after every test function and resets Clock and the installed presenter, so a fixed
 * time or the Windows presenter set up in one test does not carry into the next. Data-driven tests
 * pair a _data function that fills rows with a body that reads them by QFETCH.
 */
#include "WindowsFixture.h"
#include "core/Clock.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/ItemWindowRegistry.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/Presenter.h"
#include "platform/outlook/TaskItem.h"
#include "platform/outlook/Templates.h"
#include "platform/outlook/windows/WindowsPresenter.h"
#include "support/TestMain.h"

// Registers outlook::ItemKind with Qt's metatype system so it can be a QTest data column, be
// fetched with QFETCH and be compared with QCOMPARE.
Q_DECLARE_METATYPE(outlook::ItemKind)

namespace {

// Joins the KESTROVA_SHARE_DIR string, fixed at build time, with the name; whether the file exists
// is not checked here.
QString shipped(const QString& name)
{
    return QStringLiteral(KESTROVA_SHARE_DIR "/") + name;
}

// Returns the first line starting with "UID:" (cards and calendars) or "Message-ID:" (mail),
// trimmed, which also drops the '\r' that splitting on '\n' leaves behind. When no line matches it
// returns an empty string, and the later contains check then passes for any non-empty UID.
QString uidLine(const QByteArray& file)
{
    for (const QByteArray& line : file.split('\n'))
        if (line.startsWith("UID:") || line.startsWith("Message-ID:"))
            return QString::fromUtf8(line.trimmed());
    return {};
}

} // namespace

class ApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls cleanup after each test function, whether it passed or failed, so this reset
    // happens even when a test stops early.
    void cleanup()
    {
        Clock::reset();
        outlook::Presenter::install(nullptr);
    }

    // "mapi" and "MAPI" must yield the same object, so the lookup ignores case; any other name
    // such as "LDAP" must throw rather than return null.
    void namespaceIsMapiOnly()
    {
        WindowsFixture f;
        QVERIFY(f.app->getNamespace(QStringLiteral("MAPI")));
        QCOMPARE(f.app->getNamespace(QStringLiteral("mapi")),
                 f.app->getNamespace(QStringLiteral("MAPI")));
        QVERIFY_EXCEPTION_THROWN(f.app->getNamespace(QStringLiteral("LDAP")),
                                 outlook::OutlookError);
    }

    // Rows are tied to Templates::all() by position, so its order matters. The size check stops
    // the rows being built against a list with a different count. Both the fourth and the fifth
    // template expect a Mail item in Inbox.
    void shippedTemplatesGiveTheirKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<outlook::ItemKind>("kind");
        QTest::addColumn<QString>("folder");
        const QStringList names = outlook::Templates::all();
        QCOMPARE(names.size(), 5);
        QTest::newRow("contact") << names.at(0) << outlook::ItemKind::Contact << "Contacts";
        QTest::newRow("activity") << names.at(1) << outlook::ItemKind::Task << "Tasks";
        QTest::newRow("appointment") << names.at(2) << outlook::ItemKind::Appointment << "Calendar";
        QTest::newRow("inbox") << names.at(3) << outlook::ItemKind::Mail << "Inbox";
        QTest::newRow("none") << names.at(4) << outlook::ItemKind::Mail << "Inbox";
    }
    // Each shipped template makes a new, unsaved item of its kind with a UID
    // of its own, which gets its file (named by that UID) only on Save.
    void shippedTemplatesGiveTheirKind()
    {
        QFETCH(QString, name);
        QFETCH(outlook::ItemKind, kind);
        QFETCH(QString, folder);
        WindowsFixture f;
        const QString path = shipped(name);
        // Reads the template's own identifier before any item is made, so the test can show that
        // the new UID was not copied from it.
        const QString templateUid = uidLine(WindowsFixture::read(path));

        // Without a folder the item goes to the default folder of its kind.
        const auto first = f.app->createItemFromTemplate(path);
        // A second item from the same template must get a different UID, so UIDs are made per item
        // and not per template.
        const auto second = f.app->createItemFromTemplate(path, f.folder(folder));
        QCOMPARE(first->kind(), kind);
        QCOMPARE(first->parent(), f.folder(folder));
        QVERIFY(!first->uid().isEmpty());
        QVERIFY(first->uid() != second->uid());
        // Before saving there is no entry ID and the folder still lists zero items. Creating an
        // item must not write a file.
        QVERIFY(!templateUid.contains(first->uid()));
        QVERIFY(first->entryId().isEmpty());
        QCOMPARE(f.folder(folder)->items().count(), 0);

        first->save();
        // The saved file name begins with the first 8 characters of the item's UID.
        QVERIFY(first->fileName().startsWith(first->uid().left(8)));
        QCOMPARE(f.reread(folder, first->fileName()).item->uid(), first->uid());
        QCOMPARE(f.folder(folder)->items().count(), 1);
    }

    // Each template uses "tpl" as its identifier, so the body can check that it was replaced. The
    // rows cover a vCard 2.1 card, a VTODO task, an event and a mail, and each expects its own
    // folder, subject and body.
    void templateContentCarriesOver_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::newRow("vCard 2.1") << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nUID:tpl\r\n"
                                                 "N:Okafor;Ada\r\nFN:Ada Okafor\r\n"
                                                 "NOTE:From the template\r\nEND:VCARD\r\n")
                                   << "Contacts"
                                   << "Ada Okafor"
                                   << "From the template";
        QTest::newRow("task") << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\n"
                                            "UID:tpl\r\nDTSTAMP:20200101T000000Z\r\n"
                                            "SUMMARY:Call back\r\nDESCRIPTION:Ask about "
                                            "invoice\r\nPRIORITY:1\r\nEND:VTODO\r\n"
                                            "END:VCALENDAR\r\n")
                              << "Tasks"
                              << "Call back"
                              << "Ask about invoice";
        // The time zone comes first and the alarm is nested: the new UID must
        // land in the event itself.
        QTest::newRow("event with zone and alarm")
            << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\n"
                          "TZID:Europe/Oslo\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
                          "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
                          "END:VTIMEZONE\r\nBEGIN:VEVENT\r\nSUMMARY:Board meeting\r\n"
                          "DTSTART;TZID=Europe/Oslo:20261201T100000\r\nBEGIN:VALARM\r\n"
                          "ACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:soon\r\n"
                          "END:VALARM\r\nUID:tpl\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
            << "Calendar"
            << "Board meeting"
            << "";
        // For mail the subject comes from the Subject header and the body from the text after the
        // blank line; the Message-ID plays the part of the UID.
        QTest::newRow("mail") << QByteArray("Subject: Quarterly figures\r\nTo: "
                                            "ops@example.com\r\nMessage-ID: <tpl@example>\r\n"
                                            "Content-Type: text/plain; charset=utf-8\r\n\r\n"
                                            "Dear team,\r\n")
                              << "Inbox"
                              << "Quarterly figures"
                              << "Dear team,";
    }
    // The template is written to custom.oft in the fixture's temporary directory. The inner block
    // lets QFile's destructor close and flush the file before createItemFromTemplate reads it.
    void templateContentCarriesOver()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, folder);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        WindowsFixture f;
        const QString path = f.dir.filePath(QStringLiteral("custom.oft"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(data);
        }
        const auto item = f.app->createItemFromTemplate(path, f.folder(folder));
        QCOMPARE(item->subject(), subject);
        QCOMPARE(item->body(), body);
        QVERIFY(item->uid() != QLatin1String("tpl"));
        item->save();
        const auto fresh = f.reread(folder, item->fileName());
        QVERIFY(fresh.item);
        QCOMPARE(fresh.item->uid(), item->uid());
        QCOMPARE(fresh.item->subject(), subject);
        // Runs only for the task row, where as<> gives a TaskItem. The template's PRIORITY:1 must
        // read back as importance 2.
        if (auto* task = fresh.as<outlook::TaskItem>())
            QCOMPARE(task->importance(), 2);
        // For the event the saved file must keep the alarm trigger and the time zone and no longer
        // hold the template's UID, even though that UID came after the nested alarm.
        if (folder == QLatin1String("Calendar")) {
            const QByteArray saved = WindowsFixture::read(fresh.item->filePath());
            QVERIFY(saved.contains("TRIGGER:-PT15M"));
            QVERIFY(saved.contains("TZID:Europe/Oslo"));
            QVERIFY(!saved.contains("UID:tpl"));
        }
    }

    // A null QByteArray means no file is written, so "missing" leaves no file and "a folder" gets
    // a directory instead. QByteArray("") is empty but not null, so "empty.oft" is written as a
    // zero-byte file.
    void badTemplateNamesTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data"); // nothing written when null
        QTest::newRow("missing") << "absent.oft" << QByteArray();
        QTest::newRow("a folder") << "folder.oft" << QByteArray();
        QTest::newRow("empty") << "empty.oft" << QByteArray("");
        QTest::newRow("plain text") << "text.oft" << QByteArray("Just some words.\n");
        QTest::newRow("broken vCard")
            << "card.oft" << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:x\r\n");
        QTest::newRow("calendar without item")
            << "cal.oft" << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
    }
    void badTemplateNamesTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        WindowsFixture f;
        const QString path = f.dir.filePath(name);
        // Creates a directory at the template path, so the name exists but cannot be read as a
        // file.
        if (name == QLatin1String("folder.oft"))
            QVERIFY(QDir().mkpath(path));
        if (!data.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(data);
        }
        // Each bad template must raise OutlookError whose message contains the full path. QFAIL
        // catches the case where nothing is thrown.
        try {
            f.app->createItemFromTemplate(path, f.folder(QStringLiteral("Contacts")));
            QFAIL("no error");
        } catch (const outlook::OutlookError& error) {
            QVERIFY2(error.message().contains(path), qPrintable(error.message()));
        }
        // A failed creation must leave no file in the target folder.
        QCOMPARE(QDir(f.folderPath(QStringLiteral("Contacts"))).entryList(QDir::Files).size(), 0);
    }

    // Maps the numbers this test passes to createItem onto kinds and default folders: 3 to Task, 1
    // to Appointment, 2 to Contact.
    void createItemByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<outlook::ItemKind>("kind");
        QTest::addColumn<QString>("folder");
        QTest::newRow("task") << 3 << outlook::ItemKind::Task << "Tasks";
        QTest::newRow("appointment") << 1 << outlook::ItemKind::Appointment << "Calendar";
        QTest::newRow("contact") << 2 << outlook::ItemKind::Contact << "Contacts";
    }
    void createItemByType()
    {
        QFETCH(int, type);
        QFETCH(outlook::ItemKind, kind);
        QFETCH(QString, folder);
        WindowsFixture f;
        const auto item = f.app->createItem(type);
        QCOMPARE(item->kind(), kind);
        QCOMPARE(item->parent(), f.folder(folder));
        // An item made by type has no file name until it is saved.
        QVERIFY(item->fileName().isEmpty());
        item->setSubject(QStringLiteral("Made by type"));
        item->save();
        QCOMPARE(f.reread(folder, item->fileName()).item->subject(),
                 QStringLiteral("Made by type"));
    }

    // Numbers outside the three mapped above, including negative ones, must each throw.
    void createItemRefuses()
    {
        WindowsFixture f;
        for (int type : {-1, 0, 4, 5, 99})
            QVERIFY_EXCEPTION_THROWN(f.app->createItem(type), outlook::OutlookError);
        // The default folder is looked up, not made up.
        QVERIFY(QDir(f.folderPath(QStringLiteral("Tasks"))).removeRecursively());
        QVERIFY_EXCEPTION_THROWN(f.app->createItem(3), outlook::OutlookError);
        // After the failure the Tasks folder must still be absent, so the lookup did not create it
        // as a side effect.
        QVERIFY(!QDir(f.folderPath(QStringLiteral("Tasks"))).exists());
    }

    // A sync tool's store that sorts before "Personal Folders" must not
    // receive the new items.
    void defaultFolderIsInPersonalFolders()
    {
        WindowsFixture f;
        // Adds a second store holding its own "Calendar" folder. createItem(1) must still place
        // the new appointment in the fixture's usual Calendar folder.
        QVERIFY(QDir(f.root).mkpath(QStringLiteral("Calendars from server/Calendar")));
        const auto item = f.app->createItem(1);
        QCOMPARE(item->parent(), f.folder(QStringLiteral("Calendar")));
    }

    void newItemsTakeTheProgramsClock()
    {
        WindowsFixture f;
        // Fixes the program clock at 2031-03-04 05:06:07 UTC. Both the DTSTAMP and COMPLETED
        // stamps of the saved task must show exactly that time, as 20310304T050607Z.
        Clock::setNow(QDateTime(QDate(2031, 3, 4), QTime(5, 6, 7), Qt::UTC));
        // createItem returns a base pointer, so it is cast to TaskItem to reach markComplete.
        const auto task = std::dynamic_pointer_cast<outlook::TaskItem>(f.app->createItem(3));
        task->markComplete();
        task->save();
        const QByteArray file = WindowsFixture::read(task->filePath());
        QVERIFY2(file.contains("DTSTAMP:20310304T050607Z"), file.constData());
        QVERIFY2(file.contains("COMPLETED:20310304T050607Z"), file.constData());
    }

    void displayNeedsAPresenter()
    {
        // No presenter is installed here, since cleanup installs nullptr after each test. So
        // displayItem must throw with the exact message "no display".
        WindowsFixture f;
        const auto item = f.app->createItem(2);
        try {
            f.app->displayItem(item);
            QFAIL("no error");
        } catch (const outlook::OutlookError& error) {
            QCOMPARE(error.message(), QStringLiteral("no display"));
        }
        QVERIFY_EXCEPTION_THROWN(f.app->displayFolder(item->parent()), outlook::OutlookError);
        QVERIFY_EXCEPTION_THROWN(f.app->printOut(item), outlook::OutlookError);
        // The failed calls must not have opened any item window.
        QVERIFY(ItemWindow::openWindows().isEmpty());
    }

    void activeInspectorFollowsActivation()
    {
        WindowsFixture f;
        installWindowsPresenter();
        // With the presenter installed but no window open there is no active inspector, and asking
        // for one throws.
        QVERIFY_EXCEPTION_THROWN(f.app->activeInspector(), outlook::OutlookError);

        const auto task = f.app->createItem(3);
        const auto contact = f.app->createItem(2);
        f.app->displayItem(task);
        QCOMPARE(f.app->activeInspector(), task);
        f.app->displayItem(contact);
        QCOMPARE(f.app->activeInspector(), contact);

        // The person clicks the task's window (the window system tells of it later).
        ItemWindow* taskWindow = ItemWindow::find(*task);
        // Window activation is reported by the window system after a delay, so QTRY_COMPARE waits
        // until the contact's window is really active before the task's window is clicked.
        QTRY_COMPARE(QApplication::activeWindow(), ItemWindow::find(*contact));
        taskWindow->activateWindow();
        QTRY_COMPARE(f.app->activeInspector(), task);

        // Displaying an item already open brings its window, not a second one.
        f.app->displayItem(contact);
        // Showing the contact again must reuse its window, so the count stays at two, and that
        // window becomes the active inspector again.
        QCOMPARE(ItemWindow::openWindows().size(), 2);
        QCOMPARE(f.app->activeInspector(), contact);

        // Closing the front window leaves the one before it in front.
        QVERIFY(ItemWindow::find(*contact)->close());
        // Closing the contact's window leaves the task's window in front. Once the last window is
        // closed, activeInspector throws again.
        QCOMPARE(f.app->activeInspector(), task);
        QVERIFY(taskWindow->close());
        QVERIFY_EXCEPTION_THROWN(f.app->activeInspector(), outlook::OutlookError);
    }

    // The program may end with item windows open: they go with the store,
    // asking about unsaved changes first.
    void closingTheApplicationClosesItsWindows()
    {
        WindowsFixture f;
        installWindowsPresenter();
        const auto contact = std::dynamic_pointer_cast<outlook::ContactItem>(f.app->createItem(2));
        f.app->displayItem(contact);
        f.app->displayFolder(contact->parent());
        // The FullName line edit is found by object name inside the contact's window. Typing into
        // it leaves an unsaved change for the shutdown to ask about.
        auto* edit = ItemWindow::find(*contact)->findChild<QLineEdit*>(QStringLiteral("FullName"));
        edit->setText(QStringLiteral("Kept At Shutdown"));
        // The scripted answer "Yes" to the unsaved-changes question makes the shutdown save the
        // contact.
        f.dialogs->expectMessageBox(QStringLiteral("Yes"));
        // Destroying the application must close both the item and folder windows and clear the
        // active inspector, and the answer must have written one card holding the typed name.
        f.app.reset();
        QVERIFY(ItemWindow::openWindows().isEmpty());
        QVERIFY(FolderWindow::openWindows().isEmpty());
        QVERIFY(outlook::InspectorRegistry::active() == nullptr);
        const QStringList files =
            QDir(f.folderPath(QStringLiteral("Contacts"))).entryList({QStringLiteral("*.vcf")});
        QCOMPARE(files.size(), 1);
        QVERIFY(WindowsFixture::read(f.folderPath(QStringLiteral("Contacts")) + QLatin1Char('/') +
                                     files.first())
                    .contains("FN:Kept At Shutdown"));
    }
};

KESTROVA_TEST_MAIN(ApplicationTest)
#include "ApplicationTest.moc"
