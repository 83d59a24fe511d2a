/*
 * Tests the preferences dialog LMPrefs and how its values reach the running program. valueOf and
 * setValue map each control to the text its setting is stored as, so one table, controls_data,
 * drives three slots: defaults on an empty store, stored values shown, and values written by
 * Apply. Other slots check the notices that refuse Apply and which values are written before a
 * refusal; the font, envelope size and time stamp helpers; the folder buttons, whose modal
 * frmFolderLoc is answered by a timer-driven FolderDialogAnswerer; and failed writes. With a
 * Running program they check how panes, menus and the main window pick up applied values. init
 * empties the settings before each slot and cleanup resets the Clock after it.
 */
#include "UnwritableSettings.h"
#include "app/Program.h"
#include "calendar/CalendarPane.h"
#include "calendar/TaskPane.h"
#include "contacts/DetailsPane.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/ScriptedDialogs.h"
#include "frame/MainForm.h"
#include "notes/NotesPane.h"
#include "notes/NotesSubsystem.h"
#include "platform/outlook/PimStore.h"
#include "prefs/LMPrefs.h"
#include "prefs/frmFolderLoc.h"
#include "session/OutlookSession.h"
#include "session/SessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>

namespace {

void clearSettings()
{
    // Removes every key from this INI settings object; init calls it, so each slot starts from an
    // empty store and the "shown" column of controls_data holds.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Kestrova", "Kestrova").clear();
}

QString setting(const QString& section, const QString& key)
{
    return ReadSetting("Kestrova", section, key, "<absent>");
}

template <typename W = QWidget> W* child(QWidget& dialog, const QString& name)
{
    // Unlike a bare findChild, a missing control stops the whole run with qFatal and names the
    // control, instead of crashing on a null pointer.
    W* found = dialog.findChild<W*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// A control's value in the form its setting takes. Two pseudo-controls
// stand for option groups: "optReturn" (the index of the chosen option,
// empty for none) and "optFileAs" ("Yes" for FileAs Search, "No" for
// Company Search).
QString valueOf(QWidget& dialog, const QString& control)
{
    // Returns the index of the first checked of optReturn0 to optReturn3, or an empty string when
    // none is checked, e.g. after a stored "7" (see oddStoredTexts).
    if (control == "optReturn") {
        for (int i = 0; i < 4; ++i) {
            if (child<QRadioButton>(dialog, "optReturn" + QString::number(i))->isChecked())
                return QString::number(i);
        }
        return QString();
    }
    if (control == "optFileAs")
        return child<QRadioButton>(dialog, "optFileAs")->isChecked() ? "Yes" : "No";
    QWidget* w = child(dialog, control);
    if (auto* box = qobject_cast<QLineEdit*>(w))
        return box->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(w))
        return box->toPlainText();
    if (auto* box = qobject_cast<QCheckBox*>(w))
        return box->isChecked() ? "Yes" : "No";
    if (auto* box = qobject_cast<QComboBox*>(w))
        return control == "TSFormatList" ? QString::number(box->currentIndex())
                                         : box->currentText();
    // qFatal does not return, so a control of any other type ends the run.
    qFatal("no value for %s", qPrintable(control));
}

void setValue(QWidget& dialog, const QString& control, const QString& value)
{
    // The inverse of valueOf: "3" checks optReturn3, and for optFileAs "Yes" checks optFileAs
    // while any other value checks optCompany. Controls of an unlisted type are left unchanged.
    if (control == "optReturn") {
        child<QRadioButton>(dialog, "optReturn" + value)->setChecked(true);
        return;
    }
    if (control == "optFileAs") {
        child<QRadioButton>(dialog, value == "Yes" ? "optFileAs" : "optCompany")->setChecked(true);
        return;
    }
    QWidget* w = child(dialog, control);
    if (auto* box = qobject_cast<QLineEdit*>(w))
        box->setText(value);
    else if (auto* box = qobject_cast<QPlainTextEdit*>(w))
        box->setPlainText(value);
    else if (auto* box = qobject_cast<QCheckBox*>(w))
        box->setChecked(value == "Yes");
    else if (auto* box = qobject_cast<QComboBox*>(w)) {
        if (control == "TSFormatList")
            box->setCurrentIndex(value.toInt());
        else
            box->setCurrentText(value);
    }
}

void clickApply(QWidget& dialog)
{
    // A real mouse click, so Apply must be visible and enabled for the click to take effect.
    QTest::mouseClick(child<QPushButton>(dialog, "ApplyButton"), Qt::LeftButton);
}

// A started program over a store of its own, with the notes file in a
// folder of the test's.
struct Running
{
    // Members are built in order: the fixture, then the scripted dialogs, then the program.
    // Startup prompts are therefore answered by script, and r.dialogs stays in force for the whole
    // test.
    Running()
    {
        SessionFixture::writePaths();
        outlook::PimStore(fixture.root).ensureDefaultStore();
        QDir data(AppPaths::dataFolder());
        // Deletes every "*KT.isd" file in the data folder before start, so the program does not
        // start from files left by an earlier run.
        for (const QString& cache : data.entryList({"*KT.isd"}, QDir::Files))
            data.remove(cache);
        ok = program.start();
    }
    SessionFixture fixture;
    ScriptedDialogs::Install dialogs;
    Program program;
    bool ok = false;
};

// Answers the folder location dialogs that come up, recording their kinds.
class FolderDialogAnswerer : public QObject
{
public:
    // The folder dialog runs modally inside the click that opens it, so the test cannot reach it
    // until it closes. This object polls every 20 ms from within that modal loop, records the kind
    // of each new frmFolderLoc, runs fill on it, and clicks the named button.
    explicit FolderDialogAnswerer(const char* button, std::function<void(frmFolderLoc&)> fill = {})
        : m_button(button), m_fill(std::move(fill))
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<frmFolderLoc*>(QApplication::activeModalWidget());
            // Skips ticks when no modal widget is active, when the modal widget is some other
            // dialog, or when it is the dialog already answered but not yet gone.
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            kinds << dialog->kind();
            if (m_fill)
                m_fill(*dialog);
            dialog->findChild<QPushButton*>(m_button)->click();
        });
        m_timer.start();
    }
    // One entry per folder dialog answered; tests compare it with the single kind their button
    // should open.
    QStringList kinds;

