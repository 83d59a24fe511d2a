/*
 * Starts the main window against a cleared settings store and checks its designed layout, menus,
 * resize rules, saved placement, start-up and shutdown order, and its input panel. Most tests go
 * through StartedForm, which lets a test install hooks or connect signals before start runs, then
 * waits until the window is exposed and active. init empties the store so each test begins as a
 * first run, and cleanup resets Clock after tests that fix the time. main sets 288 dots per inch,
 * so twips and pixels convert exactly and designed positions compare as whole numbers.
 */
#include "frame/MainForm.h"

#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/ImageButton.h"
#include "core/ScriptedDialogs.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "core/Twips.h"
#include "frame/AboutDialog.h"
#include "frame/IFPanel.h"
#include "frame/Intro.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSettings>

namespace {

void clearStore()
{
    // Empties the program's user-scope INI store, so a test starts with no saved size, place or
    // preferences.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Kestrova", "Kestrova").clear();
}

QString mainSetting(const char* key)
{
    // Reads one main-section setting with "<absent>" as the default, so a test can tell a missing
    // key from an empty value.
    return ReadSetting(SettingKeys::App::Main, SettingKeys::Section::Main, key, "<absent>");
}

// Geometry of a control in twips, as the resize rules see it.
int dim(const MainForm& form, const QString& name, const QString& which)
{
    // A missing control gives -1, which fails any comparison with a designed value. Any which
    // other than left, top or width is read as height.
    const QWidget* w = form.findChild<QWidget*>(name);
    if (!w)
        return -1;
    const QRect g = w->geometry();
    if (which == "left")
        return pixelsToTwipsX(g.x());
    if (which == "top")
        return pixelsToTwipsY(g.y());
    if (which == "width")
        return pixelsToTwipsX(g.width());
    return pixelsToTwipsY(g.height());
}

// Where a centred window of this size sits (its title bar stays on a screen
// that is smaller than the window).
QPoint centredOn(const QRect& area, const QRect& outer)
{
    // The offset is clamped at zero, so a window bigger than the area sits at its left or top
    // edge. Example: an area 1000 wide at x 0 with a window 800 wide gives x 100, and a window
    // 1200 wide gives x 0.
    return {area.x() + qMax(0, (area.width() - outer.width()) / 2),
            area.y() + qMax(0, (area.height() - outer.height()) / 2)};
}

struct StartedForm
{
    // setUp runs before start, so hooks and signal connections are already in place for the
    // start-up sequence itself.
    explicit StartedForm(std::function<void(MainForm&)> setUp = {})
    {
        if (setUp)
            setUp(form);
        form.start();
        // Waiting for exposure and then activation lets whatever the form does on its first
        // activation finish before the test measures anything.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }
    MainForm form;
};

} // namespace

class MainFormTest : public QObject
{
    Q_OBJECT
private slots:
    // Clears the store before every test and every data row, so saved geometry never carries over.
    void init() { clearStore(); }
    // Puts the clock back after tests that fixed it with Clock::setNow.
    void cleanup() { Clock::reset(); }

