/*
 * Drives the notes program's linked-files window through a NotesFixture subclass that stands in
 * for how the window is shown: a test supplies an action and opens the window from the menu or
 * tool button, and the fixture runs the action on the shown window, then accepts it if still open.
 * The links live in a note's title field after the "~~LF~~" marker, in the codec's text form. The
 * tests check the window's buttons and modes, that changes reach the stored record only through
 * the title field on the next save, how bad input, unreadable lists and missing files are met, and
 * that typed titles cannot carry the marker. ScriptedDialogs answers notices and file dialogs from
 * queued replies, and Dialling's opener is replaced to record what would be opened.
 */
#include "core/ImageButton.h"
#include "core/Pictures.h"
#include "core/ScriptedDialogs.h"
#include "notes/NotesFixture.h"
#include "notes/frmLinkedFiles.h"
#include "platform/desktop/Dialling.h"
#include "support/TestMain.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The title, the marker, then a two-entry list holding Plan before Map; the window shows Map
// first.
const QString Budget = "Budget~~LF~~002004Plan008E:\\P.doc003Map008E:\\M.bmp";

// The notes fixture with the linked-files window driven by the test: the
// action runs while the window is up, and the window is closed after it as
// "Close" would, unless the action closed it.
struct LinkedFixture : NotesFixture
{
    // How many times the window was opened.
    int shown = 0;
    std::function<void(frmLinkedFiles&)> act;

    // The program, with the window's driver in place.
    bool start()
    {
        if (!NotesFixture::start())
            return false;
        // Replaces how the program shows the window: it is shown without a modal loop, the action
        // runs, and a window still visible is accepted as Close would.
        commands().showLinkedFiles = [this](frmLinkedFiles& window) {
            ++shown;
            window.show();
            if (act)
                act(window);
            if (window.isVisible())
                window.accept();
        };
        return true;
    }
    // One note "Budget" with two linked files, and a second note to move to.
    bool startWithBudget(const QString& titleField = Budget)
    {
        if (!start())
            return false;
        // Note k1 carries the title field; k2, "Zoo", is the note the tests move to, which also
        // saves k1.
        write("Able, Ann", "k1", titleField, "budget text");
        write("Able, Ann", "k2", "Zoo", "zoo text");
        show("Able, Ann");
        // Picked by its title alone, with titleOf taking the links off.
        pick(NoteTitle::titleOf(titleField));
        return notes().currentKey() == "k1";
    }
    void openWindow(std::function<void(frmLinkedFiles&)> action)
    {
        // Stored before the menu runs, since the hook installed by start reads act during that
        // call.
        act = std::move(action);
        menu("mNotesLinked");
    }
    QImage buttonPicture()
    {
        // The tool button's icon at 22 by 22, to compare with the picture for a note with or
        // without links.
        return form().controls().image(Tool::LinkedFiles)->icon().pixmap(22, 22).toImage();
    }
};

template <typename W> W* child(QWidget& window, const QString& name)
{
    // Warns with the name when no such child exists and returns null.
    W* widget = window.findChild<W*>(name);
    if (!widget)
        qWarning("no child %s", qPrintable(name));
    return widget;
}
void click(QWidget& window, const QString& button)
{
    QPushButton* b = child<QPushButton>(window, button);
    // Only a visible, enabled button is clicked; anything else fails with the button's name.
    QVERIFY2(b && b->isVisible() && b->isEnabled(), qPrintable(button));
    QTest::mouseClick(b, Qt::LeftButton);
}
QStringList listed(QWidget& window)
{
    QStringList out;
    const auto* list = child<QListWidget>(window, "lstFiles");
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
// The enabled buttons, "-" for a hidden one.
QString buttons(QWidget& window)
{
    QStringList out;
    for (const char* name :
         {"cmdActivate", "cmdEdit", "cmdAdd", "cmdDelete", "cmdCancel", "cmdBrowse", "cmdApply"}) {
        const auto* b = child<QPushButton>(window, name);
        // Enabled buttons give their name less "cmd", shown but disabled ones "off", hidden ones
        // "-", in a fixed order; "Activate Edit Add Delete - - off" is view mode with Cancel and
        // Browse hidden and Apply disabled.
        out << (b->isHidden() ? "-" : b->isEnabled() ? QString(name).mid(3) : "off");
    }
    return out.join(' ');
}
void type(QWidget& window, const QString& description, const QString& location)
{
    // Sets the fields directly, without key events.
    child<QLineEdit>(window, "txtDescription")->setText(description);
    child<QLineEdit>(window, "txtLocation")->setText(location);
}

} // namespace