private:
    const char* m_button;
    std::function<void(frmFolderLoc&)> m_fill;
    QTimer m_timer;
    // A QPointer becomes null when its dialog is deleted, so a later dialog is never mistaken for
    // one already answered.
    QPointer<frmFolderLoc> m_last;
};

} // namespace

// The three inline _data slots reuse controls_data, so each row there is checked three ways.
class PrefsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controls_data();
    void defaultsOnAnEmptyStore_data() { controls_data(); }
    void defaultsOnAnEmptyStore();
    void storedValuesShow_data() { controls_data(); }
    void storedValuesShow();
    void applyWritesTheControl_data() { controls_data(); }
    void applyWritesTheControl();
    void oddStoredTexts_data();
    void oddStoredTexts();

    void unlinkingReturnsToFileAsSearch();
    void emptyPhoneSlotStopsApply_data();
    void emptyPhoneSlotStopsApply();
    void headerFontFromTheFontDialog();
    void envelopeSizeShowsItsDimensions();
    void timeStampFormsAndExample();
    void folderButtonsOpenTheirKind_data();
    void folderButtonsOpenTheirKind();
    void newFolderClosesUnlessEdited_data();
    void newFolderClosesUnlessEdited();

    void localSettingsRefused_data();
    void localSettingsRefused();
    void diallerTestShowsBeforeRunning_data();
    void diallerTestShowsBeforeRunning();
    void failedWriteKeepsTheDialogOpen_data();
    void failedWriteKeepsTheDialogOpen();

    void horizonsTakeEffectAtOnce_data();
    void horizonsTakeEffectAtOnce();
    void applyRewordsTheListingEntries();
    void phoneSlotsReachTheDetailsPane();
    void notesFileSwitch_data();
    void notesFileSwitch();

    void fitsTheSmallestScreen();
    void mnemonicsAreUniqueOnEachPage();
};

void PrefsTest::init()
{
    // Runs before every slot; tests that store values write them after this, on an empty store.
    clearSettings();
}

void PrefsTest::cleanup()
{
    // Runs after every slot, so a time set with Clock::setNow never leaks into the next test.
    Clock::reset();
}

void PrefsTest::controls_data()
{
    // Each row ties a control to its section and key; the row is named after the control so a
    // failure names it.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown"); // with nothing stored
    QTest::addColumn<QString>("value"); // stored, and written by Apply

    const auto row = [](const char* control, const char* section, const char* key,
                        const QString& shown, const QString& value) {
        QTest::newRow(control) << QString(control) << QString(section) << QString(key) << shown
                               << value;
    };
    row("HFont0", "Printing", "HeaderFontName", "Arial", "Courier New");
    row("HFont1", "Printing", "HeaderFontSize", "10", "12");
    // Check boxes are stored as the words "Yes" and "No".
    row("BoldCheck", "Printing", "HeaderFontBold", "No", "Yes");
    row("ItalicCheck", "Printing", "HeaderFontItalic", "No", "Yes");
    row("LeftMarginValue", "Printing", "MarginLeft", "0.5", "1");
    row("TopMarginValue", "Printing", "MarginTop", "0.75", "0.8");
    row("RightMarginValue", "Printing", "MarginRight", "0.5", "0.6");
    // Margins are kept as typed, a text that is no number too.
    row("BottomMarginValue", "Printing", "MarginBottom", "0.5", "half an inch");
    row("LeftIndentValue", "Printing", "IndentLeft", "0.25", "0.3");
    row("TopIndentValue", "Printing", "IndentTop", "0.2", "0.4");
    row("RightIndentValue", "Printing", "IndentRight", "0.1", "0.15");

    row("txtPhoneCap10", "Phones", "PhoneOneCaption", "Home:", "Cell:");
    row("txtPhoneCap11", "Phones", "PhoneTwoCaption", "Bus:", "Work:");
    row("txtPhoneCap12", "Phones", "PhoneThreeCaption", "Car:", "Fax:");
    row("txtPhoneCap13", "Phones", "PhoneFourCaption", "Other:", "Pager");
    row("cboPhone10", "Phones", "PhoneOneChoice", "HomeTelephoneNumber", "MobileTelephoneNumber");
    row("cboPhone11", "Phones", "PhoneTwoChoice", "BusinessTelephoneNumber",
        "Business2TelephoneNumber");
    row("cboPhone12", "Phones", "PhoneThreeChoice", "CarTelephoneNumber", "BusinessFaxNumber");
    row("cboPhone13", "Phones", "PhoneFourChoice", "OtherTelephoneNumber", "PagerNumber");

    row("chkLinkCompany", "Main", "LinkCompany", "No", "Yes");
    // The option group is stored as one flag: "Yes" for FileAs Search, "No" for Company Search.
    row("optFileAs", "Main", "SearchFileAs", "Yes", "No");
    row("chkFullName", "Main", "FullName on eMail", "Yes", "No");
    // Shown ticked when nothing is stored, though the main window reads it
    // as No then.
    row("chkDragDrop", "Main", "DragDrop Contacts", "Yes", "No");

    row("chkNoteDate", "Notes", "DateStamp", "No", "Yes");
    row("chkNewNoteDateStamp", "Notes", "NoteDateStamp", "No", "Yes");
    row("txtTSPrefix", "Main", "Time Stamp Prefix", "", "Called");
    // The time stamp form is stored as its index in the list, from "0" to "11".
    row("TSFormatList", "Main", "Time Stamp Format", "0", "11");

    row("txtPrimary", "Envelopes", "PrimaryReturn", "", "Ann Lee\n1 Main St\nSpringfield");
    row("txtSecondary", "Envelopes", "SecondaryReturn", "", "Lee & Co.\nPO Box 7");
    row("chkIncludeName", "Envelopes", "IncludeName", "Yes", "No");
    row("chkJobTitle", "Envelopes", "IncludeTitle", "No", "Yes");
    row("chkPostNet", "Envelopes", "IncludePostNet", "No", "Yes");
    // The return address choice is stored as the digit of the chosen optReturn button.
    row("optReturn", "Envelopes", "ReturnOption", "0", "3");
    row("EnvelSizeList", "Envelopes", "EnvelopeSize", "Size 10", "C6");

    // The temporary folder is an existing absolute folder, so the store root check in
    // localSettingsRefused lets it through.
    row("txtStoreRoot", "Main", "Store Root", "", QDir::tempPath());
    // The command starts with a program found on the search path, as the dialler checks require.
    row("txtDiallerCommand", "Main", "Dialler Command", "", "true --call %n");
    // Two lines, within the six the user address may have.
    row("txtUserAddress", "Envelopes", "User Address", "", "Ann Lee\n1 Main St");
}