    void firstStartIsDesignSizeAndCentred();
    void splashClosesAtFirstActivation();
    void menusInOrderAndLaterCommandsDisabled();
    void taskStatusHasItsLabel();
    void supportContactOnlyWhenSet_data();
    void supportContactOnlyWhenSet();
    void resizeRules_data();
    void resizeRules();
    void minimiseAndRestoreMoveNothing();
    void tooSmallSnapsBackAndSaves();
    void savedPlaceIsRestored();
    void savedLeftZeroCentres();
    void emailTemplateCaption_data();
    void emailTemplateCaption();
    void startUpRunsStepsInOrder();
    void failedSetUpEndsStartUp();
    void activationReadsWording();
    void toolButtonsSaveEditsFirst();
    void inputPanelLocksWindow();
    void inputPanelKeys();
    void dayChangeRefreshesOncePerNewDay();
    void saveScreenCommand();
    void closeSavesAndReleases();
};

void MainFormTest::firstStartIsDesignSizeAndCentred()
{
    StartedForm started;
    MainForm& form = started.form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Kestrova v1.8"));
    // The design size in twips, which every resize test starts from and returns to.
    QCOMPARE(form.formWidth(), 10740);
    QCOMPARE(form.formHeight(), 6675);
    const QRect outer = form.frameGeometry();
    // The outer frame, title bar included, must be centred in the screen's available area on a
    // first start.
    QCOMPARE(outer.topLeft(), centredOn(form.screen()->availableGeometry(), outer));
    // Every designed control is there, under its name.
    for (const char* name :
         {"ContactsFrame", "DBFrame",     "TasksFrame",  "CalFrame",        "Picture1",
          "CompanyList",   "ContList",    "txtCompany",  "BusinessAddress", "optBA",
          "optHA",         "optOA",       "txtJobTitle", "HomePhone",       "CellPhone",
          "BusinessPhone", "BusinessTwo", "HPLbl",       "MPLbl",           "BPLbl",
          "FPLBL",         "cmdDial0",    "cmdDial3",    "cboEmail",        "eMailAddress",
          "ToolBar",       "Toolbar1",    "EntryList",   "RecordText",      "ToolBar3",
          "Picture6",      "CalDate",     "lblCalDate",  "CalEntryList",    "Image0",
          "IFPanel"})
        QVERIFY2(form.findChild<QWidget*>(name), name);
    // Designed positions in twips; they are exact because a pixel is five twips at the test's DPI.
    QCOMPARE(dim(form, "RecordText", "left"), 4050);
    QCOMPARE(dim(form, "CalFrame", "top"), 4665);
    QCOMPARE(dim(form, "Image0", "left"), 10050);
    QCOMPARE(form.findChild<QWidget*>("Image0")->toolTip(), QStringLiteral("Exit from Program"));
    // The input panel exists from the start but stays hidden until it is opened.
    QVERIFY(!form.findChild<QWidget*>("IFPanel")->isVisible());
}

// "Status:" stands whole between the tasks strip's buttons and its box.
void MainFormTest::taskStatusHasItsLabel()
{
    StartedForm started;
    MainForm& form = started.form;
    auto* strip = form.findChild<QWidget*>("ToolBar3");
    auto* label = strip->findChild<QLabel*>("lblTaskStatus");
    auto* status = strip->findChild<QComboBox*>("TaskStatus");
    QVERIFY(label && status);
    QCOMPARE(label->text(), QStringLiteral("Status:"));
    QVERIFY(label->isVisible());
    // The label's preferred width must fit inside its actual width, or "Status:" would be clipped.
    QVERIFY2(label->sizeHint().width() <= label->width(),
             qPrintable(QStringLiteral("needs %1 px, has %2")
                            .arg(label->sizeHint().width())
                            .arg(label->width())));
    // Finds the rightmost edge of any image button on the strip. The label must start after it,
    // the box must start after the label, and the box must end inside the strip.
    int buttonsEnd = 0;
    for (const ImageButton* button : strip->findChildren<ImageButton*>())
        buttonsEnd = qMax(buttonsEnd, button->geometry().right());
    QVERIFY(buttonsEnd < label->geometry().left());
    QVERIFY(label->geometry().right() < status->geometry().left());
    QVERIFY(status->geometry().right() < strip->width());
}

// The About window and the request to report a problem name the support
// contact from the settings, and nothing at all without one.
void MainFormTest::supportContactOnlyWhenSet_data()
{
    QTest::addColumn<QString>("setting"); // null: absent
    QTest::addColumn<QString>("shown");   // empty: no support line
    QTest::newRow("absent") << QString() << QString();
    QTest::newRow("blank") << "  " << QString();
    QTest::newRow("set") << " help@kestrova.dev "
                         << "help@kestrova.dev";
}

void MainFormTest::supportContactOnlyWhenSet()
{
    QFETCH(QString, setting);
    QFETCH(QString, shown);
    clearStore();
    // A null setting leaves the key unwritten, while the blank row writes spaces. Both must show
    // nothing, and the set row shows its value without the surrounding spaces.
    if (!setting.isNull())
        WriteSetting("Kestrova", "Main", "Support Contact", setting);

    AboutDialog about(nullptr);
    const QString text = about.findChild<QLabel*>("lblAbout")->text();
    // Whatever the setting, the About text must never contain "example.".
    QVERIFY2(!text.contains("example."), qPrintable(text));
    QCOMPARE(text.contains("Support: "), !shown.isEmpty());
    const QString request = AppInfo::reportRequest();
    if (shown.isEmpty()) {
        QCOMPARE(request, QString());
    } else {
        // With a contact set, the About text shows it as a mailto link whose visible text is the
        // trimmed contact.
        QVERIFY(text.contains("mailto:" + shown + "\">" + shown + "<"));
        QCOMPARE(request, "  Please send an eMail about this to   " + shown + "    ... Thanks!");
    }
}

void MainFormTest::splashClosesAtFirstActivation()
{
    auto* splash = new Intro;
    QPointer<Intro> watch(splash);
    // Deleted on close, so the QPointer goes null once the form closes it; the final check accepts
    // null or merely hidden.
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->present();
    QVERIFY(splash->isVisible());
    MainForm form;
    // The splash is handed to start, and the form must close it at its first activation.
    form.start(splash);
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_VERIFY(watch.isNull() || !watch->isVisible());
}

void MainFormTest::menusInOrderAndLaterCommandsDisabled()
{
    StartedForm started;
    MainForm& form = started.form;
    QStringList titles;
    for (QMenu* menu : form.menus().topMenus())
        titles << menu->title();
    QCOMPARE(titles, (QStringList{"&File", "&Contacts", "&Notes", "Ca&lendar", "Tas&ks", "&Tools",
                                  "&Editor", "&Help"}));
    // Commands the frame handles itself are enabled straight away.
    for (const char* own :
         {"mFilePrinterSetup", "mFileSaveScreen", "mFileExit", "mHelpContents", "mHelpAbout"})
        QVERIFY2(form.menus().action(own)->isEnabled(), own);
    // Commands whose panes are not attached cannot be chosen.
    for (const char* later : {"mFilePreferences", "mContactsNew", "mNotesNew", "mTasksRefresh",
                              "mCalendarRefresh", "mToolsTracker", "mEditorSave"})
        QVERIFY2(!form.menus().action(later)->isEnabled(), later);
    // The shortcuts expected for two of the commands.
    QCOMPARE(form.menus().action("mContactsToggle")->shortcut(), QKeySequence("Ctrl+T"));
    QCOMPARE(form.menus().action("mNotesRename")->shortcut(), QKeySequence("F2"));
    // The doubled ampersand in a menu text shows as one "&" rather than marking a mnemonic.
    QCOMPARE(form.menus().action("mFileSaveScreen")->text(),
             QStringLiteral("&Save Screen Size && Location"));
}

void MainFormTest::resizeRules_data()
{
    // Each row changes the width by dw and the height by dh twips, names one control and one
    // dimension, and gives how much that dimension must change. Some controls follow the full
    // change, the phone boxes and their neighbours take half of it, and the rest stay put.
    // Example: widening by 1500 moves the exit button 1500 right but widens the home phone by only
    // 750.
    QTest::addColumn<int>("dw");
    QTest::addColumn<int>("dh");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("change");

    const int w = 1000;
    QTest::newRow("exit button moves") << w << 0 << "Image0"
                                       << "left" << 1000;
    QTest::newRow("home phone widens by half") << w << 0 << "HomePhone"
                                               << "width" << 500;
    QTest::newRow("cell phone widens by half") << w << 0 << "CellPhone"
                                               << "width" << 500;
    QTest::newRow("business phone widens by half") << w << 0 << "BusinessPhone"
                                                   << "width" << 500;
    QTest::newRow("business two widens by half") << w << 0 << "BusinessTwo"
                                                 << "width" << 500;
    QTest::newRow("business phone moves by half") << w << 0 << "BusinessPhone"
                                                  << "left" << 500;
    QTest::newRow("business label moves by half") << w << 0 << "BPLbl"
                                                  << "left" << 500;
    QTest::newRow("dial 2 moves by half") << w << 0 << "cmdDial2"
                                          << "left" << 500;
    QTest::newRow("dial 0 moves") << w << 0 << "cmdDial0"
                                  << "left" << 1000;
    QTest::newRow("date box moves") << w << 0 << "CalDate"
                                    << "left" << 1000;
    QTest::newRow("date label moves") << w << 0 << "lblCalDate"
                                      << "left" << 1000;
    QTest::newRow("contacts frame widens") << w << 0 << "ContactsFrame"
                                           << "width" << 1000;
    QTest::newRow("notes frame follows") << w << 0 << "DBFrame"
                                         << "width" << 1000;
    QTest::newRow("note text widens") << w << 0 << "RecordText"
                                      << "width" << 1000;
    QTest::newRow("calendar list widens") << w << 0 << "CalEntryList"
                                          << "width" << 1000;
    QTest::newRow("job title widens") << w << 0 << "txtJobTitle"
                                      << "width" << 1000;
    QTest::newRow("e-mail widens") << w << 0 << "eMailAddress"
                                   << "width" << 1000;
    QTest::newRow("contact list keeps width") << w << 0 << "ContList"
                                              << "width" << 0;
    QTest::newRow("company box keeps place") << w << 0 << "txtCompany"
                                             << "left" << 0;
    QTest::newRow("tasks frame keeps width") << w << 0 << "TasksFrame"
                                             << "width" << 0;
    QTest::newRow("other buttons stay") << w << 0 << "Image18"
                                        << "left" << 0;
    // Height rows: the frames below the notes move down, the notes pane and its lists grow, and
    // the other panes keep their height.
    const int h = 900;
    QTest::newRow("tasks frame moves down") << 0 << h << "TasksFrame"
                                            << "top" << 900;
    QTest::newRow("calendar frame follows") << 0 << h << "CalFrame"
                                            << "top" << 900;
    QTest::newRow("notes frame grows") << 0 << h << "DBFrame"
                                       << "height" << 900;
    QTest::newRow("note list grows") << 0 << h << "EntryList"
                                     << "height" << 900;
    QTest::newRow("note text grows") << 0 << h << "RecordText"
                                     << "height" << 900;
    QTest::newRow("contacts frame keeps height") << 0 << h << "ContactsFrame"
                                                 << "height" << 0;
    QTest::newRow("task list keeps height") << 0 << h << "TaskEntryList"
                                            << "height" << 0;
    QTest::newRow("both: exit button") << 1500 << 600 << "Image0"
                                       << "left" << 1500;
    QTest::newRow("both: phone") << 1500 << 600 << "HomePhone"
                                 << "width" << 750;
}

void MainFormTest::resizeRules()
{
    QFETCH(int, dw);
    QFETCH(int, dh);
    QFETCH(QString, control);
    QFETCH(QString, which);
    QFETCH(int, change);
    StartedForm started;
    MainForm& form = started.form;
    // Measured at the design size before resizing, so the difference is the change the rule made.
    const int before = dim(form, control, which);
    form.setFormSize(10740 + dw, 6675 + dh);
    // Polls, because the new size reaches the form through the event loop.
    QTRY_COMPARE(form.formWidth(), 10740 + dw);
    QTRY_COMPARE(form.formHeight(), 6675 + dh);
    QCOMPARE(dim(form, control, which) - before, change);
    // Back to the design size restores the designed place exactly.
    form.setFormSize(10740, 6675);
    QTRY_COMPARE(form.formWidth(), 10740);
    // Reaching the designed value exactly after the round trip means no rounding drift is left
    // behind.
    QCOMPARE(dim(form, control, which), before);
}

void MainFormTest::minimiseAndRestoreMoveNothing()
{
    StartedForm started;
    MainForm& form = started.form;
    // Starting above the design size makes any wrong relayout on restore show up as moved or
    // resized controls.
    form.setFormSize(11740, 7000);
    QTRY_COMPARE(form.formWidth(), 11740);
    const QSize restoredSize = form.size();
    const int exitLeft = dim(form, "Image0", "left");
    const int phoneWidth = dim(form, "HomePhone", "width");
    // The offscreen platform resizes nothing on a minimise or a restore, so
    // the test plays the part of a desktop window system: the state change
    // first, then a resize of the minimised window down to its taskbar stub,
    // then the restore with the old size given back. Each call sends its
    // WindowStateChange or QResizeEvent to the form at once; the stub is
    // checked before offscreen puts its own size back.
    form.showMinimized();
    QVERIFY(form.isMinimized());
    form.resize(160, 28);
    // The stub-sized resize while minimised must not lay out the controls again.
    QCOMPARE(dim(form, "Image0", "left"), exitLeft);
    QCOMPARE(dim(form, "HomePhone", "width"), phoneWidth);
    QCOMPARE(form.width(), 160); // not snapped back as a too small window
    form.showNormal();
    QVERIFY(!form.isMinimized());
    // The restore gives the old size back, after which both the form size and the layout must be
    // as before minimising.
    form.resize(restoredSize);
    // Lets any events queued by the restore reach the form before the checks.
    QCoreApplication::processEvents();
    QCOMPARE(form.formWidth(), 11740);
    QCOMPARE(dim(form, "Image0", "left"), exitLeft);
    QCOMPARE(dim(form, "HomePhone", "width"), phoneWidth);
}

void MainFormTest::tooSmallSnapsBackAndSaves()
{
    StartedForm started;
    MainForm& form = started.form;
    // Larger than design in both directions, which is a valid size.
    form.setFormSize(11740, 7675);
    QTRY_COMPARE(form.formWidth(), 11740);
    // Resizing to a valid size saves no settings.
    QCOMPARE(mainSetting("ScreenWidth"), QStringLiteral("<absent>"));
    // Only the width is too small; the height is not.
    form.setFormSize(9000, 7675);
    // Snapping back resets both width and height to the design size, although only the width was
    // too small, and saves the result.
    QTRY_COMPARE(form.formWidth(), 10740);
    QTRY_COMPARE(form.formHeight(), 6675);
    QCOMPARE(mainSetting("ScreenWidth"), QStringLiteral("10740"));
    QCOMPARE(mainSetting("ScreenHeight"), QStringLiteral("6675"));
    // The place is saved as well; its value depends on the screen, so only its presence is
    // checked.
    QVERIFY(mainSetting("ScreenLeft") != QStringLiteral("<absent>"));
    QVERIFY(mainSetting("ScreenTop") != QStringLiteral("<absent>"));
    // Controls are laid out for the design size again.
    QCOMPARE(dim(form, "Image0", "left"), 10050);
    // 1400 is the home phone's width at the design size.
    QCOMPARE(dim(form, "HomePhone", "width"), 1400);
    QCOMPARE(dim(form, "TasksFrame", "top"), 4665);
}

void MainFormTest::savedPlaceIsRestored()
{
    // Saved place and size in twips; the form must take them as they are.
    WriteSetting("Kestrova", "Main", "ScreenLeft", "1500");
    WriteSetting("Kestrova", "Main", "ScreenTop", "900");
    WriteSetting("Kestrova", "Main", "ScreenWidth", "12240");
    WriteSetting("Kestrova", "Main", "ScreenHeight", "7275");
    StartedForm started;
    MainForm& form = started.form;
    QCOMPARE(form.formWidth(), 12240);
    QCOMPARE(form.formHeight(), 7275);
    QCOMPARE(pixelsToTwipsX(form.frameGeometry().x()), 1500);
    QCOMPARE(pixelsToTwipsY(form.frameGeometry().y()), 900);
    // The first activation fitted the controls to the restored size.
    QCOMPARE(dim(form, "Image0", "left"), 10050 + 1500);
    QCOMPARE(dim(form, "TasksFrame", "top"), 4665 + 600);
}

void MainFormTest::savedLeftZeroCentres()
{
    // A saved left of 0 is treated as no saved place: the form centres itself, and the saved top
    // is not used.
    WriteSetting("Kestrova", "Main", "ScreenLeft", "0");
    WriteSetting("Kestrova", "Main", "ScreenTop", "900");
    StartedForm started;
    const QRect outer = started.form.frameGeometry();
    QCOMPARE(outer.topLeft(), centredOn(started.form.screen()->availableGeometry(), outer));
    QVERIFY(pixelsToTwipsY(outer.y()) != 900);
}

void MainFormTest::emailTemplateCaption_data()
{
    // The caption ends with the template's base name, taken after the last slash or backslash and
    // without its extension. Unset gives "None", while a bare file name or the very short path
    // gives nothing.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("name");
    QTest::newRow("unset") << ""
                           << "None";
    QTest::newRow("backslash path") << "C:\\Templates\\Offer.oft"
                                    << "Offer";
    QTest::newRow("slash path") << "/home/me/Templates/Offer.oft"
                                << "Offer";
    QTest::newRow("no folder") << "Offer.oft"
                               << "";
    QTest::newRow("short name") << "/t/a.b"
                                << "";
}

void MainFormTest::emailTemplateCaption()
{
    QFETCH(QString, setting);
    QFETCH(QString, name);
    // An empty setting leaves the key unwritten; init has already cleared the store.
    if (!setting.isEmpty())
        WriteSetting("Kestrova", "Main", "Inbox Template File", setting);
    StartedForm started;
    QCOMPARE(started.form.menus().action("mFilesTemplates")->text(),
             QStringLiteral("Select eMail &Template ... ") + name);
    QCOMPARE(started.form.findChild<QWidget*>("cboEmail")->toolTip(),
             QStringLiteral("Current eMail Template file is: ") + name);
}

void MainFormTest::startUpRunsStepsInOrder()
{
    QStringList calls;
    bool startingUpDuringSetUp = false;
    // Each hook records its step. The contact-list hook also records whether the form was visible
    // by then, and the set-up hook records whether the form reported itself as starting up.
    StartedForm started([&](MainForm& form) {
        auto& h = form.hooks();
        h.openNotesFile = [&] { calls << "notes"; };
        h.clearNoteAndSelectFirst = [&] { calls << "first note"; };
        h.outlookSetUp = [&, f = &form] {
            calls << "outlook";
            startingUpDuringSetUp = f->isStartingUp();
            return true;
        };
        h.loadTaskStatus = [&] { calls << "tasks"; };
        h.refreshCalendar = [&] { calls << "calendar"; };
        h.reloadContactLists = [&, f = &form] {
            calls << (f->isVisible() ? "contacts (shown)" : "contacts (hidden)");
        };
        h.showContactDetails = [&] { calls << "details"; };
        h.tasksFolderPath = [] { return QStringLiteral("Personal Folders/Tasks"); };
        h.calendarFolderPath = [] { return QStringLiteral("Personal Folders/Calendar"); };
    });
    // The expected order: notes opened and the first note selected, then set-up, tasks and
    // calendar, the contact lists only once the form is shown, and details last.
    QCOMPARE(calls, (QStringList{"notes", "first note", "outlook", "tasks", "calendar",
                                 "contacts (shown)", "details"}));
    QVERIFY(AppPaths::notesFile().endsWith("/Kestrova/QN Contact Notes.isd"));
    // isStartingUp must be true during set-up and false once start has returned.
    QVERIFY(startingUpDuringSetUp);
    QVERIFY(!started.form.isStartingUp());
    // The frames' tooltips carry the folder paths returned by the hooks.
    QCOMPARE(started.form.findChild<QWidget*>("TasksFrame")->toolTip(),
             QStringLiteral("Tasks Folder Location: Personal Folders/Tasks"));
    QCOMPARE(started.form.findChild<QWidget*>("CalFrame")->toolTip(),
             QStringLiteral("Calendar Folder Location: Personal Folders/Calendar"));
    // The date box starts at today's date in M/d/yyyy form.
    QCOMPARE(started.form.findChild<QComboBox*>("CalDate")->currentText(),
             QDate::currentDate().toString("M/d/yyyy"));
}

void MainFormTest::failedSetUpEndsStartUp()
{
    QStringList calls;
    MainForm form;
    form.hooks().outlookSetUp = [&] {
        calls << "outlook";
        return false;
    };
    form.hooks().loadTaskStatus = [&] { calls << "tasks"; };
    form.hooks().reloadContactLists = [&] { calls << "contacts"; };
    // When set-up returns false, start returns false at once: no later step runs and the form is
    // never shown.
    QVERIFY(!form.start());
    QCOMPARE(calls, QStringList{"outlook"});
    QVERIFY(!form.isVisible());
}

void MainFormTest::activationReadsWording()
{
    // Written before the form starts, so the first activation reads it and sets the wording
    // checked below.
    WriteSetting("Kestrova", "Main", "SearchFileAs", "No");
    int activations = 0;
    StartedForm started([&](MainForm& form) {
        QObject::connect(&form, &MainForm::activating, &form, [&] { ++activations; });
    });
    MainForm& form = started.form;
    // At least one activation happens during start-up.
    QVERIFY(activations >= 1);
    QCOMPARE(form.menus().action("mContactsAllTasks")->text(),
             QStringLiteral("List All Task &Items for Selected Company"));
    QCOMPARE(form.findChild<QWidget*>("Image38")->toolTip(),
             QStringLiteral("List all Tasks Items and Calendar Events for Selected Company"));

    // Each activation tells the panes, which re-read what the preferences
    // may have changed.
    const int before = activations;
    // Activating another window and coming back must raise exactly one more activating signal.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(activations, before + 1);
}

void MainFormTest::toolButtonsSaveEditsFirst()
{
    QStringList calls;
    bool noteSelected = false;
    StartedForm started([&](MainForm& form) {
        form.hooks().checkEdits = [&] { calls << "save"; };
        form.hooks().noteSelected = [&] { return noteSelected; };
    });
    MainForm& form = started.form;
    // Commands are supplied per tool, so each press can be recorded next to the save hook's entry.
    form.setToolCommand(Tool::CancelChanges, [&] { calls << "cancel changes"; });
    form.setToolCommand(Tool::Bold, [&] { calls << "bold"; });
    form.setToolCommand(Tool::ReloadContacts, [&] { calls << "reload"; });

    // Image14 must run the ReloadContacts command after saving edits first.
    QTest::mouseClick(form.findChild<QWidget*>("Image14"), Qt::LeftButton);
    QCOMPARE(calls, (QStringList{"save", "reload"}));
    calls.clear();
    form.dispatchToolButton(Tool::Bold); // needs a note; none selected
    QCOMPARE(calls, (QStringList{"save"}));
    calls.clear();
    noteSelected = true;
    form.dispatchToolButton(Tool::Bold);
    QCOMPARE(calls, (QStringList{"save", "bold"}));
    calls.clear();
    form.dispatchToolButton(Tool::CancelChanges); // throws edits away, so it never saves first
    QCOMPARE(calls, (QStringList{"cancel changes"}));
    // A button whose command is not there yet cannot be pressed.
    QVERIFY(!form.findChild<QWidget*>("Image39")->isEnabled());
    QVERIFY(form.findChild<QWidget*>("Image14")->isEnabled());
}

void MainFormTest::inputPanelLocksWindow()
{
    StartedForm started;
    MainForm& form = started.form;
    IFPanel* panel = form.inputPanel();
    // Opening the panel over the notes list must disable the four frames and every top menu until
    // the panel closes.
    panel->open("new note", QString(), form.findChild<QWidget*>("EntryList"));
    QVERIFY(panel->isVisible());
    for (const char* frame : {"ContactsFrame", "DBFrame", "TasksFrame", "CalFrame"})
        QVERIFY2(!form.findChild<QWidget*>(frame)->isEnabled(), frame);
    for (QMenu* menu : form.menus().topMenus())
        QVERIFY(!menu->menuAction()->isEnabled());
    const QWidget* list = form.findChild<QWidget*>("EntryList");
    // The panel's place is measured against the list in central-widget coordinates: 700 twips
    // right, 150 down, and 7000 twips wide.
    const QPoint listAt = list->mapTo(form.centralWidget(), QPoint(0, 0));
    QCOMPARE(pixelsToTwipsX(panel->x() - listAt.x()), 700);
    QCOMPARE(pixelsToTwipsY(panel->y() - listAt.y()), 150);
    QCOMPARE(pixelsToTwipsX(panel->width()), 7000);
    panel->close();
    for (const char* frame : {"ContactsFrame", "DBFrame", "TasksFrame", "CalFrame"})
        QVERIFY2(form.findChild<QWidget*>(frame)->isEnabled(), frame);
    for (QMenu* menu : form.menus().topMenus())
        QVERIFY(menu->menuAction()->isEnabled());
}

void MainFormTest::inputPanelKeys()
{
    ScriptedDialogs::Install dialogs;
    StartedForm started;
    MainForm& form = started.form;
    IFPanel* panel = form.inputPanel();
    QStringList results;
    // accepted records "command=text" and cancelled records "command x", so results shows each
    // outcome in order.
    connect(panel, &IFPanel::accepted, this,
            [&](const QString& cmd, const QString& text) { results << cmd + "=" + text; });
    connect(panel, &IFPanel::cancelled, this, [&](const QString& cmd) { results << cmd + " x"; });

    panel->open("rename", QString(), form.findChild<QWidget*>("EntryList"));
    QLineEdit* field = panel->field();
    QCOMPARE(field->objectName(), QStringLiteral("InputField"));
    // Return on an empty field must raise a notice answered with OK, and leave the panel open, the
    // window locked and nothing emitted.
    dialogs->expectNotice(QMessageBox::Ok);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(dialogs->notices().size(), 1);
    QCOMPARE(dialogs->notices().first().text,
             QStringLiteral("A value must be entered.  Use [Esc] to cancel."));
    QCOMPARE(dialogs->notices().first().title, QStringLiteral("Kestrova v1.8"));
    QVERIFY(panel->isVisible());
    QVERIFY(!form.findChild<QWidget*>("DBFrame")->isEnabled());
    QVERIFY(results.isEmpty());

    QTest::keyClicks(field, "Meeting notes");
    QTest::keyClick(field, Qt::Key_Return);
    // A typed value is accepted on Return, closes the panel and unlocks the frames.
    QCOMPARE(results, QStringList{"rename=Meeting notes"});
    QVERIFY(!panel->isVisible());
    QVERIFY(form.findChild<QWidget*>("DBFrame")->isEnabled());

    panel->open("new", "draft", form.findChild<QWidget*>("EntryList"));
    // Esc cancels even when the panel opened with initial text.
    QTest::keyClick(panel->field(), Qt::Key_Escape);
    QCOMPARE(results.last(), QStringLiteral("new x"));
    QVERIFY(!panel->isVisible());
    QVERIFY(form.findChild<QWidget*>("ContactsFrame")->isEnabled());
}

void MainFormTest::dayChangeRefreshesOncePerNewDay()
{
    // The clock is fixed 30 seconds before midnight.
    Clock::setNow(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 30)));
    int days = 0;
    StartedForm started([&](MainForm& form) {
        QObject::connect(&form, &MainForm::dayChanged, &form, [&] { ++days; });
    });
    MainForm& form = started.form;
    // A tick on the same day raises no dayChanged.
    form.dayChangeTick();
    QCOMPARE(days, 0);
    // Past midnight the first tick raises dayChanged and the next one does not, so each new day is
    // reported once.
    Clock::setNow(QDateTime(QDate(2026, 12, 14), QTime(0, 0, 31)));
    form.dayChangeTick();
    QCOMPARE(days, 1);
    form.dayChangeTick();
    QCOMPARE(days, 1);
}

