/*
 * A modal preferences dialog that fills its controls from the main settings store, tracks whether
 * the person has edited anything, and on Apply checks the values and then writes them back. The
 * constructor first builds the controls and fills the lists, then loads the stored values, and
 * only after that connects signals, so loading never fires handlers or marks an edit. A few
 * buttons act at once instead of waiting for Apply: the folder dialogs, the two view horizons and
 * the notes file each write settings straight away, and some of them close the dialog with reject
 * so the caller can refresh. The caller can plug in hooks (the horizon and notes-file callbacks,
 * settingsApplied, chooseFolder, runDialler), and each one is tested before it is called.
 */
#include "prefs/LMPrefs.h"

#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "core/Settings.h"
#include "editor/TimeStamp.h"
#include "platform/desktop/Dialling.h"
#include "platform/printing/EnvelopePaper.h"
#include "prefs/LocalSettings.h"
#include "prefs/frmFolderLoc.h"
#include "session/OutlookSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>

Q_LOGGING_CATEGORY(lcPrefs, "kestrova.prefs")

namespace K = SettingKeys;

namespace {

using Section = const char*;

// Every read goes to the main application's settings, and the fallback is passed on to
// ReadSetting.
QString read(Section section, const char* key, const QString& fallback)
{
    return ReadSetting(K::App::Main, section, key, fallback);
}

// The fallback is given as text such as "Yes" or "No", so a stored value and a fallback both pass
// through the same isYes test.
bool readYes(Section section, const char* key, const char* fallback)
{
    return SettingValues::isYes(read(section, key, QString::fromLatin1(fallback)));
}

// Writes a box's state in the form SettingValues uses, so readYes in load reads it back as the
// same state.
QString yesNo(const QCheckBox* box)
{
    return SettingValues::yesNo(box->isChecked());
}

// These four arrays share positions with each other and with m_c.phoneCaption and m_c.phoneChoice:
// phone row i uses CaptionKeys[i], ChoiceKeys[i], CaptionDefaults[i] and ChoiceDefaults[i] in
// load, checkPhones and apply.
const char* const CaptionKeys[4] = {K::PhoneOneCaption, K::PhoneTwoCaption, K::PhoneThreeCaption,
                                    K::PhoneFourCaption};
const char* const ChoiceKeys[4] = {K::PhoneOneChoice, K::PhoneTwoChoice, K::PhoneThreeChoice,
                                   K::PhoneFourChoice};
const char* const CaptionDefaults[4] = {"Home:", "Bus:", "Car:", "Other:"};
// Each default choice also appears in phoneChoices, so on a first run findText finds it and the
// box is not left blank.
const char* const ChoiceDefaults[4] = {"HomeTelephoneNumber", "BusinessTelephoneNumber",
                                       "CarTelephoneNumber", "OtherTelephoneNumber"};

// Position i belongs to m_c.folderButtons[i]; connectControls pairs them for all six buttons.
const FolderKind FolderKinds[6] = {FolderKind::Contacts, FolderKind::Contacts2,
                                   FolderKind::Tasks,    FolderKind::Calendar,
                                   FolderKind::Inbox,    FolderKind::Journal};

// A command line as a person would type it again: parts with spaces or
// quotes are quoted.
QString commandLine(const QString& program, const QStringList& arguments)
{
    // Example: program dial with arguments 555 1234 and an empty string joins as dial "555 1234"
    // "". The empty part is quoted so it still shows up as an argument.
    QStringList parts;
    for (const QString& part : QStringList(program) + arguments) {
        // Each quote inside a part becomes three quote marks before the part is wrapped, so a"b is
        // shown as "a"""b".
        if (part.isEmpty() || part.contains(QLatin1Char(' ')) || part.contains(QLatin1Char('"')))
            parts << QLatin1Char('"') +
                         QString(part).replace(QLatin1Char('"'), QStringLiteral("\"\"\"")) +
                         QLatin1Char('"');
        else
            parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// The contact phone properties offered in each of the four choice boxes. load matches stored
// choices against these names by text.
QStringList LMPrefs::phoneChoices()
{
    return {
        QStringLiteral("AssistantTelephoneNumber"),   QStringLiteral("BusinessFaxNumber"),
        QStringLiteral("BusinessTelephoneNumber"),    QStringLiteral("Business2TelephoneNumber"),
        QStringLiteral("CallbackTelephoneNumber"),    QStringLiteral("CarTelephoneNumber"),
        QStringLiteral("CompanyMainTelephoneNumber"), QStringLiteral("HomeFaxNumber"),
        QStringLiteral("HomeTelephoneNumber"),        QStringLiteral("Home2TelephoneNumber"),
        QStringLiteral("MobileTelephoneNumber"),      QStringLiteral("OtherFaxNumber"),
        QStringLiteral("OtherTelephoneNumber"),       QStringLiteral("PagerNumber"),
        QStringLiteral("PrimaryTelephoneNumber"),     QStringLiteral("RadioTelephoneNumber"),
        QStringLiteral("TTYTDDTelephoneNumber")};
}

// The session is handed on to each frmFolderLoc opened from this dialog.
LMPrefs::LMPrefs(OutlookSession* session, QWidget* parent) : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("LMPrefs"));
    setWindowTitle(QStringLiteral("User Preferences"));
    if (parent)
        setWindowIcon(parent->windowIcon());
    setModal(true);

    // These defaults open the real folder dialog and start the process detached. Because they are
    // members they can be replaced after construction, and chooseStoreRoot and testDialler still
    // check them for emptiness before calling.
    chooseFolder = [](QWidget* owner, const QString& caption, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, caption, start);
    };
    runDialler = [](const QString& program, const QStringList& arguments) {
        // startDetached returns whether the program started. The dialler then runs on its own,
        // apart from this dialog.
        return QProcess::startDetached(program, arguments);
    };