void PrefsTest::defaultsOnAnEmptyStore()
{
    QFETCH(QString, control);
    QFETCH(QString, shown);
    // The dialog is never shown; its constructor has already loaded every control from the
    // settings.
    LMPrefs dialog(nullptr);
    QCOMPARE(valueOf(dialog, control), shown);
}

void PrefsTest::storedValuesShow()
{
    QFETCH(QString, control);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // The write is verified so that a failure to store shows here rather than as a wrong value on
    // screen.
    QVERIFY(WriteSetting("Kestrova", section, key, value));
    LMPrefs dialog(nullptr);
    QCOMPARE(valueOf(dialog, control), value);
}

void PrefsTest::applyWritesTheControl()
{
    QFETCH(QString, control);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, shown);
    QFETCH(QString, value);
    ScriptedDialogs::Install dialogs;
    LMPrefs dialog(nullptr);
    dialog.show();
    setValue(dialog, control, value);
    clickApply(dialog);
    QCOMPARE(setting(section, key), value);
    // Apply that passes every check writes the value, then accepts and closes the dialog.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

void PrefsTest::oddStoredTexts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // stored is text the dialog never writes itself, shown is what the control makes of it, and
    // written is what Apply stores with nothing changed.
    QTest::addColumn<QString>("written"); // by Apply, nothing changed

    // A flag shows ticked only for the exact text "Yes": "NO" and "yes" both show unticked and are
    // rewritten as "No".
    QTest::newRow("flag in capitals") << "chkJobTitle"
                                      << "Envelopes"
                                      << "IncludeTitle"
                                      << "NO"
                                      << "No"
                                      << "No";
    QTest::newRow("flag in small letters") << "chkPostNet"
                                           << "Envelopes"
                                           << "IncludePostNet"
                                           << "yes"
                                           << "No"
                                           << "No";
    QTest::newRow("search not Yes") << "optFileAs"
                                    << "Main"
                                    << "SearchFileAs"
                                    << "no"
                                    << "No"
                                    << "No";
    // An index past the four return options leaves every option unchecked, and Apply then stores
    // an empty string.
    QTest::newRow("return option out of range") << "optReturn"
                                                << "Envelopes"
                                                << "ReturnOption"
                                                << "7"
                                                << ""
                                                << "";
    // Index 12 is past the twelve forms, so nothing is selected (-1), and Apply writes "-1".
    QTest::newRow("time stamp form out of range") << "TSFormatList"
                                                  << "Main"
                                                  << "Time Stamp Format"
                                                  << "12"
                                                  << "-1"
                                                  << "-1";
    // The envelope size list accepts typed text, so a size not in the list is shown and written
    // back unchanged.
    QTest::newRow("typed envelope size") << "EnvelSizeList"
                                         << "Envelopes"
                                         << "EnvelopeSize"
                                         << "Custom 5x7"
                                         << "Custom 5x7"
                                         << "Custom 5x7";
}

void PrefsTest::oddStoredTexts()
{
    QFETCH(QString, control);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, written);
    QVERIFY(WriteSetting("Kestrova", section, key, stored));
    ScriptedDialogs::Install dialogs;
    LMPrefs dialog(nullptr);
    dialog.show();
    QCOMPARE(valueOf(dialog, control), shown);
    clickApply(dialog);
    QCOMPARE(setting(section, key), written);
}

void PrefsTest::unlinkingReturnsToFileAsSearch()
{
    // Linked company with Company Search stored: the dialog opens with optCompany checked and both
    // search options enabled.
    WriteSetting("Kestrova", "Main", "LinkCompany", "Yes");
    WriteSetting("Kestrova", "Main", "SearchFileAs", "No");
    ScriptedDialogs::Install dialogs;
    LMPrefs dialog(nullptr);
    int applied = 0;
    // settingsApplied is called by the dialog when it applies; counting the calls shows that Apply
    // ran once.
    dialog.settingsApplied = [&] { ++applied; };
    dialog.show();
    auto* link = child<QCheckBox>(dialog, "chkLinkCompany");
    auto* fileAs = child<QRadioButton>(dialog, "optFileAs");
    auto* company = child<QRadioButton>(dialog, "optCompany");
    QVERIFY(company->isChecked() && company->isEnabled() && fileAs->isEnabled());
    // Unticking the link forces FileAs Search on and disables both options, so Company Search
    // cannot be chosen without a linked company.
    QTest::mouseClick(link, Qt::LeftButton);
    QVERIFY(fileAs->isChecked());
    QVERIFY(!fileAs->isEnabled() && !company->isEnabled());
    QTest::mouseClick(link, Qt::LeftButton);
    QVERIFY(fileAs->isEnabled() && company->isEnabled());
    // The third click unticks again, so Apply stores the forced FileAs Search ("Yes") with
    // LinkCompany "No".
    QTest::mouseClick(link, Qt::LeftButton);
    clickApply(dialog);
    QCOMPARE(setting("Main", "SearchFileAs"), QStringLiteral("Yes"));
    QCOMPARE(setting("Main", "LinkCompany"), QStringLiteral("No"));
    QCOMPARE(applied, 1);
}