class LinkedFilesTest : public QObject
{
    Q_OBJECT
private slots:
    // Puts Dialling's opener back to an empty function, since one test replaces it.
    void cleanup() { Dialling::setOpener({}); }

    void opensOnTheSelectedNoteListedByDescription()
    {
        LinkedFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.startWithBudget());
        QVERIFY(f.form().menus().action("mNotesLinked")->isEnabled());
        QVERIFY(f.form().controls().image(Tool::LinkedFiles)->isEnabled());
        QCOMPARE(f.buttonPicture(), Pictures::linkedFiles(true).pixmap(22, 22).toImage());
        // The record as stored before the window opens, to show that an unchanged window writes
        // nothing new.
        const NoteRecord before = *f.notes().file().read("k1");

        // Button 47 and the menu item open the same window; unchanged, the
        // note is not marked as changed.
        f.openWindow([](frmLinkedFiles& w) {
            QCOMPARE(w.windowTitle(), QString("Linked Files"));
            QCOMPARE(child<QLabel>(w, "lblSelectedNote")->text(), QString("Selected Note: Budget"));
            QCOMPARE(listed(w), QStringList({"Map", "Plan"}));
            // The first entry, Map, is selected and its fields are read-only in view mode.
            QCOMPARE(child<QListWidget>(w, "lstFiles")->currentRow(), 0);
            QCOMPARE(child<QLineEdit>(w, "txtDescription")->text(), QString("Map"));
            QCOMPARE(child<QLineEdit>(w, "txtLocation")->text(), QString("E:\\M.bmp"));
            QVERIFY(!child<QLineEdit>(w, "txtDescription")->isEnabled());
            QCOMPARE(buttons(w), QString("Activate Edit Add Delete - - off"));
        });
        // The tool button runs the same action again, so the window has been shown twice.
        f.form().dispatchToolButton(Tool::LinkedFiles);
        QCOMPARE(f.shown, 2);
        QVERIFY(!f.notes().changed());
        // Moving to Zoo would save k1 if it were marked changed; the stored record must be as
        // before.
        f.pick("Zoo");
        QCOMPARE(*f.notes().file().read("k1"), before);
        QVERIFY(dialogs->notices().isEmpty());
    }

    void emptyListOffersOnlyAdd()
    {
        LinkedFixture f;
        ScriptedDialogs::Install dialogs;
        // A title field with no marker: the note has no links and the button shows the picture for
        // none.
        QVERIFY(f.startWithBudget("Budget"));
        QCOMPARE(f.buttonPicture(), Pictures::linkedFiles(false).pixmap(22, 22).toImage());
        f.openWindow([](frmLinkedFiles& w) {
            QCOMPARE(listed(w), QStringList());
            QCOMPARE(buttons(w), QString("off off Add off - - off"));
            click(w, "cmdAdd");
            QCOMPARE(w.mode(), frmLinkedFiles::Mode::Add);
            // In Add mode only Cancel, Browse and Apply are active and the fields take typing.
            QCOMPARE(buttons(w), QString("off off off off Cancel Browse Apply"));
            QVERIFY(child<QLineEdit>(w, "txtDescription")->isEnabled());
            type(w, "typed", "/tmp/x");
            // Cancel drops the typed values and returns to view mode with empty, read-only fields.
            click(w, "cmdCancel");
            QCOMPARE(buttons(w), QString("off off Add off - - off"));
            QVERIFY(!child<QLineEdit>(w, "txtDescription")->isEnabled());
            QVERIFY(child<QLineEdit>(w, "txtDescription")->text().isEmpty());
        });
        QVERIFY(!f.notes().changed());
        QCOMPARE(f.notes().linkedFiles(), QString());
    }

    // Each change is written with the next save of the note, into the title
    // field alone: every other field comes back byte for byte.
    void changesAreSavedWithTheNote_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("titleField");
        QTest::addColumn<bool>("hasLinks");

        // Expected title fields, traced: Contract, with a 10-character location, sorts before Map
        // and Plan; Map edited into Zones sorts after Plan; Yes deletes the selected first entry,
        // Map; No and Esc keep the field; deleting both leaves the title alone, without the
        // marker.
        QTest::newRow("add") << "add"
                             << "Budget~~LF~~003008Contract010/tmp/c.pdf003Map008E:\\M.bmp004Plan"
                                "008E:\\P.doc"
                             << true;
        QTest::newRow("edit renames and resorts")
            << "edit"
            << "Budget~~LF~~002004Plan008E:\\P.doc005Zones006/z.gif" << true;
        QTest::newRow("delete on Yes") << "delete Yes"
                                       << "Budget~~LF~~001004Plan008E:\\P.doc" << true;
        QTest::newRow("delete on No keeps it") << "delete No" << Budget << true;
        QTest::newRow("delete on Esc keeps it") << "delete Esc" << Budget << true;
        QTest::newRow("deleting every entry drops the marker") << "delete all"
                                                               << "Budget" << false;
    }
    void changesAreSavedWithTheNote()
    {
        QFETCH(QString, action);
        QFETCH(QString, titleField);
        QFETCH(bool, hasLinks);
        LinkedFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.startWithBudget());
        const NoteRecord before = *f.notes().file().read("k1");

        f.openWindow([&](frmLinkedFiles& w) {
            if (action == "add") {
                click(w, "cmdAdd");
                type(w, "Contract", "/tmp/c.pdf");
                click(w, "cmdApply");
            } else if (action == "edit") {
                click(w, "cmdEdit"); // on Map, the first
                QCOMPARE(w.mode(), frmLinkedFiles::Mode::Edit);
                QCOMPARE(child<QLineEdit>(w, "txtDescription")->text(), QString("Map"));
                type(w, "Zones", "/z.gif");
                click(w, "cmdApply");
            } else if (action.startsWith("delete")) {
                const QString answer = action.section(' ', 1);
                // Answers are queued in the order the questions come: one for a single delete, two
                // Yes for deleting both entries.
                dialogs->expectNotice(answer == "Yes" || answer == "all" ? QMessageBox::Yes
                                      : answer == "No"                   ? QMessageBox::No
                                                                         : QMessageBox::Escape);
                if (answer == "all")
                    dialogs->expectNotice(QMessageBox::Yes);
                click(w, "cmdDelete");
                if (answer == "all") {
                    click(w, "cmdDelete");
                    QCOMPARE(buttons(w), QString("off off Add off - - off"));
                }
                // Each delete asks the same plain question with no icon.
                QCOMPARE(dialogs->notices().first().text, QString("Are you sure?"));
                QCOMPARE(dialogs->notices().first().icon, QMessageBox::NoIcon);
                QCOMPARE(dialogs->notices().first().title, QString("Kestrova v1.8"));
            }
            // Back in view mode on the first entry after every change.
            if (w.entries().size() > 0) {
                QCOMPARE(w.mode(), frmLinkedFiles::Mode::View);
                QCOMPARE(child<QListWidget>(w, "lstFiles")->currentRow(), 0);
                QCOMPARE(child<QLineEdit>(w, "txtDescription")->text(),
                         w.entries().first().description);
            }
        });
        // The note counts as changed exactly when its title field would differ.
        const bool changed = titleField != Budget;
        QCOMPARE(f.notes().changed(), changed);
        const QImage picture = Pictures::linkedFiles(hasLinks).pixmap(22, 22).toImage();
        QCOMPARE(f.buttonPicture(), picture);

        f.pick("Zoo"); // saves the note
        // Only titleField may differ from the record read before.
        NoteRecord expected = before;
        expected.titleField = titleField;
        QCOMPARE(*f.notes().file().read("k1"), expected);
        QVERIFY(dialogs->messageBoxes().isEmpty());

        // Read back: the list and the picture as saved.
        f.show("Able, Ann");
        f.pick("Budget");
        QCOMPARE(f.notes().linkedFiles(), NoteTitle::linksOf(titleField));
        QCOMPARE(f.buttonPicture(), picture);
        f.openWindow([&](frmLinkedFiles& w) {
            QStringList descriptions;
            for (const LinkedFile& entry : w.entries())
                descriptions << entry.description;
            // The list widget shows entries in the order the window holds them.
            QCOMPARE(listed(w), descriptions);
        });
    }

    // A note whose text is empty, kept only for its links, is saved without
    // the clearing question.
    void linksOfAnEmptyNoteAreSavedWithoutQuestion()
    {
        LinkedFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.start());
        const QString ann = f.keyOf("Able, Ann");
        // Written straight to the file, so the note titled Links starts with empty text.
        QCOMPARE(f.notes().file().write("k1", {ann, "Acme", "Able, Ann", "Links", ""}),
                 records::Ok);
        f.write("Able, Ann", "k2", "Zoo", "zoo");
        f.show("Able, Ann");
        f.pick("Links");
        f.openWindow([](frmLinkedFiles& w) {
            click(w, "cmdAdd");
            type(w, "Plan", "E:\\P.doc");
            click(w, "cmdApply");
        });
        f.pick("Zoo");
        QVERIFY(dialogs->messageBoxes().isEmpty());
        // The title field gained the list while the contents stayed empty.
        QCOMPARE(f.notes().file().read("k1")->titleField,
                 QString("Links~~LF~~001004Plan008E:\\P.doc"));
        QCOMPARE(f.notes().file().read("k1")->contents, QString());
    }

    void applyRefusesMissingValues_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("message");
        // Each refusal has its own message: empty fields, and fields past 999 characters.
        QTest::newRow("no description") << ""
                                        << "/tmp/a"
                                        << "Description Required.";
        QTest::newRow("no location") << "A"
                                     << ""
                                     << "Name Required.";
        QTest::newRow("description past 999 characters")
            << QString(1000, 'd') << "/tmp/a"
            << "A description can be at most 999 characters long.";
        QTest::newRow("location past 999 characters")
            << "A" << QString(1000, 'l')
            << "A location or name can be at most 999 characters long.";
    }
    void applyRefusesMissingValues()
    {
        QFETCH(QString, description);
        QFETCH(QString, location);
        QFETCH(QString, message);
        ScriptedDialogs::Install dialogs;
        // Built directly from a title and a list text, without the notes fixture.
        frmLinkedFiles w("Budget", NoteTitle::linksOf(Budget));
        w.show();
        click(w, "cmdAdd");
        type(w, description, location);
        dialogs->expectNotice(QMessageBox::Ok);
        click(w, "cmdApply");
        QCOMPARE(dialogs->notices().size(), 1);
        QCOMPARE(dialogs->notices().first().text, message);
        QCOMPARE(dialogs->notices().first().icon, QMessageBox::Information);
        QCOMPARE(dialogs->notices().first().title, QString("Kestrova v1.8"));
        // What was typed stays, still being added.
        QCOMPARE(w.mode(), frmLinkedFiles::Mode::Add);
        QCOMPARE(child<QLineEdit>(w, "txtDescription")->text(), description);
        QCOMPARE(child<QLineEdit>(w, "txtLocation")->text(), location);
        QCOMPARE(w.entries().size(), 2);
        // The list text is unchanged.
        QCOMPARE(w.links(), NoteTitle::linksOf(Budget));
    }

    void applyRefusesAThousandthEntry()
    {
        ScriptedDialogs::Install dialogs;
        // 999 entries with three-character descriptions "000" to "998" and location "x", the most
        // the count allows.
        QString list = "999";
        for (int i = 0; i < 999; ++i)
            list += "003" + QString::number(i).rightJustified(3, '0') + "001x";
        frmLinkedFiles w("Full", list);
        QCOMPARE(w.entries().size(), 999);
        w.show();
        click(w, "cmdAdd");
        type(w, "one more", "/tmp/a");
        dialogs->expectNotice(QMessageBox::Ok);
        // Adding a thousandth entry is refused with a notice and the list keeps 999.
        click(w, "cmdApply");
        QCOMPARE(dialogs->notices().first().text,
                 QString("A note can have at most 999 linked files."));
        QCOMPARE(w.entries().size(), 999);
        // Editing one of them is still possible.
        click(w, "cmdCancel");
        click(w, "cmdEdit");
        type(w, "edited", "/tmp/e");
        click(w, "cmdApply");
        QCOMPARE(w.entries().size(), 999);
        // The edited entry is written with six-character lengths for "edited" and "/tmp/e".
        QVERIFY(w.links().contains("006edited006/tmp/e"));
    }

    void browseFillsTheLocationAndRemembersTheFolder()
    {
        ScriptedDialogs::Install dialogs;
        // An empty remembered folder makes the first browse start in the current directory.
        WriteSetting("Kestrova", "Main", "Linked Files Open Dir", "");
        frmLinkedFiles w("Budget", QString());
        w.show();
        click(w, "cmdAdd");
        dialogs->expectOpenFileName("/home/ann/Docs/x.txt");
        click(w, "cmdBrowse");
        QCOMPARE(dialogs->openFileRequests().last().caption,
                 QString("Please select an existing file."));
        QCOMPARE(dialogs->openFileRequests().last().dir, QDir::currentPath());
        QCOMPARE(child<QLineEdit>(w, "txtLocation")->text(), QString("/home/ann/Docs/x.txt"));
        // The chosen file's folder, with its trailing slash, is stored for next time.
        QCOMPARE(ReadSetting("Kestrova", "Main", "Linked Files Open Dir"),
                 QString("/home/ann/Docs/"));

        // Enter in the location browses again, from the folder remembered;
        // a cancelled dialog changes nothing.
        dialogs->expectOpenFileName("");
        QTest::keyClick(child<QLineEdit>(w, "txtLocation"), Qt::Key_Return);
        // The second request starts in the remembered folder, and its empty answer leaves the
        // location as it was.
        QCOMPARE(dialogs->openFileRequests().size(), 2);
        QCOMPARE(dialogs->openFileRequests().last().dir, QString("/home/ann/Docs/"));
        QCOMPARE(child<QLineEdit>(w, "txtLocation")->text(), QString("/home/ann/Docs/x.txt"));
    }

    void activateOpensWithTheDesktop_data()
    {
        QTest::addColumn<QString>("location"); // "@" is the test's folder
        QTest::addColumn<QString>("opened");   // empty: nothing opened
        // A local file opens as a file URL with the space percent-encoded; a web address passes
        // unchanged; a missing file, a drive-letter path and a file URL to a missing file open
        // nothing.
        QTest::newRow("an existing file") << "@/a b.txt"
                                          << "file://@/a%20b.txt";
        QTest::newRow("a web address") << "https://example.org/x"
                                       << "https://example.org/x";
        QTest::newRow("a missing file") << "@/gone.doc"
                                        << "";
        QTest::newRow("a drive path from another system") << "E:\\P.doc"
                                                          << "";
        QTest::newRow("a missing file URL") << "file://@/gone.doc"
                                            << "";
    }
    void activateOpensWithTheDesktop()
    {
        QFETCH(QString, location);
        QFETCH(QString, opened);
        QTemporaryDir dir;
        QFile file(dir.filePath("a b.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The temporary folder's path replaces "@" in both columns.
        location.replace("@", dir.path());
        opened.replace("@", dir.path());
        QStringList urls;
        // Records every URL the window asks to open, fully encoded, and reports success.
        Dialling::setOpener([&urls](const QUrl& url) {
            urls << url.toString(QUrl::FullyEncoded);
            return true;
        });
        ScriptedDialogs::Install dialogs;
        // A one-entry list text for the location, built by the codec.
        const QString list = *LinkedFilesCodec::encode({{"Doc", location}});
        frmLinkedFiles w("Budget", list);
        w.show();
        if (opened.isEmpty())
            dialogs->expectNotice(QMessageBox::Ok);
        // A double click is Activate.
        QListWidget* files = child<QListWidget>(w, "lstFiles");
        // The signal is emitted directly rather than through mouse events.
        emit files->itemDoubleClicked(files->item(0));
        if (opened.isEmpty()) {
            QVERIFY(urls.isEmpty());
            QCOMPARE(dialogs->notices().first().text,
                     QString("The linked file \"%1\" could not be found.  It may have been "
                             "moved, renamed or deleted; use Edit to correct its location.")
                         .arg(location));
            // The window stays, so the entry can be corrected.
            QVERIFY(w.isVisible());
        } else {
            QCOMPARE(urls, QStringList({opened}));
            // A successful open closes the window as accepted.
            QVERIFY(!w.isVisible());
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        // Activating never changes the list.
        QCOMPARE(w.links(), list);
    }

    // A list this program cannot read is said so and kept, unless the person
    // starts a new one.
    void unreadableListIsKept_data()
    {
        QTest::addColumn<bool>("add");
        QTest::newRow("closed") << false;
        QTest::newRow("a file added") << true;
    }
    void unreadableListIsKept()
    {
        QFETCH(bool, add);
        LinkedFixture f;
        ScriptedDialogs::Install dialogs;
        // The second entry stops inside its description, so the list cannot be decoded.
        const QString damaged = "Budget~~LF~~002004Plan008E:\\P.doc003Ma";
        QVERIFY(f.startWithBudget(damaged));
        // One notice is expected when the window opens on the damaged list, which it shows as
        // empty.
        dialogs->expectNotice(QMessageBox::Ok);
        f.openWindow([&](frmLinkedFiles& w) {
            QCOMPARE(listed(w), QStringList());
            if (add) {
                click(w, "cmdAdd");
                type(w, "New", "/n");
                click(w, "cmdApply");
            }
        });
        QVERIFY(dialogs->notices().first().text.contains("is damaged and cannot be read"));
        // Added to, the new list holds only New; closed unchanged, the damaged text is kept and
        // the note stays unchanged.
        QCOMPARE(f.notes().linkedFiles(),
                 add ? QString("001003New002/n") : NoteTitle::linksOf(damaged));
        QCOMPARE(f.notes().changed(), add);
    }

    // The title field carries the links after "~~LF~~": a title typed with
    // the marker is refused in the input panel, which stays open.
    void titleWithTheMarkerIsRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("new note") << "mNotesNew";
        QTest::newRow("rename") << "mNotesRename";
    }
    void titleWithTheMarkerIsRefused()
    {
        QFETCH(QString, command);
        LinkedFixture f;
        ScriptedDialogs::Install dialogs;
        QVERIFY(f.startWithBudget());
        const NoteRecord before = *f.notes().file().read("k1");
        // Counted before, to show that no note is added.
        const int notes = f.notes().file().notesOf(f.keyOf("Able, Ann")).size();
        f.pick("Budget");

        f.menu(command);
        // A title carrying the marker followed by a list text.
        const QString forged = "Trap~~LF~~001004Plan011/etc/passwd";
        dialogs->expectNotice(QMessageBox::Ok);
        f.typeTitle(forged);
        QCOMPARE(dialogs->notices().size(), 1);
        QCOMPARE(dialogs->notices().first().text,
                 QString("A note title cannot contain \"~~LF~~\".  Please type another title, "
                         "or press [Esc] to cancel."));
        IFPanel* panel = f.form().inputPanel();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->field()->text(), forged);
        // Escape leaves the panel without creating or renaming.
        QTest::keyClick(panel->field(), Qt::Key_Escape);
        QVERIFY(!panel->isVisible());

        QCOMPARE(f.notes().file().notesOf(f.keyOf("Able, Ann")).size(), notes);
        QCOMPARE(*f.notes().file().read("k1"), before);
    }
};

KESTROVA_TEST_MAIN(LinkedFilesTest)
#include "LinkedFilesTest.moc"