    // The lists are filled before load, because load picks envelope sizes, phone choices and
    // time-stamp formats by index or text, which would find nothing in empty boxes.
    m_c.build(this);
    m_c.envelSizeList->addItems(envelopes::sizeNames());
    for (QComboBox* choice : m_c.phoneChoice)
        choice->addItems(phoneChoices());
    fillFormats();
    load();
    // Connected only after load, which is why load itself calls userAddressChanged and showExample
    // for the values it has just set.
    connectControls();

    // Everything must stay reachable on the smallest screen the program
    // supports (1024 x 768 less the panel and the title bar).
    const QSize wanted = sizeHint().expandedTo(QSize(620, 0));
    // Example: a size hint of 500 x 800 is widened to 620 x 800 and then bounded to 620 x 700.
    resize(wanted.boundedTo(QSize(1000, 700)));
}

LMPrefs::~LMPrefs() = default;

void LMPrefs::fillFormats()
{
    // m_loading stays true until return and then goes back to its previous value. Refilling the
    // list from the Refresh button therefore does not count as an edit.
    const QScopedValueRollback<bool> loading(m_loading, true);
    // clear() drops the current index, so it is saved here and restored after the forms are
    // rebuilt for the present time.
    const int chosen = m_c.tsFormatList->currentIndex();
    m_c.tsFormatList->clear();
    m_c.tsFormatList->addItems(TimeStamp::forms(Clock::now()));
    m_c.tsFormatList->setCurrentIndex(chosen);
    // Needed during construction, when the index-changed signal is not connected yet.
    showExample();
}