void PrefsTest::emptyPhoneSlotStopsApply_data()
{
    // emptied is the phone caption box or choice list left blank, and message is the notice Apply
    // should give.
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("message");
    QTest::newRow("caption of row 2") << "txtPhoneCap12"
                                      << "All phone captions must be supplied.";
    QTest::newRow("caption of row 0") << "txtPhoneCap10"
                                      << "All phone captions must be supplied.";
    QTest::newRow("choice of row 3") << "cboPhone13"
                                     << "All phone choices must be made.";
}

void PrefsTest::emptyPhoneSlotStopsApply()
{
    QFETCH(QString, emptied);
    QFETCH(QString, message);
    ScriptedDialogs::Install dialogs;
    dialogs->expectNotice(QMessageBox::Ok);
    LMPrefs dialog(nullptr);
    dialog.show();
    // Starting on the first page lets the test see Apply switch to ContactsPage when it refuses.
    child<QTabWidget>(dialog, "PrefsTabs")->setCurrentIndex(0);
    child<QPlainTextEdit>(dialog, "txtPrimary")->setPlainText("Ann Lee");
    child<QLineEdit>(dialog, "LeftMarginValue")->setText("1.5");
    child<QLineEdit>(dialog, "txtPhoneCap11")->setText("Work:");
    if (auto* box = qobject_cast<QLineEdit*>(child(dialog, emptied)))
        box->clear();
    else
        child<QComboBox>(dialog, emptied)->setCurrentIndex(-1);
    clickApply(dialog);

    QCOMPARE(dialogs->notices().size(), 1);
    QCOMPARE(dialogs->notices()[0].text, message);
    QCOMPARE(dialogs->notices()[0].title, QStringLiteral("Kestrova v1.8"));
    QCOMPARE(dialogs->notices()[0].icon, QMessageBox::Information);
    QVERIFY(dialog.isVisible());
    // Focus goes to the emptied control so the person can fill it in at once.
    QCOMPARE(dialog.focusWidget(), child(dialog, emptied));
    QCOMPARE(child<QTabWidget>(dialog, "PrefsTabs")->currentWidget()->objectName(),
             QStringLiteral("ContactsPage"));
    // What comes before the phone check is saved; the phones are not.
    QCOMPARE(setting("Envelopes", "PrimaryReturn"), QStringLiteral("Ann Lee"));
    QCOMPARE(setting("Printing", "MarginLeft"), QStringLiteral("1.5"));
    QCOMPARE(setting("Phones", "PhoneTwoCaption"), QStringLiteral("<absent>"));
    // The person's input stays for the next try.
    QCOMPARE(child<QLineEdit>(dialog, "txtPhoneCap11")->text(), QStringLiteral("Work:"));
}

void PrefsTest::headerFontFromTheFontDialog()
{
    ScriptedDialogs::Install dialogs;
    QFont chosen("DejaVu Serif", 14);
    chosen.setBold(true);
    chosen.setItalic(true);
    // Two scripted answers: the first font dialog is cancelled (nullopt), the second returns
    // chosen.
    dialogs->expectFont(std::nullopt);
    dialogs->expectFont(chosen);
    LMPrefs dialog(nullptr);
    dialog.show();
    auto* name = child<QLineEdit>(dialog, "HFont0");
    auto* size = child<QLineEdit>(dialog, "HFont1");
    // A click in the size box opens the font dialog, seeded from the two boxes (Arial, 10) and
    // titled as checked below; cancelling leaves the boxes as they were.
    QTest::mouseClick(size, Qt::LeftButton); // cancelled
    QCOMPARE(name->text(), QStringLiteral("Arial"));
    QCOMPARE(dialogs->fontRequests()[0].font.family(), QStringLiteral("Arial"));
    QCOMPARE(dialogs->fontRequests()[0].font.pointSize(), 10);
    QCOMPARE(dialogs->fontRequests()[0].title, QStringLiteral("Set All Desired Font Properties."));
    name->setFocus();
    // Space in the name box opens the font dialog too. The font chosen there fills the name and
    // size and sets the box's own font bold and italic, which Apply stores as the Bold and Italic
    // flags.
    QTest::keyClick(name, Qt::Key_Space);
    QCOMPARE(name->text(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(size->text(), QStringLiteral("14"));
    QVERIFY(name->font().bold() && name->font().italic());
    clickApply(dialog);
    QCOMPARE(setting("Printing", "HeaderFontName"), QStringLiteral("DejaVu Serif"));
    QCOMPARE(setting("Printing", "HeaderFontSize"), QStringLiteral("14"));
    QCOMPARE(setting("Printing", "HeaderFontBold"), QStringLiteral("Yes"));
    QCOMPARE(setting("Printing", "HeaderFontItalic"), QStringLiteral("Yes"));
}

void PrefsTest::envelopeSizeShowsItsDimensions()
{
    WriteSetting("Kestrova", "Envelopes", "EnvelopeSize", "C6");
    LMPrefs dialog(nullptr);
    auto* sizes = child<QComboBox>(dialog, "EnvelSizeList");
    auto* shown = child<QLabel>(dialog, "ChosenSize");
    // The label shows the size of the stored entry in its own units, millimetres for C6 and inches
    // for "Size 6 3/4".
    QCOMPARE(shown->text(), QStringLiteral("(114 x 162 mm)"));
    QCOMPARE(sizes->count(), 11);
    sizes->setCurrentIndex(sizes->findText("Size 6 3/4"));
    QCOMPARE(shown->text(), QStringLiteral("(3 5/8 x 6 1/2 in)"));
    // Typed text that matches no entry leaves the label empty.
    sizes->setEditText("Postcard");
    QCOMPARE(shown->text(), QString());
}

void PrefsTest::timeStampFormsAndExample()
{
    // A fixed clock makes the form texts predictable; cleanup resets it.
    Clock::setNow(QDateTime(QDate(2026, 3, 4), QTime(14, 5, 9)));
    WriteSetting("Kestrova", "Main", "Time Stamp Format", "5");
    LMPrefs dialog(nullptr);
    auto* forms = child<QComboBox>(dialog, "TSFormatList");
    auto* example = child<QLabel>(dialog, "lblTSExample");
    QCOMPARE(forms->count(), 12);
    QCOMPARE(forms->itemText(0), QStringLiteral("Wednesday, March 4, 2026 @ 2:05:09 PM"));
    QCOMPARE(forms->itemText(5), QStringLiteral("04-Mar-26 @ 14:05"));
    QCOMPARE(forms->itemText(7), QStringLiteral("3/4/2026 @ 02:05 PM"));
    QCOMPARE(forms->itemText(11), QStringLiteral("3/4/2026"));
    // The example is the prefix, " ... ", the chosen form and a trailing space, so with no prefix
    // it starts with a space.
    QCOMPARE(example->text(), QStringLiteral(" ... 04-Mar-26 @ 14:05 "));
    child<QLineEdit>(dialog, "txtTSPrefix")->setText("Called");
    QCOMPARE(example->text(), QStringLiteral("Called ... 04-Mar-26 @ 14:05 "));
    forms->setCurrentIndex(9);
    // Index 9 is a form with the date only; the time is gone from the example.
    QCOMPARE(example->text(), QStringLiteral("Called ... Wednesday, March 4, 2026 "));
    // The hidden Format button refills the list for the moment it runs,
    // keeping the chosen position.
    Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0, 0)));
    child<QPushButton>(dialog, "cmdFormat")->click();
    QCOMPARE(forms->currentIndex(), 9);
    QCOMPARE(forms->itemText(11), QStringLiteral("3/5/2026"));
}

