/*
 * Runs the main window. The constructor builds the controls and menus, disables each tool button
 * until setToolCommand gives it a command, and wires the input panel's lock and a day timer. start
 * calls load, which sizes and places the window from saved twips, emits loading, runs the note and
 * store set-up hooks and starts the timer. The first WindowActivate then closes the splash,
 * applies the resize rules if a width was saved and sets the contact captions. Closing keeps
 * edits, closes the notes file and emits releasingOutlook behind a ClosingForm.
 */
#include "frame/MainForm.h"

#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/CurrentPrinter.h"
#include "core/DateForms.h"
#include "core/Dialogs.h"
#include "core/HelpFile.h"
#include "core/ImageButton.h"
#include "core/MessageBox.h"
#include "core/Pictures.h"
#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "core/Settings.h"
#include "core/ToolButtons.h"
#include "core/Twips.h"
#include "frame/AboutDialog.h"
#include "frame/ClosingForm.h"
#include "frame/IFPanel.h"
#include "frame/Intro.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTextEdit>

Q_LOGGING_CATEGORY(lcMainForm, "kestrova.mainform")

namespace K = SettingKeys;

namespace {
// Every setting this file reads is in the main app's main section.
QString readMain(const char* key, const QString& fallback)
{
    return ReadSetting(K::App::Main, K::Section::Main, key, fallback);
}
} // namespace

MainForm::MainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowIcon(Pictures::icon(QStringLiteral("Rocket")));
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("MainFormClient"));
    setCentralWidget(client);
    // The controls are placed for a small dialog font; the system's larger
    // default would not fit the designed boxes and labels.
    QFont small = client->font();
    small.setPointSizeF(8.25);
    client->setFont(small);
    m_controls.build(client);
    m_menus.build(menuBar(), this);

    // Each button starts disabled; setToolCommand enables only the buttons that receive a command.
    for (ImageButton* button : std::as_const(m_controls.images)) {
        button->setEnabled(false);
        connect(button, &ImageButton::activated, this,
                [this](int index) { dispatchToolButton(Tool(index)); });
    }

    m_inputPanel = new IFPanel(client);
    m_inputPanel->setLocker([this](bool locked) { setLocked(locked); });

    // The tick comes once every 61 seconds. dayChangeTick compares only dates, so a new day is
    // noticed within that interval.
    m_dayTimer.setInterval(61000);
    connect(&m_dayTimer, &QTimer::timeout, this, &MainForm::dayChangeTick);

    connectOwnCommands();
    // m_firstActivation is still true here, so the resize this causes does not run the resize
    // rules.
    setFormSize(ResizeRules::DesignWidth, ResizeRules::DesignHeight);
}

MainForm::~MainForm() = default;

void MainForm::connectOwnCommands()
{
    m_menus.connectItem(MenuItem::FilePrinterSetup, this, &MainForm::printerSetup);
    m_menus.connectItem(MenuItem::FileSaveScreen, this, &MainForm::saveScreenSizeAndLocation);
    m_menus.connectItem(MenuItem::FileExit, this, &MainForm::exitProgram);
    m_menus.connectItem(MenuItem::HelpContents, this, &MainForm::helpContents);
    m_menus.connectItem(MenuItem::HelpAbout, this, &MainForm::about);
    setToolCommand(Tool::Exit, [this] { exitProgram(); });
}

void MainForm::setToolCommand(Tool tool, std::function<void()> command)
{
    // insert replaces any earlier command for the same tool.
    m_toolCommands.insert(int(tool), std::move(command));
    if (ImageButton* button = m_controls.image(tool))
        button->setEnabled(true);
}

void MainForm::checkEdits()
{
    callHook(m_hooks.checkEdits);
}

void MainForm::dispatchToolButton(Tool tool)
{
    // Every command but "throw my changes away" first keeps what was typed.
    if (tool != Tool::CancelChanges)
        checkEdits();
    // A tool that needs a note does nothing unless the noteSelected hook exists and reports a
    // selection; checkEdits has still run.
    if (ToolButtons::needsNote(tool) && !(m_hooks.noteSelected && m_hooks.noteSelected()))
        return;
    // A tool with no command yields an empty function, which the check below skips.
    const auto command = m_toolCommands.value(int(tool));
    if (command)
        command();
}

// ---------------------------------------------------------------- geometry

// The window's size counts the working area below the menus, as designed;
// the menu bar and the window manager's frame come on top of it.
int MainForm::menuHeight() const
{
    // Before the window is shown, the bar's size hint stands in for its height.
    return menuBar()->isVisible() ? menuBar()->height() : menuBar()->sizeHint().height();
}

int MainForm::formWidth() const
{
    return pixelsToTwipsX(width(), this);
}