void LMPrefs::load()
{
    // m_loading is held for the whole of load. The edit tracking connected later ignores any
    // change made while it is true.
    const QScopedValueRollback<bool> loading(m_loading, true);
    using namespace K::Section;

    // Each fallback is the value shown when the store has no entry: here the font, the size in
    // points and margins and indents as text.
    m_c.hFont[0]->setText(read(Printing, K::HeaderFontName, QStringLiteral("Arial")));
    m_c.hFont[1]->setText(read(Printing, K::HeaderFontSize, QStringLiteral("10")));
    m_c.boldCheck->setChecked(readYes(Printing, K::HeaderFontBold, "No"));
    m_c.italicCheck->setChecked(readYes(Printing, K::HeaderFontItalic, "No"));
    m_c.leftMargin->setText(read(Printing, K::MarginLeft, QStringLiteral("0.5")));
    m_c.topMargin->setText(read(Printing, K::MarginTop, QStringLiteral("0.75")));
    m_c.rightMargin->setText(read(Printing, K::MarginRight, QStringLiteral("0.5")));
    m_c.bottomMargin->setText(read(Printing, K::MarginBottom, QStringLiteral("0.5")));
    m_c.leftIndent->setText(read(Printing, K::IndentLeft, QStringLiteral("0.25")));
    m_c.topIndent->setText(read(Printing, K::IndentTop, QStringLiteral("0.2")));
    m_c.rightIndent->setText(read(Printing, K::IndentRight, QStringLiteral("0.1")));

    // The notes file is shown from AppPaths, not read from these settings, and the box is only
    // updated through setNotesFile.
    m_c.notesFileShown->setText(QDir::toNativeSeparators(AppPaths::notesFile()));

    for (int i = 0; i < 4; ++i) {
        m_c.phoneCaption[size_t(i)]->setText(
            read(Phones, CaptionKeys[i], QString::fromLatin1(CaptionDefaults[i])));
        // A property the list does not know would show no number; the box
        // then asks for a choice rather than keeping it unseen.
        QComboBox* choice = m_c.phoneChoice[size_t(i)];
        // A stored name that is not in the list gives findText -1 and a blank box, and checkPhones
        // then stops Apply for that row.
        choice->setCurrentIndex(choice->findText(
            read(Phones, ChoiceKeys[i], QString::fromLatin1(ChoiceDefaults[i])), Qt::MatchExactly));
    }

    // The box first, since it decides whether the search options are open.
    m_c.chkLinkCompany->setChecked(readYes(Main, K::LinkCompany, "No"));
    // Set directly from the loaded state, because the toggled handler that normally does this is
    // not connected yet.
    m_c.optFileAs->setEnabled(m_c.chkLinkCompany->isChecked());
    m_c.optCompany->setEnabled(m_c.chkLinkCompany->isChecked());
    // Exactly one of the two search options is set here: SearchFileAs Yes chooses File As, and
    // anything else chooses Company.
    if (readYes(Main, K::SearchFileAs, "Yes"))
        m_c.optFileAs->setChecked(true);
    else
        m_c.optCompany->setChecked(true);
    m_c.chkFullName->setChecked(readYes(Main, K::FullNameOnEmail, "Yes"));
    m_c.chkDragDrop->setChecked(readYes(Main, K::DragDropContacts, "Yes"));

    m_c.chkNoteDate->setChecked(readYes(Notes, K::DateStamp, "No"));
    m_c.chkNewNoteDateStamp->setChecked(readYes(Notes, K::NoteDateStamp, "No"));
    m_c.txtTSPrefix->setText(read(Main, K::TimeStampPrefix, QString()));
    // apply stores the format as QString::number of the list index, and indexFromSetting turns
    // that text back into an index.
    m_c.tsFormatList->setCurrentIndex(
        TimeStamp::indexFromSetting(read(Main, K::TimeStampFormat, QStringLiteral("0"))));

    m_c.txtPrimary->setPlainText(read(Envelopes, K::PrimaryReturn, QString()));
    m_c.txtSecondary->setPlainText(read(Envelopes, K::SecondaryReturn, QString()));
    m_c.chkIncludeName->setChecked(readYes(Envelopes, K::IncludeName, "Yes"));
    m_c.chkJobTitle->setChecked(readYes(Envelopes, K::IncludeTitle, "No"));
    m_c.chkPostNet->setChecked(readYes(Envelopes, K::IncludePostNet, "No"));
    // The option is stored as 0 to 3. Any other text, including the empty string apply writes when
    // no option is checked, leaves all four unchecked.
    const QString option = read(Envelopes, K::ReturnOption, QStringLiteral("0"));
    for (int i = 0; i < 4; ++i) {
        if (option == QString::number(i))
            m_c.optReturn[size_t(i)]->setChecked(true);
    }
    const QString size = read(Envelopes, K::EnvelopeSize, QStringLiteral("Size 10"));
    // An unknown name gives index -1, and setEditText then puts the name back into the editable
    // box, so a typed size survives loading. Its dimensions label stays empty.
    m_c.envelSizeList->setCurrentIndex(int(envelopes::sizeNames().indexOf(size)));
    m_c.envelSizeList->setEditText(size);
    m_c.chosenSize->setText(envelopes::dimensionsOf(size));

    m_c.txtStoreRoot->setText(read(Main, K::StoreRoot, QString()));
    m_c.txtDiallerCommand->setText(read(Main, K::DiallerCommand, QString()));
    m_c.txtSyncCommand->setText(read(Main, K::SyncCommand, defaultSyncCommand()));
    m_c.txtUserAddress->setPlainText(read(Envelopes, K::UserAddress, QString()));
    // Enables or disables the third return option from the address just loaded.
    userAddressChanged();
    showExample();
}