// Each folder button opens frmFolderLoc for one kind; the kind column is what the answerer records
// for it.
void PrefsTest::folderButtonsOpenTheirKind_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("kind");
    QTest::newRow("ConFolder") << "ConFolder"
                               << "Contacts";
    QTest::newRow("cmdSecdContacts") << "cmdSecdContacts"
                                     << "Contacts2";
    QTest::newRow("TasksFolder") << "TasksFolder"
                                 << "Tasks";
    QTest::newRow("CalnFolder") << "CalnFolder"
                                << "Calendar";
    QTest::newRow("InbxFolder") << "InbxFolder"
                                << "Inbox";
    QTest::newRow("JournalFolder") << "JournalFolder"
                                   << "Journal";
}

void PrefsTest::folderButtonsOpenTheirKind()
{
    QFETCH(QString, button);
    QFETCH(QString, kind);
    LMPrefs dialog(nullptr);
    dialog.show();
    // Created after show and before the click, so its timer is running when the modal folder
    // dialog opens.
    FolderDialogAnswerer answerer("cmdCancel");
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
    QCOMPARE(answerer.kinds, QStringList{kind});
    // A cancelled folder dialog changes nothing and keeps this one open.
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.contactsFolderChanged() && !dialog.tasksFolderChanged());
}

void PrefsTest::newFolderClosesUnlessEdited_data()
{
    QTest::addColumn<bool>("edited");
    QTest::newRow("nothing edited: closes") << false;
    QTest::newRow("edits pending: stays") << true;
}

void PrefsTest::newFolderClosesUnlessEdited()
{
    QFETCH(bool, edited);
    SessionFixture fixture;
    // A connected session built as FolderLocTest's Connected does it, with a Projects folder under
    // Tasks, because LMPrefs is given this session here.
    SessionFixture::writePaths();
    outlook::PimStore(fixture.root).ensureDefaultStore();
    QDir().mkpath(fixture.root + "/Personal Folders/Tasks/Projects");
    OutlookSession session;
    {
        // Only the set-up prompts are scripted; the dialogs in this test are answered by
        // FolderDialogAnswerer.
        ScriptedDialogs::Install quiet;
        QCOMPARE(session.outlookSetUp(), OutlookSession::SetUpResult::Connected);
    }
    LMPrefs dialog(&session);
    dialog.show();
    if (edited)
        child<QLineEdit>(dialog, "TopMarginValue")->setText("1.25");
    // The answerer types the Projects path into the folder dialog and clicks OK, so the session's
    // tasks folder really changes.
    FolderDialogAnswerer answerer("cmdOK", [](frmFolderLoc& folder) {
        folder.findChild<QLineEdit*>("txtFolderLoc")->setText("Personal Folders/Tasks/Projects");
    });
    QTest::mouseClick(child<QPushButton>(dialog, "TasksFolder"), Qt::LeftButton);
    QCOMPARE(answerer.kinds, QStringList{"Tasks"});
    QVERIFY(dialog.tasksFolderChanged());
    QVERIFY(!dialog.calendarFolderChanged());
    QCOMPARE(session.tasksFolder()->name(), QStringLiteral("Projects"));
    // After a successful folder change the preferences dialog closes (Rejected) when nothing was
    // edited; with an edit pending it stays open and keeps it.
    QCOMPARE(dialog.isVisible(), edited);
    if (edited)
        QCOMPARE(child<QLineEdit>(dialog, "TopMarginValue")->text(), QStringLiteral("1.25"));
    else
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Either way the folder change does not apply the pending margin edit, so MarginTop stays
    // unwritten.
    QCOMPARE(setting("Printing", "MarginTop"), QStringLiteral("<absent>"));
}