int MainForm::formHeight() const
{
    // Example: a window 600 pixels high with a 20-pixel menu bar counts 580 pixels, converted to
    // twips.
    return pixelsToTwipsY(height() - menuHeight(), this);
}

void MainForm::setFormSize(int widthTwips, int heightTwips)
{
    resize(twipsToPixelsX(widthTwips, this), twipsToPixelsY(heightTwips, this) + menuHeight());
}

int MainForm::controlDim(const QString& control, ResizeRules::Dim dim) const
{
    // Controls are found by object name; an unknown name reads as 0.
    const QWidget* widget = findChild<QWidget*>(control);
    if (!widget)
        return 0;
    const QRect g = widget->geometry();
    switch (dim) {
    case ResizeRules::Dim::Left:
        return pixelsToTwipsX(g.x(), this);
    case ResizeRules::Dim::Top:
        return pixelsToTwipsY(g.y(), this);
    case ResizeRules::Dim::Width:
        return pixelsToTwipsX(g.width(), this);
    case ResizeRules::Dim::Height:
        return pixelsToTwipsY(g.height(), this);
    }
    return 0;
}

int MainForm::setControlDim(const QString& control, ResizeRules::Dim dim, int twips)
{
    QWidget* widget = findChild<QWidget*>(control);
    // An unknown name echoes the requested value back unchanged.
    if (!widget)
        return twips;
    QRect g = widget->geometry();
    switch (dim) {
    case ResizeRules::Dim::Left:
        g.moveLeft(twipsToPixelsX(twips, this));
        break;
    case ResizeRules::Dim::Top:
        g.moveTop(twipsToPixelsY(twips, this));
        break;
    case ResizeRules::Dim::Width:
        // Negative widths and heights are clamped to zero.
        g.setWidth(qMax(0, twipsToPixelsX(twips, this)));
        break;
    case ResizeRules::Dim::Height:
        g.setHeight(qMax(0, twipsToPixelsY(twips, this)));
        break;
    }
    widget->setGeometry(g);
    // Returns the value read back in twips, which can differ slightly from the request after pixel
    // rounding.
    return controlDim(control, dim);
}

void MainForm::applyResizeRules()
{
    const int width = formWidth();
    const int height = formHeight();
    if (width >= ResizeRules::DesignWidth && height >= ResizeRules::DesignHeight) {
        // The rules get a setter that moves or sizes a named control and reports the value it
        // ended up with.
        m_resize.apply(width, height, [this](const QString& c, ResizeRules::Dim d, int v) {
            return setControlDim(c, d, v);
        });
        return;
    }
    // Too small in either direction: back to the design size, controls laid
    // out for it, and the corrected place saved at once.
    setFormSize(ResizeRules::DesignWidth, ResizeRules::DesignHeight);
    m_resize.apply(
        ResizeRules::DesignWidth, ResizeRules::DesignHeight,
        [this](const QString& c, ResizeRules::Dim d, int v) { return setControlDim(c, d, v); });
    saveGeometrySettings();
}

void MainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Until the first activation the layout is left alone; firstActivation applies the rules
    // itself when a width was saved.
    if (m_firstActivation)
        return;
    if (isMinimized()) {
        // Remembers the minimise so the matching restore can skip a relayout to the same size.
        m_minimisedRestore = true;
        return;
    }
    if (m_minimisedRestore) {
        m_minimisedRestore = false;
        // Restoring gives the size the window had; a restore to another size
        // must still lay the controls out for it.
        if (formWidth() == m_resize.lastWidth() && formHeight() == m_resize.lastHeight())
            return;
    }
    applyResizeRules();
}

void MainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Also set here, since a change to minimised does not always come with a resize event.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        m_minimisedRestore = true;
}

void MainForm::saveGeometrySettings()
{
    // The saved position is the outer frame's, and the saved size is the working area. load
    // restores them the same way, through move and setFormSize.
    const QRect outer = frameGeometry();
    WriteSetting(K::App::Main, K::Section::Main, K::ScreenLeft,
                 SettingValues::wholeOrEmpty(pixelsToTwipsX(outer.x(), this)));
    WriteSetting(K::App::Main, K::Section::Main, K::ScreenTop,
                 SettingValues::wholeOrEmpty(pixelsToTwipsY(outer.y(), this)));
    WriteSetting(K::App::Main, K::Section::Main, K::ScreenWidth,
                 SettingValues::wholeOrEmpty(formWidth()));
    WriteSetting(K::App::Main, K::Section::Main, K::ScreenHeight,
                 SettingValues::wholeOrEmpty(formHeight()));
}

// ----------------------------------------------------------------- start-up

QString MainForm::horizonCaption(const QString& base, double days)
{
    // Example: base "Tasks" with 7 days gives "Tasks (7 Day Horizon)". One day or fewer leaves the
    // base unchanged.
    if (days > 1)
        return base + QStringLiteral(" (") + SettingValues::wholeNumber(days) +
               QStringLiteral(" Day Horizon)");
    return base;
}