void LMPrefs::connectControls()
{
    // The header font boxes get their clicks and keys through eventFilter, which opens the font
    // dialog.
    for (QLineEdit* box : m_c.hFont)
        box->installEventFilter(this);
    for (size_t i = 0; i < 6; ++i) {
        const FolderKind kind = FolderKinds[i];
        // kind is captured by value, so each button opens its own folder kind.
        connect(m_c.folderButtons[i], &QPushButton::clicked, this,
                [this, kind] { openFolderDialog(kind); });
    }
    connect(m_c.cmdDBLocSV, &QPushButton::clicked, this, &LMPrefs::setNotesFile);
    connect(m_c.cmdTVW, &QPushButton::clicked, this, &LMPrefs::askTaskHorizon);
    connect(m_c.cmdCVW, &QPushButton::clicked, this, &LMPrefs::askCalendarHorizon);
    connect(m_c.chkLinkCompany, &QCheckBox::toggled, this, &LMPrefs::linkCompanyToggled);
    connect(m_c.txtTSPrefix, &QLineEdit::textChanged, this, &LMPrefs::showExample);
    connect(m_c.tsFormatList, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &LMPrefs::showExample);
    connect(m_c.cmdFormat, &QPushButton::clicked, this, &LMPrefs::fillFormats);
    // In an editable box this signal also fires while a size is typed, so the dimensions label
    // follows the typing.
    connect(m_c.envelSizeList, &QComboBox::currentTextChanged, this, &LMPrefs::envelopeSizeChosen);
    connect(m_c.txtUserAddress, &QPlainTextEdit::textChanged, this, &LMPrefs::userAddressChanged);
    connect(m_c.cmdBrowseStoreRoot, &QPushButton::clicked, this, &LMPrefs::chooseStoreRoot);
    connect(m_c.cmdTestDialler, &QPushButton::clicked, this, &LMPrefs::testDialler);
    connect(m_c.command1, &QPushButton::clicked, this, &LMPrefs::cancel);
    connect(m_c.applyButton, &QPushButton::clicked, this, &LMPrefs::apply);
    // Enter anywhere in the dialog applies.
    m_c.applyButton->setDefault(true);

    // Whatever the person changes is theirs, and a folder change must not
    // close the dialog over it (see openFolderDialog).
    const auto edited = [this] {
        // Nothing here clears m_edited. Once it is set it stays set for the rest of the dialog's
        // life.
        if (!m_loading)
            m_edited = true;
    };
    // findChildren reaches every control that build created under this dialog, including the
    // read-only font boxes, so choosing a header font counts as an edit.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        connect(box, &QLineEdit::textChanged, this, edited);
    for (QPlainTextEdit* box : findChildren<QPlainTextEdit*>())
        connect(box, &QPlainTextEdit::textChanged, this, edited);
    // Only checkable buttons report state changes. Push buttons act through their own connections.
    for (QAbstractButton* box : findChildren<QAbstractButton*>()) {
        if (box->isCheckable())
            connect(box, &QAbstractButton::toggled, this, edited);
    }
    for (QComboBox* box : findChildren<QComboBox*>())
        connect(box, &QComboBox::currentTextChanged, this, edited);
}