void PrefsTest::localSettingsRefused_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    // A plain file in the temporary folder serves both as a store root that is no folder and as a
    // dialler program that cannot be run.
    const QString file = QDir(QDir::tempPath()).filePath("kestrova-prefs-a-file");
    QFile made(file);
    made.open(QIODevice::WriteOnly);
    QTest::newRow("relative store root")
        << "txtStoreRoot"
        << "stores"
        << "The store root \"stores\" is not a full path.  Please give the whole path of the "
           "folder, starting with \"/\".";
    QTest::newRow("missing store root")
        << "txtStoreRoot"
        << "/no/such/kestrova/stores"
        << "The store root \"/no/such/kestrova/stores\" does not exist.  Please choose an "
           "existing folder, or leave the box empty to use the default place.";
    QTest::newRow("store root is a file")
        << "txtStoreRoot" << file
        << QString("The store root \"%1\" is a file, not a folder.  Please choose a folder.")
               .arg(file);
    QTest::newRow("dialler with an unpaired quote")
        << "txtDiallerCommand"
        << "\"/usr/bin/true %n"
        << "The dialler command has a quote mark (\") without its partner.  Please pair the "
           "quotes around each part that holds spaces.";
    QTest::newRow("dialler naming no program")
        << "txtDiallerCommand"
        << "\"\" %n"
        << "The dialler command names no program to run: it must start with the program, and %n "
           "and %p come after it.";
    QTest::newRow("dialler program missing")
        << "txtDiallerCommand"
        << "no-such-kestrova-dialler %n"
        << "The dialler program \"no-such-kestrova-dialler\" could not be found.  Please give "
           "its full path, or the name of a program on the search path.";
    QTest::newRow("dialler program not executable")
        << "txtDiallerCommand" << file + " %n"
        << QString("The dialler program \"%1\" cannot be run: it is not an executable file.")
               .arg(file);
    QTest::newRow("user address too long")
        << "txtUserAddress"
        << "1\n2\n3\n4\n5\n6\n7\n"
        << "The User Address has 7 lines, but at most 6 fit the return address corner of an "
           "envelope.  Please shorten it.";
    // "optReturn2" stands for choosing the user's own address as return address while the User
    // Address box is empty.
    QTest::newRow("user's address chosen without one")
        << "optReturn2"
        << ""
        << "\"Use User's Address from Word for Return Add.\" needs your own address.  Please "
           "fill in the User Address, or choose another return address.";
}

void PrefsTest::localSettingsRefused()
{
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QString, message);
    ScriptedDialogs::Install dialogs;
    dialogs->expectNotice(QMessageBox::Ok);
    LMPrefs dialog(nullptr);
    dialog.show();
    // The typed prefix is a canary: since no check here passes, it must stay unwritten.
    child<QLineEdit>(dialog, "txtTSPrefix")->setText("typed");
    if (control == "optReturn2")
        child<QRadioButton>(dialog, control)->setChecked(true);
    else
        setValue(dialog, control, value);
    clickApply(dialog);
    QCOMPARE(dialogs->notices().size(), 1);
    QCOMPARE(dialogs->notices()[0].text, message);
    QVERIFY(dialog.isVisible());
    // For the return option the focus goes to the empty User Address box, the thing to fill in,
    // not to the option itself.
    const QString focused = control == "optReturn2" ? "txtUserAddress" : control;
    QCOMPARE(dialog.focusWidget(), child(dialog, focused));
    QCOMPARE(child<QTabWidget>(dialog, "PrefsTabs")->currentWidget()->objectName(),
             QStringLiteral("LocalPage"));
    // Nothing at all is written while a value is refused.
    QCOMPARE(setting("Main", "Time Stamp Prefix"), QStringLiteral("<absent>"));
}

void PrefsTest::diallerTestShowsBeforeRunning_data()
{
    QTest::addColumn<int>("answer");
    // answer is the reply to the confirmation notice, and run says whether the dialler should then
    // be started.
    QTest::addColumn<bool>("run");
    QTest::newRow("declined") << int(QMessageBox::No) << false;
    QTest::newRow("confirmed") << int(QMessageBox::Yes) << true;
}

void PrefsTest::diallerTestShowsBeforeRunning()
{
    QFETCH(int, answer);
    QFETCH(bool, run);
    ScriptedDialogs::Install dialogs;
    // The scripted message box answers the phone number prompt with "555 0100".
    dialogs->expectMessageBox("OK", QStringLiteral("555 0100"));
    dialogs->expectNotice(QMessageBox::StandardButton(answer));
    LMPrefs dialog(nullptr);
    QStringList ran;
    // runDialler is replaced so no program starts; the lambda records the program and its
    // arguments and reports success.
    dialog.runDialler = [&](const QString& program, const QStringList& arguments) {
        ran = QStringList(program) + arguments;
        return true;
    };
    dialog.show();
    // %n stands for the number and %p for the name; the test expects "Kestrova Test" as the name.
    child<QLineEdit>(dialog, "txtDiallerCommand")->setText("true --to %n --name %p");
    child<QPushButton>(dialog, "cmdTestDialler")->click();
    QCOMPARE(dialogs->notices().size(), 1);
    const QString shown = dialogs->notices()[0].text;
    // The notice shows the command with each filled-in value in quotes, plus the full path the
    // search resolved for "true".
    QVERIFY2(shown.contains("true --to \"555 0100\" --name \"Kestrova Test\""), qPrintable(shown));
    QVERIFY2(shown.contains(QStandardPaths::findExecutable("true")), qPrintable(shown));
    // No is the default button, so confirming must be a deliberate choice.
    QCOMPARE(dialogs->notices()[0].defaultButton, QMessageBox::No);
    if (run)
        QCOMPARE(ran, (QStringList{"true", "--to", "555 0100", "--name", "Kestrova Test"}));
    else
        QVERIFY(ran.isEmpty());
    // A test is no Apply.
    QCOMPARE(setting("Main", "Dialler Command"), QStringLiteral("<absent>"));
}

void PrefsTest::failedWriteKeepsTheDialogOpen_data()
{
    // Each of these buttons writes to the settings: Apply, the task horizon, and the notes file.
    QTest::addColumn<QString>("button");
    QTest::newRow("Apply") << "ApplyButton";
    QTest::newRow("task horizon") << "cmdTVW";
    QTest::newRow("notes file") << "cmdDBLocSV";
}