QString MainForm::emailTemplateName(const QString& setting)
{
    if (setting.isEmpty())
        return QStringLiteral("None");
    // Whichever separator comes last is used, so both slash styles work.
    const int slash =
        qMax(setting.lastIndexOf(QLatin1Char('/')), setting.lastIndexOf(QLatin1Char('\\')));
    // A setting with no folder part gives an empty name, not the setting itself.
    if (slash < 0)
        return QString();
    const QString file = setting.mid(slash + 1);
    // The last four characters are dropped as the extension: "dir/Order.oft" gives "Order".
    return file.left(qMax(0, file.size() - 4));
}

void MainForm::showEmailTemplateName(const QString& setting)
{
    const QString name = emailTemplateName(setting);
    if (QAction* item = m_menus.action(MenuItem::FilesTemplates))
        item->setText(QStringLiteral("Select eMail &Template ... ") + name);
    m_controls.cboEmail->setToolTip(QStringLiteral("Current eMail Template file is: ") + name);
}

bool MainForm::start(Intro* splash)
{
    m_splash = splash;
    // A failed load closes the splash here, because no first activation will come to close it.
    if (!load()) {
        if (m_splash)
            m_splash->close();
        return false;
    }
    show();
    callHook(m_hooks.reloadContactLists);
    if (m_hooks.tasksFolderPath)
        m_controls.tasksFrame->setToolTip(QStringLiteral("Tasks Folder Location: ") +
                                          m_hooks.tasksFolderPath());
    if (m_hooks.calendarFolderPath)
        m_controls.calFrame->setToolTip(QStringLiteral("Calendar Folder Location: ") +
                                        m_hooks.calendarFolderPath());
    return true;
}

bool MainForm::load()
{
    // Set again, so the resizes made during load do not run the resize rules.
    m_firstActivation = true;
    setWindowTitle(AppInfo::programTitle());

    m_lastDay = Clock::today();
    m_controls.calDate->setEditText(QString());

    // Layout memory at the design size, which is also the minimum.
    setFormSize(ResizeRules::DesignWidth, ResizeRules::DesignHeight);
    // The rules record each control's dimensions at the design size, read through controlDim.
    m_resize.remember(ResizeRules::DesignWidth, ResizeRules::DesignHeight,
                      [this](const QString& c, ResizeRules::Dim d) { return controlDim(c, d); });

    const QString left = readMain(K::ScreenLeft, QStringLiteral("0"));
    const QString top = readMain(K::ScreenTop, QStringLiteral("0"));
    const QString width = readMain(K::ScreenWidth, QStringLiteral("0"));
    const QString height = readMain(K::ScreenHeight, QStringLiteral("0"));
    // Only a saved left or top overrides the current position, and each axis is judged on its own.
    QPoint place = pos();
    if (SettingValues::isSavedTwips(left))
        place.setX(twipsToPixelsX(SettingValues::twipsValue(left), this));
    if (SettingValues::isSavedTwips(top))
        place.setY(twipsToPixelsY(SettingValues::twipsValue(top), this));
    move(place);
    setFormSize(SettingValues::isSavedTwips(width) ? SettingValues::twipsValue(width) : formWidth(),
                SettingValues::isSavedTwips(height) ? SettingValues::twipsValue(height)
                                                    : formHeight());
    // Centring depends on the left setting alone; a saved top without a saved left is replaced.
    if (!SettingValues::isSavedTwips(left)) {
        if (const QScreen* screen =
                this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            const QSize outer = frameGeometry().size();
            // Centred; a window larger than the screen keeps its title bar
            // on the screen.
            move(area.x() + qMax(0, (area.width() - outer.width()) / 2),
                 area.y() + qMax(0, (area.height() - outer.height()) / 2));
        }
    }

    // Panes read their own settings here, after the window is sized and placed.
    emit loading();

    // Kept for firstActivation, which applies the resize rules only when a width was saved.
    m_savedWidthText = readMain(K::ScreenWidth, QStringLiteral("0"));
    if (SettingValues::isSavedTwips(m_savedWidthText))
        setFormSize(SettingValues::twipsValue(m_savedWidthText), formHeight());

    callHook(m_hooks.openNotesFile);

    // Pending events, including those from the resizes above, run before the note text is cleared.
    QApplication::processEvents();
    m_controls.recordText->clear();
    callHook(m_hooks.clearNoteAndSelectFirst);

    showEmailTemplateName(readMain(K::InboxTemplateFile, QString()));

    // isStartingUp is true only while the set-up hook runs.
    m_startingUp = true;
    // A missing set-up hook counts as success.
    const bool keepRunning = !m_hooks.outlookSetUp || m_hooks.outlookSetUp();
    m_startingUp = false;
    if (!keepRunning)
        return false;

    m_controls.calDate->setEditText(DateForms::shortDate(Clock::today()));
    callHook(m_hooks.loadTaskStatus);
    callHook(m_hooks.refreshCalendar);

    // The day timer starts only after a successful load; m_lastDay was set at the top of load.
    m_dayTimer.start();
    return true;
}