bool LMPrefs::eventFilter(QObject* watched, QEvent* event)
{
    // The header font boxes are read-only: a click, or Space or Enter for
    // those who came by the keyboard, opens the font dialog.
    if (watched == m_c.hFont[0] || watched == m_c.hFont[1]) {
        if (event->type() == QEvent::MouseButtonRelease) {
            chooseHeaderFont();
            // Returning true consumes the event, so the read-only box never handles the click or
            // key itself.
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                chooseHeaderFont();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ controls

void LMPrefs::showExample()
{
    // The index is -1 while the list is empty, and the example is then blank.
    const int index = m_c.tsFormatList->currentIndex();
    m_c.tsExample->setText(
        index < 0 ? QString() : TimeStamp::text(m_c.txtTSPrefix->text(), Clock::now(), index));
}

// name may be typed, and a name not in the size list shows no dimensions.
void LMPrefs::envelopeSizeChosen(const QString& name)
{
    m_c.chosenSize->setText(envelopes::dimensionsOf(name));
}

void LMPrefs::linkCompanyToggled(bool on)
{
    m_c.optFileAs->setEnabled(on);
    m_c.optCompany->setEnabled(on);
    // Unchecking the link forces File As, so apply then saves SearchFileAs as Yes.
    if (!on)
        m_c.optFileAs->setChecked(true);
}

// Runs on every change to the address text and once from load. Blank or whitespace-only text
// disables the third return option.
void LMPrefs::userAddressChanged()
{
    // Without an address of the person's own there is nothing to print.
    m_c.optReturn[2]->setEnabled(!m_c.txtUserAddress->toPlainText().trimmed().isEmpty());
}

void LMPrefs::chooseHeaderFont()
{
    // An empty family falls back to Arial, and a size whose leading number is 0 or less falls back
    // to 10 points.
    QFont font(m_c.hFont[0]->text().isEmpty() ? QStringLiteral("Arial") : m_c.hFont[0]->text());
    const int size = int(SettingValues::leadingNumber(m_c.hFont[1]->text()));
    font.setPointSize(size > 0 ? size : 10);
    font.setBold(m_c.boldCheck->isChecked());
    font.setItalic(m_c.italicCheck->isChecked());
    // The font is edited in place and read back below. A false return, such as a cancel, leaves
    // the boxes and checks unchanged.
    if (!Dialogs::instance().chooseFont(this, font,
                                        QStringLiteral("Set All Desired Font "
                                                       "Properties.")))
        return;
    // Falls back to rounding pointSizeF when pointSize is not positive, so the size box gets a
    // whole number.
    const int points = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    m_c.hFont[0]->setText(font.family());
    m_c.hFont[1]->setText(QString::number(points));
    // The boxes show the font in its style, at the dialog's own size.
    for (QLineEdit* box : m_c.hFont) {
        QFont shown = font;
        // Keeps the chosen family, weight and slant but uses the dialog's own size, so a large
        // header font does not stretch the box.
        shown.setPointSizeF(this->font().pointSizeF());
        box->setFont(shown);
    }
    m_c.boldCheck->setChecked(font.bold());
    m_c.italicCheck->setChecked(font.italic());
}

// ----------------------------------------------------------- acting at once

void LMPrefs::openFolderDialog(FolderKind kind)
{
    frmFolderLoc dialog(kind, m_session, false, this);
    dialog.exec();
    // The flags are joined with ||, so a later folder visit that changes nothing does not clear a
    // change made on an earlier one.
    m_contactsChanged = m_contactsChanged || dialog.contactsFolderChanged();
    m_tasksChanged = m_tasksChanged || dialog.tasksFolderChanged();
    m_calendarChanged = m_calendarChanged || dialog.calendarFolderChanged();
    // A new folder closes the dialog, so the panes show it at once; but not
    // over changes the person made here and has not applied yet, which
    // would be lost without a word. Those panes refresh when it closes.
    if (dialog.succeeded() && !m_edited)
        reject();
}

// Shows the stored horizon, asks for a new one, and writes the reply at once, without Apply. It
// returns true only when a reply was given with OK and the write succeeded. The reply text is
// written as entered.
bool LMPrefs::askHorizon(const char* key, const QString& fallback, const QString& title,
                         const QString& message, const QString& label)
{
    MessageBoxRequest request;
    request.ok = true;
    request.picture = QStringLiteral("Properties");
    request.heading = title;
    request.message = message;
    request.inputLabel = label;
    // The stored text is cut to its leading number and shown as a whole number.
    request.inputText = SettingValues::wholeNumber(
        SettingValues::leadingNumber(read(K::Section::Main, key, fallback)));
    const MessageBoxAnswer answer = Dialogs::instance().messageBox(this, request);
    // Closing the box without OK keeps the horizon as it was.
    if (answer.answer != QLatin1String("OK") || !answer.input)
        return false;
    // Written immediately, so Cancel afterwards does not undo it.
    if (!WriteSetting(K::App::Main, K::Section::Main, key, *answer.input)) {
        reportUnsaved();
        return false;
    }
    return true;
}

void LMPrefs::askTaskHorizon()
{
    // The hook runs only when the new horizon was actually written and a hook is set.
    if (askHorizon(K::TaskWindowDays, QStringLiteral("5"), QStringLiteral("Task View Horizon"),
                   QStringLiteral("Please specify the number of days (into the future) to be used "
                                  "in setting the Task Viewing Horizon."),
                   QStringLiteral("Task View Horizon Value (days): ")) &&
        taskHorizonChanged)
        taskHorizonChanged();
}

void LMPrefs::askCalendarHorizon()
{
    if (askHorizon(K::CalendarWindowDays, QStringLiteral("1"),
                   QStringLiteral("Calendar View Horizon"),
                   QStringLiteral("Please specify the number of days (into the future) to be used "
                                  "in setting the Calendar Viewing Horizon."),
                   QStringLiteral("Calendar View Horizon Value (days): ")) &&
        calendarHorizonChanged)
        calendarHorizonChanged();
}

void LMPrefs::setNotesFile()
{
    // FileOpenDir remembers the folder of the last chosen notes file. When it is empty, the dialog
    // starts in the current directory.
    const QString dir = read(K::Section::Main, K::FileOpenDir, QString());
    const QString file = Dialogs::instance().openFileName(
        this, QStringLiteral("Please select an existing Kestrova Notes Database"),
        dir.isEmpty() ? QDir::currentPath() : dir,
        QStringLiteral(" Kestrova Notes Database (*.Isd *.isd)"));
    // An empty name means the file dialog was closed without a choice.
    if (file.isEmpty())
        return;
    const QString previous = read(K::Section::Main, K::NotesDbFile, QString());
    // Short-circuit order: if writing the folder fails, the notes file setting is not written
    // either.
    if (!WriteSetting(K::App::Main, K::Section::Main, K::FileOpenDir, AppPaths::folderOf(file)) ||
        !WriteSetting(K::App::Main, K::Section::Main, K::NotesDbFile, file)) {
        reportUnsaved();
        return;
    }
    // With no reopen hook set, the new file is taken as opened.
    if (reopenNotesFile && !reopenNotesFile()) {
        // Back to the file that worked, so the notes stay where they were.
        WriteSetting(K::App::Main, K::Section::Main, K::NotesDbFile, previous);
        // The result of reopening the previous file is not checked.
        reopenNotesFile();
        Dialogs::instance().notice(
            this, QMessageBox::Warning, AppInfo::programTitle(),
            QStringLiteral("The file \"%1\" could not be opened as a Kestrova Notes Database.  "
                           "The notes file in use stays as it was.")
                .arg(QDir::toNativeSeparators(file)),
            QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    m_notesFileChanged = true;
    // Closes at once, and m_notesFileChanged records the new file even though the dialog ends as
    // rejected.
    reject();
}

void LMPrefs::chooseStoreRoot()
{
    // Starts from the folder in the box, or from the home folder when the box is blank.
    const QString current = m_c.txtStoreRoot->text().trimmed();
    const QString chosen = chooseFolder
                               ? chooseFolder(this,
                                              QStringLiteral("Folder of your contacts, tasks and "
                                                             "calendar"),
                                              current.isEmpty() ? QDir::homePath() : current)
                               : QString();
    // A cancelled choice comes back empty and leaves the box as it was.
    if (!chosen.isEmpty())
        m_c.txtStoreRoot->setText(QDir::toNativeSeparators(chosen));
}

void LMPrefs::testDialler()
{
    Dialogs& dialogs = Dialogs::instance();
    // Tests the text in the box, not the saved setting, so a command can be tried before Apply.
    const QString command = m_c.txtDiallerCommand->text().trimmed();
    if (command.isEmpty()) {
        dialogs.notice(this, QMessageBox::Information, AppInfo::programTitle(),
                       QStringLiteral("No dialler command is set: numbers are handed to the "
                                      "desktop's handler for tel: addresses."),
                       QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    // The same check Apply runs in checkLocalSettings, so a command that fails here also fails
    // there.
    const QString problem = LocalSettings::diallerProblem(command);
    if (!problem.isEmpty()) {
        refuse(m_c.txtDiallerCommand, problem);
        return;
    }
    MessageBoxRequest request;
    request.ok = true;
    request.cancel = true;
    request.picture = QStringLiteral("Properties");
    request.heading = QStringLiteral("Dialler Test");
    request.message = QStringLiteral("Which number should the test dial?");
    request.inputLabel = QStringLiteral("Number to dial: ");
    const MessageBoxAnswer number = dialogs.messageBox(this, request);
    if (number.answer != QLatin1String("OK") || !number.input)
        return;
    const std::optional<Dialling::DiallerInvocation> invocation =
        Dialling::diallerInvocation(command, *number.input, QStringLiteral("Kestrova Test"));
    // An empty invocation ends the test without a message.
    if (!invocation)
        return;
    // Nothing runs before the person has seen exactly what would.
    const QString found = LocalSettings::diallerProgram(command);
    const QMessageBox::StandardButton run = dialogs.notice(
        this, QMessageBox::Question, AppInfo::programTitle(),
        QStringLiteral("The dialler would run this command (the called party is \"Kestrova "
                       "Test\"):\n\n%1\n\nProgram: %2\n\nRun it now?")
            .arg(commandLine(invocation->program, invocation->arguments),
                 QDir::toNativeSeparators(found)),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (run != QMessageBox::Yes)
        return;
    // A missing hook and a failed start both end in the same warning.
    if (!runDialler || !runDialler(invocation->program, invocation->arguments))
        dialogs.notice(this, QMessageBox::Warning, AppInfo::programTitle(),
                       QStringLiteral("The dialler program \"%1\" could not be started.")
                           .arg(QDir::toNativeSeparators(found)),
                       QMessageBox::Ok, QMessageBox::Ok);
}

// --------------------------------------------------------------------- apply

void LMPrefs::refuse(QWidget* control, const QString& message)
{
    // Walks up the parents until it reaches a page of the tab widget, and shows that tab before
    // the message. If no ancestor is a page, the current tab stays.
    for (QWidget* page = control; page; page = page->parentWidget()) {
        if (m_c.tabs->indexOf(page) >= 0) {
            m_c.tabs->setCurrentWidget(page);
            break;
        }
    }
    Dialogs::instance().notice(this, QMessageBox::Information, AppInfo::programTitle(), message,
                               QMessageBox::Ok, QMessageBox::Ok);
    // Focus moves after the message is closed, so the person lands on the value to change.
    control->setFocus();
}

void LMPrefs::reportUnsaved()
{
    // The log entry names the settings file too, matching the message shown to the person.
    qCWarning(lcPrefs) << "settings not written to" << SettingsFilePath();
    Dialogs::instance().notice(
        this, QMessageBox::Warning, AppInfo::programTitle(),
        QStringLiteral("Your preferences could not be saved in the settings file \"%1\".  Please "
                       "check that the file can be written, then try again.")
            .arg(QDir::toNativeSeparators(SettingsFilePath())),
        QMessageBox::Ok, QMessageBox::Ok);
}

bool LMPrefs::writeAll(const QList<std::tuple<const char*, const char*, QString>>& values)
{
    // Writes in list order and stops at the first failure. Entries written before it stay written.
    for (const auto& [section, key, value] : values) {
        if (!WriteSetting(K::App::Main, section, key, value)) {
            reportUnsaved();
            return false;
        }
    }
    return true;
}

bool LMPrefs::checkLocalSettings()
{
    // The checks run in a fixed order, and only the first failing one is reported.
    QString problem = LocalSettings::storeRootProblem(m_c.txtStoreRoot->text());
    if (!problem.isEmpty()) {
        refuse(m_c.txtStoreRoot, problem);
        return false;
    }
    problem = LocalSettings::diallerProblem(m_c.txtDiallerCommand->text());
    if (!problem.isEmpty()) {
        refuse(m_c.txtDiallerCommand, problem);
        return false;
    }
    // As with the dialler: an unpaired quote would run words nobody meant.
    if (m_c.txtSyncCommand->text().count(QLatin1Char('"')) % 2 != 0) {
        refuse(m_c.txtSyncCommand,
               QStringLiteral("The sync command has a quote mark (\") without its partner.  "
                              "Please pair the quotes around each part that holds spaces."));
        return false;
    }
    problem = LocalSettings::userAddressProblem(m_c.txtUserAddress->toPlainText());
    if (!problem.isEmpty()) {
        refuse(m_c.txtUserAddress, problem);
        return false;
    }
    // The third option can still be checked while disabled, for example when stored option 2 was
    // loaded with no address. This check stops that case.
    if (m_c.optReturn[2]->isChecked() && m_c.txtUserAddress->toPlainText().trimmed().isEmpty()) {
        refuse(m_c.txtUserAddress,
               QStringLiteral("\"Use User's Address from Word for Return Add.\" needs your own "
                              "address.  Please fill in the User Address, or choose another "
                              "return address."));
        return false;
    }
    return true;
}

bool LMPrefs::checkPhones()
{
    // Goes row by row, checking the caption before the choice, and stops at the first gap.
    for (size_t i = 0; i < 4; ++i) {
        if (m_c.phoneCaption[i]->text().isEmpty()) {
            refuse(m_c.phoneCaption[i], QStringLiteral("All phone captions must be supplied."));
            return false;
        }
        if (m_c.phoneChoice[i]->currentText().isEmpty()) {
            refuse(m_c.phoneChoice[i], QStringLiteral("All phone choices must be made."));
            return false;
        }
    }
    return true;
}

void LMPrefs::apply()
{
    using namespace K::Section;
    // The settings of this installation are checked before anything is
    // written, so a bad one leaves the store as it was.
    if (!checkLocalSettings())
        return;

    // The index of the checked return option, or -1 when none is checked.
    const int option = [this] {
        for (int i = 0; i < 4; ++i) {
            if (m_c.optReturn[size_t(i)]->isChecked())
                return i;
        }
        return -1;
    }();
    // Everything except the phones is written here. The phone rows are checked only afterwards, so
    // a phone gap stops Apply after these values are already saved and leaves the dialog open.
    if (!writeAll({
            {Main, K::TimeStampPrefix, m_c.txtTSPrefix->text()},
            {Main, K::TimeStampFormat, QString::number(m_c.tsFormatList->currentIndex())},
            {Envelopes, K::PrimaryReturn, m_c.txtPrimary->toPlainText()},
            {Envelopes, K::SecondaryReturn, m_c.txtSecondary->toPlainText()},
            {Envelopes, K::EnvelopeSize, m_c.envelSizeList->currentText()},
            {Envelopes, K::ReturnOption, option < 0 ? QString() : QString::number(option)},
            {Envelopes, K::IncludeName, yesNo(m_c.chkIncludeName)},
            {Envelopes, K::IncludeTitle, yesNo(m_c.chkJobTitle)},
            {Envelopes, K::IncludePostNet, yesNo(m_c.chkPostNet)},
            {Printing, K::IndentLeft, m_c.leftIndent->text()},
            {Printing, K::IndentTop, m_c.topIndent->text()},
            {Printing, K::IndentRight, m_c.rightIndent->text()},
            {Printing, K::MarginLeft, m_c.leftMargin->text()},
            {Printing, K::MarginTop, m_c.topMargin->text()},
            {Printing, K::MarginRight, m_c.rightMargin->text()},
            {Printing, K::MarginBottom, m_c.bottomMargin->text()},
            {Printing, K::HeaderFontName, m_c.hFont[0]->text()},
            {Printing, K::HeaderFontSize, m_c.hFont[1]->text()},
            {Printing, K::HeaderFontItalic, yesNo(m_c.italicCheck)},
            {Printing, K::HeaderFontBold, yesNo(m_c.boldCheck)},
            {Main, K::LinkCompany, yesNo(m_c.chkLinkCompany)},
            {Main, K::SearchFileAs, SettingValues::yesNo(m_c.optFileAs->isChecked())},
            {Notes, K::DateStamp, yesNo(m_c.chkNoteDate)},
            {Notes, K::NoteDateStamp, yesNo(m_c.chkNewNoteDateStamp)},
            {Main, K::FullNameOnEmail, yesNo(m_c.chkFullName)},
            {Main, K::DragDropContacts, yesNo(m_c.chkDragDrop)},
            {Main, K::StoreRoot, m_c.txtStoreRoot->text().trimmed()},
            {Main, K::DiallerCommand, m_c.txtDiallerCommand->text().trimmed()},
            {Main, K::SyncCommand, m_c.txtSyncCommand->text().trimmed()},
            {Envelopes, K::UserAddress, m_c.txtUserAddress->toPlainText()},
        }))
        return;
    // Runs once the general settings are written, even when the phone rows then stop Apply.
    if (settingsApplied)
        settingsApplied();

    if (!checkPhones())
        return;
    QList<std::tuple<const char*, const char*, QString>> phones;
    for (size_t i = 0; i < 4; ++i) {
        phones.append({Phones, CaptionKeys[i], m_c.phoneCaption[i]->text()});
        phones.append({Phones, ChoiceKeys[i], m_c.phoneChoice[i]->currentText()});
    }
    if (!writeAll(phones))
        return;
    // The dialog closes as accepted only after both groups of settings are written.
    accept();
}

void LMPrefs::cancel()
{
    // Settings already written by the horizon, notes-file and folder buttons stay written.
    reject();
}