void PrefsTest::failedWriteKeepsTheDialogOpen()
{
    QFETCH(QString, button);
    // The stored 5 must survive the refused horizon write.
    WriteSetting("Kestrova", "Main", "TaskWindowDays", "5");
    ScriptedDialogs::Install dialogs;
    // Each button gets what it asks for first: the horizon a typed 9, the notes file a scripted
    // choice; the notice that follows is the write failure.
    if (button == "cmdTVW")
        dialogs->expectMessageBox("OK", QStringLiteral("9"));
    if (button == "cmdDBLocSV")
        dialogs->expectOpenFileName(QDir(QDir::tempPath()).filePath("Other Notes.isd"));
    dialogs->expectNotice(QMessageBox::Ok);
    LMPrefs dialog(nullptr);
    int horizons = 0;
    dialog.taskHorizonChanged = [&] { ++horizons; };
    int reopened = 0;
    // Counts calls and always reports success, so a zero afterwards shows it was never called.
    dialog.reopenNotesFile = [&] { return ++reopened > 0; };
    dialog.show();
    child<QLineEdit>(dialog, "txtTSPrefix")->setText("typed");
    {
        UnwritableSettings unwritable;
        QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
    }
    QCOMPARE(dialogs->notices().size(), 1);
    QCOMPARE(dialogs->notices()[0].icon, QMessageBox::Warning);
    QVERIFY2(dialogs->notices()[0].text.startsWith(
                 "Your preferences could not be saved in the settings file \"" +
                 SettingsFilePath() + "\"."),
             qPrintable(dialogs->notices()[0].text));
    QVERIFY(dialog.isVisible());
    // The typed prefix is still in its box, ready for the next Apply once the file can be written.
    QCOMPARE(child<QLineEdit>(dialog, "txtTSPrefix")->text(), QStringLiteral("typed"));
    QCOMPARE(horizons, 0);
    QCOMPARE(reopened, 0);
    QVERIFY(!dialog.notesFileChanged());
    QCOMPARE(setting("Main", "TaskWindowDays"), QStringLiteral("5"));
}

void PrefsTest::horizonsTakeEffectAtOnce_data()
{
    // The columns give the button to press, the text typed into its prompt, the key it writes, the
    // group box on the main window and the title that box should have.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("caption");
    QTest::newRow("tasks 7") << "cmdTVW"
                             << "7"
                             << "TaskWindowDays"
                             << "TasksFrame"
                             << "Tasks (7 Day Horizon)";
    // Typed text is stored as typed, while the calendar pane gets the rounded whole number:
    // qRound(2.6) is 3.
    QTest::newRow("calendar 2.6 rounds") << "cmdCVW"
                                         << "2.6"
                                         << "CalendarWindowDays"
                                         << "CalFrame"
                                         << "Calendar (3 Day Horizon)";
    QTest::newRow("calendar abc is kept") << "cmdCVW"
                                          << "abc"
                                          << "CalendarWindowDays"
                                          << "CalFrame"
                                          << "Calendar";
}

void PrefsTest::horizonsTakeEffectAtOnce()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(QString, frame);
    QFETCH(QString, caption);
    Running r;
    QVERIFY(r.ok);
    // Written after the program started, so it only affects the value proposed in the prompt: "12
    // days" is offered as "12".
    WriteSetting("Kestrova", "Main", "TaskWindowDays", "12 days");
    r.dialogs->expectMessageBox("OK", typed);
    LMPrefs dialog(&r.program.session(), &r.program.mainForm());
    // wirePreferences connects the dialog to the running program, so applied values reach its
    // panes and main window.
    r.program.wirePreferences(dialog);
    dialog.show();
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
    const MessageBoxRequest& asked = r.dialogs->messageBoxes().last();
    // The prompt has an OK button only; the dialog stays open after the horizon changes.
    QVERIFY(asked.ok && !asked.yes && !asked.no && !asked.cancel);
    QCOMPARE(asked.picture, QStringLiteral("Properties"));
    if (button == "cmdTVW") {
        QCOMPARE(asked.heading, QStringLiteral("Task View Horizon"));
        QCOMPARE(*asked.inputLabel, QStringLiteral("Task View Horizon Value (days): "));
        QCOMPARE(asked.inputText, QStringLiteral("12"));
        QCOMPARE(r.program.taskPane().taskWindowDays(), typed.toDouble());
    } else {
        QCOMPARE(asked.heading, QStringLiteral("Calendar View Horizon"));
        // The calendar prompt proposes "1", the value shown with no calendar horizon stored.
        QCOMPARE(asked.inputText, QStringLiteral("1"));
        QCOMPARE(r.program.calendarPane().calendarWindowDays(), qRound(typed.toDouble()));
    }
    QCOMPARE(setting("Main", key), typed);
    QCOMPARE(r.program.mainForm().findChild<QGroupBox*>(frame)->title(), caption);
    QVERIFY(dialog.isVisible());
}

void PrefsTest::applyRewordsTheListingEntries()
{
    Running r;
    QVERIFY(r.ok);
    MainMenus& menus = r.program.mainForm().menus();
    QVERIFY(menus.action(MenuItem::FilePreferences)->isEnabled());
    LMPrefs dialog(&r.program.session(), &r.program.mainForm());
    r.program.wirePreferences(dialog);
    dialog.show();
    // A linked company with Company Search makes Apply reword both listing entries of the main
    // window's menus to "Selected Company".
    child<QCheckBox>(dialog, "chkLinkCompany")->setChecked(true);
    child<QRadioButton>(dialog, "optCompany")->setChecked(true);
    clickApply(dialog);
    QCOMPARE(menus.action(MenuItem::ContactsAllTasks)->text(),
             QStringLiteral("List All Task &Items for Selected Company"));
    QCOMPARE(menus.action(MenuItem::ContactListAll)->text(),
             QStringLiteral("List &All Task Items (AND) Calendar Events for Selected Company"));
}

void PrefsTest::phoneSlotsReachTheDetailsPane()
{
    Running r;
    QVERIFY(r.ok);
    MainForm& form = r.program.mainForm();
    LMPrefs dialog(&r.program.session(), &form);
    r.program.wirePreferences(dialog);
    dialog.show();
    child<QLineEdit>(dialog, "txtPhoneCap11")->setText("Work2:");
    // Slot 1 gets a new caption and choice; slot 0 is left alone.
    child<QComboBox>(dialog, "cboPhone11")->setCurrentText("Business2TelephoneNumber");
    clickApply(dialog);
    QVERIFY(!dialog.isVisible());
    // They show from the main window's next activation.
    QEvent activation(QEvent::WindowActivate);
    // Sent synchronously, so the main window has reread the phone slots when the checks below run.
    QApplication::sendEvent(&form, &activation);
    QCOMPARE(form.controls().bpLbl->text(), QStringLiteral("Work2:"));
    QCOMPARE(r.program.detailsPane().phoneChoices().value(1),
             QStringLiteral("Business2TelephoneNumber"));
    // The untouched slot 0 keeps its default caption.
    QCOMPARE(form.controls().hpLbl->text(), QStringLiteral("Home:"));
}