// --------------------------------------------------------------- activation

bool MainForm::event(QEvent* event)
{
    const bool result = QMainWindow::event(event);
    // The base handler runs first. Activations after closing has begun are ignored.
    if (event->type() == QEvent::WindowActivate && !m_closing)
        onActivated();
    return result;
}

void MainForm::firstActivation()
{
    if (m_splash)
        m_splash->close();
    m_firstActivation = false;
    if (SettingValues::isSavedTwips(m_savedWidthText))
        applyResizeRules();
    // The default "Yes" names the items after the selected contact; any other value names them
    // after the company.
    const bool byContact = SettingValues::isYes(readMain(K::SearchFileAs, QStringLiteral("Yes")));
    const QString ending =
        byContact ? QStringLiteral("Selected Contact") : QStringLiteral("Selected Company");
    m_menus.action(MenuItem::ContactListAll)
        ->setText(QStringLiteral("List &All Task Items (AND) Calendar Events for ") + ending);
    m_menus.action(MenuItem::ContactsAllTasks)
        ->setText(QStringLiteral("List All Task &Items for ") + ending);
    m_menus.action(MenuItem::ContactsListAllCal)
        ->setText(QStringLiteral("List All Calendar &Events for ") + ending);
    m_controls.image(Tool::ListContactItems)
        ->setToolTip(ToolButtons::listContactItemsTooltip(byContact));
    callHook(m_hooks.showContactDetails);
}

void MainForm::onActivated()
{
    // The panes first (the phone captions and choices): the details shown
    // at the first activation already use them, and changes made in the
    // preferences reach the panes this way.
    emit activating();

    if (m_firstActivation)
        firstActivation();

    // Acts only when contacts are listed; both marks are cleared together after one reselect.
    if (m_controls.contList->count() > 0 && (m_notesMoved || m_trackerClosed)) {
        emit reselectRequested();
        m_notesMoved = false;
        m_trackerClosed = false;
    }
}

// ------------------------------------------------------------ day change

void MainForm::dayChangeTick()
{
    const QDate today = Clock::today();
    // Only a forward change emits the signal; a clock set back just moves m_lastDay.
    if (today > m_lastDay)
        emit dayChanged();
    m_lastDay = today;
}

// ------------------------------------------------------------ input panel

void MainForm::setLocked(bool locked)
{
    // Only the four frames and the top menu titles are disabled. The input panel sits in the
    // client widget and stays usable.
    for (QWidget* frame :
         {static_cast<QWidget*>(m_controls.contactsFrame),
          static_cast<QWidget*>(m_controls.dbFrame), static_cast<QWidget*>(m_controls.tasksFrame),
          static_cast<QWidget*>(m_controls.calFrame)})
        frame->setEnabled(!locked);
    for (QMenu* menu : m_menus.topMenus())
        menu->menuAction()->setEnabled(!locked);
}

// ------------------------------------------------------------ commands

void MainForm::saveScreenSizeAndLocation()
{
    // Each of these commands first keeps any pending edits through checkEdits.
    checkEdits();
    saveGeometrySettings();
    ShowMessageBox(false, false, false, true, QStringLiteral("HandShake"),
                   QStringLiteral("User Settings"),
                   QStringLiteral("Your latest settings have been saved."));
}

void MainForm::printerSetup()
{
    checkEdits();
    Dialogs::instance().printerSetup(this, CurrentPrinter::printer());
}

void MainForm::helpContents()
{
    checkEdits();
    OpenHelpFile(this);
}

void MainForm::about()
{
    checkEdits();
    AboutDialog dialog(this);
    dialog.exec();
}

void MainForm::exitProgram()
{
    checkEdits();
    close();
}

void MainForm::closeEvent(QCloseEvent* event)
{
    // A second close during shutdown, for example from the processEvents below, is accepted at
    // once, so the shutdown work runs only once.
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    // The close box keeps what was typed too: a note must never be lost by
    // the way the window was closed.
    checkEdits();
    callHook(m_hooks.closeNotesFile);
    // The window hides before the notice appears, and processEvents paints the notice before the
    // release work starts.
    hide();
    ClosingForm closing(this);
    closing.show();
    QApplication::processEvents();
    emit releasingOutlook();
    // The notice lives on the stack and is closed once releasing has finished.
    closing.close();
    m_dayTimer.stop();
    event->accept();
}