void MainFormTest::saveScreenCommand()
{
    ScriptedDialogs::Install dialogs;
    int saves = 0;
    // Counts how many times edits are saved.
    StartedForm started([&](MainForm& form) { form.hooks().checkEdits = [&] { ++saves; }; });
    dialogs->expectMessageBox("OK");
    // The command must save edits once, write the design size, and confirm with a box that has
    // only OK.
    started.form.menus().action("mFileSaveScreen")->trigger();
    QCOMPARE(saves, 1);
    QCOMPARE(mainSetting("ScreenWidth"), QStringLiteral("10740"));
    QCOMPARE(mainSetting("ScreenHeight"), QStringLiteral("6675"));
    QCOMPARE(dialogs->messageBoxes().size(), 1);
    const MessageBoxRequest& box = dialogs->messageBoxes().first();
    QVERIFY(box.ok && !box.yes && !box.no && !box.cancel);
    QCOMPARE(box.picture, QStringLiteral("HandShake"));
    QCOMPARE(box.heading, QStringLiteral("User Settings"));
    QCOMPARE(box.message, QStringLiteral("Your latest settings have been saved."));
}

void MainFormTest::closeSavesAndReleases()
{
    QStringList calls;
    StartedForm started([&](MainForm& form) {
        form.hooks().checkEdits = [&] { calls << "save"; };
        form.hooks().closeNotesFile = [&] { calls << "close notes"; };
        // Checks, while the data is being let go, that the closing window is shown and the main
        // window is hidden.
        QObject::connect(&form, &MainForm::releasingOutlook, &form, [&, f = &form] {
            // The closing window is up, the main window hidden, while the
            // program lets go of its data.
            const auto* closing = f->findChild<QDialog*>("ClosingForm");
            calls << (closing && closing->isVisible() && !f->isVisible() ? "release (closing shown)"
                                                                         : "release");
            if (closing)
                QCOMPARE(closing->windowTitle(), QStringLiteral("Kestrova v1.8"));
        });
    });
    // The close box keeps typed edits as well as Exit does.
    started.form.close();
    // Close order: edits saved, notes file closed, then the release with the closing window up.
    QCOMPARE(calls, (QStringList{"save", "close notes", "release (closing shown)"}));
    QVERIFY(!started.form.isVisible());
}

int main(int argc, char* argv[])
{
    // At 288 dots per inch a pixel is five twips, so every designed place and
    // every change the tests make is a whole number of pixels.
    qputenv("QT_FONT_DPI", "288");
    TestEnvironment env;
    QApplication app(argc, argv);
    // US English as the default locale, so text formatted through the default locale reads the
    // same on any machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    MainFormTest tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "MainFormTest.moc"