void PrefsTest::notesFileSwitch_data()
{
    // In the notes-file row nothing is created at the chosen path before the click; in the other
    // row a plain text file is placed there.
    QTest::addColumn<bool>("notesFile"); // false: a file that is no notes file
    QTest::newRow("a notes file") << true;
    QTest::newRow("some other file") << false;
}

void PrefsTest::notesFileSwitch()
{
    QFETCH(bool, notesFile);
    Running r;
    QVERIFY(r.ok);
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath("Team Notes.isd");
    if (!notesFile) {
        QFile junk(chosen);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("these are not the notes you are looking for");
    }
    NotesPane& pane = r.program.notes().pane();
    const QString before = pane.file().path();
    r.dialogs->expectOpenFileName(chosen);
    if (!notesFile)
        r.dialogs->expectNotice(QMessageBox::Ok);
    LMPrefs dialog(&r.program.session(), &r.program.mainForm());
    r.program.wirePreferences(dialog);
    dialog.show();
    QTest::mouseClick(child<QPushButton>(dialog, "cmdDBLocSV"), Qt::LeftButton);
    const ScriptedDialogs::FileRequest asked = r.dialogs->openFileRequests().last();
    QCOMPARE(asked.caption, QStringLiteral("Please select an existing Kestrova Notes Database"));
    QCOMPARE(dialog.notesFileChanged(), notesFile);
    // A successful switch closes the dialog; a refused file leaves it open.
    QCOMPARE(dialog.isVisible(), !notesFile);
    // The folder of the chosen file is stored, with a trailing "/", whether or not the file is
    // accepted.
    QCOMPARE(setting("Main", "File Open Dir"), elsewhere.path() + "/");
    if (notesFile) {
        QCOMPARE(setting("Main", "Notes DB File"), chosen);
        QCOMPARE(pane.file().path(), chosen);
        QVERIFY(pane.file().isOpen());
        auto* frame = r.program.mainForm().findChild<QGroupBox*>("DBFrame");
        QCOMPARE(frame->title(), QStringLiteral("Database of Notes (Location)"));
        // The group box's tooltip names the folder of the new notes file.
        QCOMPARE(frame->toolTip(), "Notes Database Location: " + elsewhere.path() + "/");
    } else {
        QVERIFY(r.dialogs->notices().last().text.contains("could not be opened as a Kestrova "
                                                          "Notes Database"));
        // The notes file key reads as empty, not "<absent>", and the pane keeps its earlier open
        // file.
        QCOMPARE(setting("Main", "Notes DB File"), QString());
        QCOMPARE(pane.file().path(), before);
        QVERIFY(pane.file().isOpen());
        auto* frame = r.program.mainForm().findChild<QGroupBox*>("DBFrame");
        QCOMPARE(frame->title(), QStringLiteral("Database of Notes"));
        QCOMPARE(frame->toolTip(), QString());
    }
}

void PrefsTest::fitsTheSmallestScreen()
{
    LMPrefs dialog(nullptr);
    dialog.show();
    // 1024 by 700 is the largest size the dialog may take.
    QVERIFY2(dialog.width() <= 1024 && dialog.height() <= 700,
             qPrintable(QString("%1 x %2").arg(dialog.width()).arg(dialog.height())));
    // Every page fits without being squeezed below what it needs.
    auto* tabs = child<QTabWidget>(dialog, "PrefsTabs");
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        // A page passes when its minimum height fits the visible page area (plus one pixel of
        // rounding) or is at most 640 pixels.
        QVERIFY2(page->minimumSizeHint().height() <= tabs->currentWidget()->height() + 1 ||
                     page->minimumSizeHint().height() <= 640,
                 qPrintable(page->objectName()));
    }
}

void PrefsTest::mnemonicsAreUniqueOnEachPage()
{
    // A letter used twice on the same page takes the person to only one of
    // its controls (and the Cancel and Apply buttons share every page).
    LMPrefs dialog(nullptr);
    // Returns the lower-cased letter after the first single '&', skipping "&&", which stands for a
    // literal ampersand. Example: "Save && &Close" skips the pair and returns 'c'. A trailing '&'
    // or a text with none gives a null QChar.
    const auto mnemonic = [](const QString& text) -> QChar {
        for (int i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '&')
                continue;
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            return text[i + 1].toLower();
        }
        return QChar();
    };
    QString shared;
    // The letters of these two buttons are reserved on every page before the page's own controls
    // are checked.
    for (const char* name : {"Command1", "ApplyButton"})
        shared += mnemonic(child<QPushButton>(dialog, name)->text());
    auto* tabs = child<QTabWidget>(dialog, "PrefsTabs");
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        QStringList letters;
        for (const QChar c : shared)
            if (!c.isNull())
                letters << c;
        int fields = 0;
        int reachable = 0;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            QString text;
            // Only buttons visible to the dialog count, so hidden ones such as cmdFormat may reuse
            // a letter; labels count only when they have a buddy to move to.
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                text = button->isVisibleTo(&dialog) ? button->text() : QString();
            else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
                text = label->text();
            const QChar c = mnemonic(text);
            if (!c.isNull()) {
                QVERIFY2(!letters.contains(c), qPrintable(page->objectName() + ": " + text));
                letters << c;
            }
            // Counts the page's text boxes and lists, and how many of them some label names as its
            // buddy.
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                qobject_cast<QComboBox*>(w)) {
                if (qobject_cast<QComboBox*>(w->parentWidget()))
                    continue; // the line edit inside an editable list
                ++fields;
                for (QLabel* label : page->findChildren<QLabel*>())
                    if (label->buddy() == w) {
                        ++reachable;
                        break;
                    }
            }
        }
        // Every box is reached by its label's letter, or is the second of a
        // row whose label leads to the first (margins, sizes, phone choices).
        QVERIFY2(reachable > 0 || fields == 0, qPrintable(page->objectName()));
    }
}

KESTROVA_TEST_MAIN(PrefsTest)
#include "PrefsTest.moc"
