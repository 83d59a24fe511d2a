/*
 * Runs the modal letter dialog: option radios, check boxes and a layout list sit above a rich-text
 * box, with menus and a button strip wired to shared editor commands. Every option handler clears
 * the text, recomputes m_returnAddress or m_mailTo and calls buildLetter, which rewrites the
 * opening for the current layout row. When the window is opened with a note, the first layout pick
 * loads the main window's note instead and turns that mode off; later picks rebuild normally.
 * Output goes to a new note record or to the printer, each after a yes/no prompt.
 */
#include "correspondence/LetterWindow.h"

#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/CurrentPrinter.h"
#include "core/Dialogs.h"
#include "core/ImageButton.h"
#include "core/MessageBox.h"
#include "core/Pictures.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "core/Twips.h"
#include "correspondence/CorrespondenceLogging.h"
#include "editor/DefaultFont.h"
#include "editor/EditorStatusBar.h"
#include "editor/EditorWindowParts.h"
#include "notes/NoteCommands.h"
#include "notes/NotePrinting.h"
#include "notes/NoteRecord.h"
#include "notes/NoteSpelling.h"
#include "notes/NotesPane.h"
#include "notes/NotesSubsystem.h"
#include "platform/printing/PrintDestination.h"
#include "platform/printing/PrintEngine.h"
#include "platform/richtext/ProtectionGuard.h"
#include "platform/richtext/RichText.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

namespace K = SettingKeys;

// Sizes in twips, turned into pixels through the twips helpers against the parent's screen.
constexpr int StripHeight = 390;
constexpr int DesignWidth = 10200;
constexpr int DesignHeight = 8400;

// Left-to-right order of the strip's buttons. It is static so the returned reference outlives the
// call.
const QList<Tool>& stripOrder()
{
    static const QList<Tool> order = {
        Tool::TimeStamp,      Tool::SpellCheck, Tool::Cut,        Tool::CopyNote,
        Tool::Copy,           Tool::Paste,      Tool::DeleteText, Tool::DefaultFont,
        Tool::FontProperties, Tool::FontColour, Tool::Bold,       Tool::Italic,
        Tool::Underline,      Tool::PrintNote,  Tool::NewNote,    Tool::Exit};
    return order;
}

// The three buttons that runButton handles itself get letter-specific tips; every other tool keeps
// the shared one.
QString buttonTooltip(Tool tool)
{
    switch (tool) {
    case Tool::PrintNote:
        return QStringLiteral("Print Contents of Note");
    case Tool::NewNote:
        return QStringLiteral("Save Letter In Notes Database");
    case Tool::Exit:
        return QStringLiteral("Return to Main Screen");
    default:
        return ToolButtons::tooltip(tool);
    }
}

using EditorWindowParts::MenuEntry;

// One text from the Envelopes section of the main settings, empty when it is absent.
QString envelopeSetting(const char* key)
{
    return ReadSetting(K::App::Main, K::Section::Envelopes, key, QString());
}

} // namespace

LetterWindow::LetterWindow(const ContactValues& contact, NotesSubsystem& notes, bool insertNote,
                           QWidget* parent)
    : QDialog(parent), m_contact(contact), m_notes(notes), m_text(new QTextEdit(this)),
      m_commands(m_text, this), m_insertNote(insertNote)
{
    setObjectName(QStringLiteral("LetterWindow"));
    setWindowTitle(captionFor(m_contact.fileAs));
    // Takes the icon of the parent's top-level window, or a stock picture when there is no parent.
    setWindowIcon(parent ? parent->window()->windowIcon()
                         : Pictures::icon(QStringLiteral("Rocket")));
    // The opening command shows the busy pointer; the first activation ends it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The flag lets restorePointer pop this override cursor exactly once, whether that happens at
    // the first show or activation or in the destructor.
    m_pointerBusy = true;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("LetterMenuBar"));
    layout->setMenuBar(bar);
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("LetterToolbar"));
    strip->setFixedHeight(twipsToPixelsY(StripHeight, parent));
    layout->addWidget(strip);
    auto* options = new QWidget(this);
    layout->addWidget(options);
    m_text->setObjectName(QStringLiteral("LetterText"));
    m_text->setAcceptRichText(true);
    m_text->setContextMenuPolicy(Qt::CustomContextMenu);
    // Stretch factor 1 gives the text box all spare height, since the strip has a fixed height and
    // the options area a capped one.
    layout->addWidget(m_text, 1);
    m_status = new EditorStatusBar(this);
    // Time and the key states only: a letter has no title and no font panel.
    m_status->panel(2)->hide();
    m_status->panel(7)->hide();
    layout->addWidget(m_status);

    // buildOptions creates m_formats and the radios that the selections below and buildLetter
    // read, so it must run before them.
    buildOptions(options);
    buildMenus(bar);
    buildToolbar(strip);

    // The guard decides whether a cursor may change protected text; a refusal only beeps.
    m_guard = new richtext::ProtectionGuard(m_text);
    connect(m_guard, &richtext::ProtectionGuard::refused, this, [] { QApplication::beep(); });
    // Key presses in the text box reach followKey first; when it returns true the key goes no
    // further.
    m_text->installEventFilter(this);
    connect(m_text, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_editorMenu->popup(m_text->viewport()->mapToGlobal(at)); });
    resize(twipsSize(DesignWidth, DesignHeight, parent));

    // The person's own address is there only when the preferences hold one.
    m_wordAddress->setEnabled(!envelopeSetting(K::UserAddress).trimmed().isEmpty());

    // No layout is picked yet, so these two build nothing.
    m_primary->setChecked(true);
    returnAddressClicked(m_primary);
    // Both groups must hold a value before a layout is chosen, because buildLetter reads
    // m_returnAddress and m_mailTo.
    m_business->setChecked(true);
    mailToClicked(Address::Business);
    m_formats->addItems(LetterText::layoutNames());
    // Moving to row 0 (Business Letter Style 1) reaches formatPicked, which writes that opening or
    // loads the shown note.
    m_formats->setCurrentRow(0);
}

LetterWindow::~LetterWindow()
{
    // This covers a window destroyed before it was shown or activated, so the wait cursor does not
    // stay.
    restorePointer();
    // The guard watches the text box's events and must not see it half gone.
    delete m_guard;
}

QString LetterWindow::captionFor(const QString& fileAs)
{
    // For example, an empty fileAs gives " - Printing Letters".
    return fileAs + QStringLiteral(" - ") + QStringLiteral("Printing Letters");
}

void LetterWindow::restorePointer()
{
    // Qt's override cursors stack, and each restore pops one. The flag keeps a second call from
    // popping a cursor pushed elsewhere.
    if (m_pointerBusy) {
        m_pointerBusy = false;
        QApplication::restoreOverrideCursor();
    }
}

// ------------------------------------------------------------------ layout

void LetterWindow::buildOptions(QWidget* area)
{
    auto* row = new QHBoxLayout(area);
    // Each radio's parent is its group box, so the four return choices and the three mail-to
    // choices are exclusive only within their own group.
    auto radio = [](QWidget* box, QVBoxLayout* column, const QString& name,
                    const QString& caption) {
        auto* button = new QRadioButton(caption, box);
        button->setObjectName(name);
        column->addWidget(button);
        return button;
    };

    auto* returnBox = new QGroupBox(QStringLiteral("Return Address"), area);
    returnBox->setObjectName(QStringLiteral("fraReturn"));
    auto* returnColumn = new QVBoxLayout(returnBox);
    m_primary = radio(returnBox, returnColumn, QStringLiteral("optPrimary"),
                      QStringLiteral("Kestrova Primary"));
    m_secondary = radio(returnBox, returnColumn, QStringLiteral("optSecondary"),
                        QStringLiteral("Kestrova Secondary"));
    m_wordAddress = radio(returnBox, returnColumn, QStringLiteral("optWordAddress"),
                          QStringLiteral("User's Address from Word"));
    m_noReturn = radio(returnBox, returnColumn, QStringLiteral("optNoReturn"),
                       QStringLiteral("No Return Address"));
    // Each button passes itself, and returnAddressClicked tells them apart by pointer. The
    // handlers use clicked, which setChecked does not emit, so only the person's clicks reach
    // them.
    for (QRadioButton* button : {m_primary, m_secondary, m_wordAddress, m_noReturn})
        connect(button, &QRadioButton::clicked, this,
                [this, button] { returnAddressClicked(button); });
    row->addWidget(returnBox);

    auto* mailBox = new QGroupBox(QStringLiteral("Mail To Address"), area);
    mailBox->setObjectName(QStringLiteral("fraMailTo"));
    auto* mailColumn = new QVBoxLayout(mailBox);
    m_business =
        radio(mailBox, mailColumn, QStringLiteral("optBusiness"), QStringLiteral("Business"));
    m_home = radio(mailBox, mailColumn, QStringLiteral("optHome"), QStringLiteral("Home"));
    m_other = radio(mailBox, mailColumn, QStringLiteral("optOther"), QStringLiteral("Other"));
    connect(m_business, &QRadioButton::clicked, this, [this] { mailToClicked(Address::Business); });
    connect(m_home, &QRadioButton::clicked, this, [this] { mailToClicked(Address::Home); });
    connect(m_other, &QRadioButton::clicked, this, [this] { mailToClicked(Address::Other); });
    row->addWidget(mailBox);

    auto* checks = new QVBoxLayout;
    m_fullName = new QCheckBox(QStringLiteral("Include Contact's Full Name."), area);
    m_fullName->setObjectName(QStringLiteral("chkFullName"));
    m_jobTitle = new QCheckBox(QStringLiteral("Include Contact's Job Title."), area);
    m_jobTitle->setObjectName(QStringLiteral("chkJobTitle"));
    // Both boxes rebuild through the same handler, which keeps the chosen mail-to address.
    connect(m_fullName, &QCheckBox::clicked, this, [this] { checkBoxClicked(); });
    connect(m_jobTitle, &QCheckBox::clicked, this, [this] { checkBoxClicked(); });
    checks->addStretch();
    checks->addWidget(m_fullName);
    checks->addWidget(m_jobTitle);
    checks->addStretch();
    row->addLayout(checks);

    auto* formatColumn = new QVBoxLayout;
    auto* label = new QLabel(QStringLiteral("Letter Format Choices"), area);
    m_formats = new QListWidget(area);
    m_formats->setObjectName(QStringLiteral("lstFormat"));
    label->setBuddy(m_formats);
    // Wide enough for the longest layout's name.
    int widest = 0;
    for (const QString& name : LetterText::layoutNames())
        widest = qMax(widest, m_formats->fontMetrics().horizontalAdvance(name));
    // The minimum width is the text width plus four frame widths and 12 pixels. For example, a
    // 150-pixel name with a 1-pixel frame gives 166. With the horizontal bar off, a narrower list
    // would cut the name.
    m_formats->setMinimumWidth(widest + 4 * m_formats->frameWidth() + 12);
    m_formats->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // currentRowChanged can pass -1 when there is no current row; formatPicked ignores it.
    connect(m_formats, &QListWidget::currentRowChanged, this, &LetterWindow::formatPicked);
    formatColumn->addWidget(label);
    formatColumn->addWidget(m_formats);
    row->addLayout(formatColumn, 1);
    // Caps the options area at 1900 twips so the text box gets the rest of the height.
    area->setMaximumHeight(twipsToPixelsY(1900, parentWidget()));
}

void LetterWindow::buildMenus(QMenuBar* bar)
{
    // addEntry records each entry in m_actions under its name. The connections below and action()
    // find actions there, so an entry must be added before it is connected.
    auto add = [this](QMenu* menu, const MenuEntry& item) {
        return EditorWindowParts::addEntry(menu, item, m_actions);
    };
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mFile"));
    add(file, {"mFileSave", "&Save Letter in Notes Database"});
    add(file, {"mFilePrint", "&Print"});
    add(file, {"mFilePrinterSetup", "Printer &Setup"});
    file->addSeparator();
    add(file, {"mFileExit", "E&xit"});

    m_editorMenu = bar->addMenu(QStringLiteral("&Editor"));
    m_editorMenu->setObjectName(QStringLiteral("mEditor"));
    // Static because the entries are fixed; addEntry is still called once per window.
    static const MenuEntry items[] = {
        {"mEditorCut", "C&ut"},
        {"mEditorCopy", "&Copy"},
        {"mEditorPaste", "&Paste"},
        {"mEditorInsertNote", "&Insert Note Selected On Main Screen"},
        {"mEditorSelectAll", "Select &All"},
        {"mEditorColor", "Set Font C&olor For Selection", "Ctrl+W"},
        {"mEditorFont", "Set Fo&nt Properties for Selection"},
        {"mEditorDefaultFont", "&Return To Default Font Properties", "Ctrl+R"},
        {"mEditorSetDefaultFont", "Set D&efault Font Properties"},
        {"mEditorDelete", "&Delete Selection"},
        {"mEditorSpell", "Spell C&heck Using MS Word"},
    };
    for (const MenuEntry& item : items)
        add(m_editorMenu, item);

    // A name missing from m_actions gives a null sender and no connection, so these names must
    // match the entries above.
    auto on = [this](const char* name, auto handler) {
        connect(m_actions.value(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    };
    // m_commands is a member, so its address stays valid for as long as the window's actions can
    // fire.
    EditorCommands* c = &m_commands;
    on("mFileSave", [this] { saveInNotes(); });
    on("mFilePrint", [this] { printLetter(); });
    on("mFilePrinterSetup",
       [this] { Dialogs::instance().printerSetup(this, CurrentPrinter::printer()); });
    on("mFileExit", [this] { close(); });
    on("mEditorCut", [c] { c->cut(); });
    on("mEditorCopy", [c] { c->copy(); });
    on("mEditorPaste", [c] { c->paste(); });
    on("mEditorInsertNote", [this] { insertShownNote(); });
    on("mEditorSelectAll", [c] { c->selectAll(); });
    on("mEditorColor", [c] { c->chooseColour(); });
    on("mEditorFont", [c] { c->chooseFont(); });
    on("mEditorDefaultFont", [c] { c->applyDefaultFont(); });
    on("mEditorSetDefaultFont", [c] { c->chooseDefaultFont(); });
    on("mEditorDelete", [c] { c->deleteSelection(); });
    on("mEditorSpell", [this] { NoteSpelling::checkEditorText(m_text); });
}

void LetterWindow::buildToolbar(QWidget* strip)
{
    // placeButtons fills m_buttons keyed by the tool's int value, which button() reads.
    EditorWindowParts::placeButtons(
        strip, parentWidget(), stripOrder(), buttonTooltip, [this](Tool tool) { runButton(tool); },
        m_buttons);
}

void LetterWindow::runButton(Tool tool)
{
    // Exit, NewNote, PrintNote and SpellCheck act on the letter itself; every other tool goes to
    // the shared editor commands for m_text.
    switch (tool) {
    case Tool::Exit:
        close();
        break;
    case Tool::NewNote:
        saveInNotes();
        break;
    case Tool::PrintNote:
        printLetter();
        break;
    case Tool::SpellCheck:
        NoteSpelling::checkEditorText(m_text);
        break;
    default:
        m_commands.runTool(tool);
        break;
    }
}

// ------------------------------------------------------------------ options

void LetterWindow::returnAddressClicked(QRadioButton* which)
{
    // Clearing first throws away typed text. buildLetter then writes it again, or leaves it empty
    // while no layout is chosen or a note is still waiting.
    m_text->clear();
    if (which == m_primary)
        m_returnAddress = envelopeSetting(K::PrimaryReturn);
    else if (which == m_secondary)
        m_returnAddress = envelopeSetting(K::SecondaryReturn);
    else if (which == m_wordAddress)
        m_returnAddress = envelopeSetting(K::UserAddress);
    else
        m_returnAddress.clear();
    buildLetter();
}

QString LetterWindow::addressOf(Address address) const
{
    switch (address) {
    case Address::Business:
        return m_contact.businessAddress;
    case Address::Home:
        return m_contact.homeAddress;
    case Address::Other:
        return m_contact.otherAddress;
    }
    return {};
}

void LetterWindow::mailToClicked(Address address)
{
    m_text->clear();
    m_address = address;
    // Business and other addresses get the company line, and a home address does not. For example,
    // Home with both boxes checked gives the name, the title and then the home address.
    m_mailTo = LetterText::mailToBlock(
        m_contact.companyName, m_contact.fullName, m_contact.jobTitle, addressOf(address),
        address != Address::Home, m_fullName->isChecked(), m_jobTitle->isChecked());
    buildLetter();
}

void LetterWindow::checkBoxClicked()
{
    m_text->clear();
    // Unlike the mail-to buttons, the boxes put the company in whatever
    // address was chosen: the person asked for the names in full.
    m_mailTo = LetterText::mailToBlock(m_contact.companyName, m_contact.fullName,
                                       m_contact.jobTitle, addressOf(m_address), true,
                                       m_fullName->isChecked(), m_jobTitle->isChecked());
    buildLetter();
}

void LetterWindow::formatPicked(int row)
{
    // A row below zero means no layout is current, so there is nothing to build.
    if (row < 0)
        return;
    if (!m_insertNote) {
        buildLetter();
        return;
    }
    // Cleared before loading, so the note goes in only once; any later pick replaces it with a
    // built opening.
    m_insertNote = false;
    // The note comes with its formatting, as it was written.
    richtext::readRtf(m_notes.pane().textRtf(), m_text->document());
}

void LetterWindow::buildLetter()
{
    // Before the list has a current row, as during the constructor's first selections, row is -1
    // and nothing is written.
    const int row = m_formats ? m_formats->currentRow() : -1;
    if (m_insertNote || row < 0)
        return;
    // The row doubles as the Layout value, which holds because layoutNames lists the names in
    // Layout order.
    m_text->setPlainText(LetterText::build(LetterText::Layout(row), Clock::today(), m_returnAddress,
                                           m_mailTo, m_contact.fullName));
    const DefaultFont font = DefaultFont::read();
    QTextCursor cursor = m_text->textCursor();
    // The whole text is selected so the default font covers every line of the new opening.
    cursor.select(QTextCursor::Document);
    m_text->setTextCursor(cursor);
    font.applyTo(m_text);
    // Then the cursor goes to the end, ready for typing below the salutation.
    cursor.movePosition(QTextCursor::End);
    m_text->setTextCursor(cursor);
    // Typing at the end goes on in the default font too.
    font.applyTo(m_text);
    // Focus moves to the text box after every rebuild, including one made by a click on an option.
    m_text->setFocus();
}

void LetterWindow::insertShownNote()
{
    // Without a shown note the main window's box holds no note to give.
    if (!m_notes.pane().noteSelected())
        return;
    QTextCursor cursor = m_text->textCursor();
    // When the guard refuses the cursor's place, nothing is inserted.
    if (m_guard && !m_guard->allows(cursor))
        return;
    richtext::insertRtf(m_notes.pane().textRtf(), cursor);
    // The cursor is set back on the box after insertRtf has written through it, so the box takes
    // its new position.
    m_text->setTextCursor(cursor);
}

// ------------------------------------------------------------------ output

bool LetterWindow::saveInNotes()
{
    ShowMessageBox(true, true, false, false, QStringLiteral("HandShake"),
                   QStringLiteral("Saving Letters"),
                   QStringLiteral("Do you want to save this letter now?"));
    // The answer comes back from MessageBoxResult as text; anything but "Yes" leaves the letter
    // unsaved.
    if (MessageBoxResult::answer() != QLatin1String("Yes"))
        return false;

    NotesPane& pane = m_notes.pane();
    // The notes' own rule for dated titles, as new notes get them now.
    const bool dated = !m_notes.commands().datePrefixed(QString()).isEmpty();
    // datePrefixed of an empty text is non-empty only when dated titles are in use, so it serves
    // as the switch here.
    const QString title = LetterText::noteTitle(Clock::today(), dated);
    // The key comes from the note file before the insert and is then used for the list entry.
    const QString key = pane.file().newNoteKey();
    // The record carries the contact's key, identity company and file-as so the note files under
    // this contact; its contents are the letter as RTF.
    const NoteRecord record{m_contact.contactKey, m_contact.identityCompany, m_contact.fileAs,
                            title, NoteRecord::contentsOf(richtext::writeRtf(m_text->document()))};
    // A new key, never a write over a note that holds it already.
    const records::Answer answer = pane.file().insert(key, record);
    // On failure the window stays open with the letter, the cause is logged and shown, and false
    // is returned.
    if (answer != records::Ok) {
        qCWarning(lcCorrespondence) << "letter not kept as a note:" << records::describe(answer);
        Dialogs::instance().notice(
            this, QMessageBox::Warning, AppInfo::programTitle(),
            QStringLiteral("The letter could not be saved in the notes database \"%1\" (%2). "
                           "It is still here in the letter window.")
                .arg(pane.file().path(), records::describe(answer)),
            QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    // Listed at once; the note shown on the main window stays the current one.
    pane.addEntry(title, key);
    return true;
}

void LetterWindow::printLetter()
{
    // An empty letter prints nothing and asks nothing.
    if (m_text->toPlainText().isEmpty())
        return;
    std::optional<int> copies;
    // Asks until the copies text parses or the person declines; a non-number shows a notice and
    // asks again.
    for (;;) {
        ShowMessageBox(true, true, false, false, QStringLiteral("Printer"),
                       QStringLiteral("Printing Letters"),
                       QStringLiteral("Do you want to print now?"),
                       QStringLiteral("Number Of Copies Desired:"), QStringLiteral("1"));
        if (MessageBoxResult::answer() != QLatin1String("Yes"))
            return;
        copies = NotePrinting::copiesFrom(MessageBoxResult::input());
        if (copies)
            break;
        ShowMessageBox(false, false, false, true, QStringLiteral("Printer"),
                       QStringLiteral("Printing Letters"),
                       QStringLiteral("Number of copies must be numeric."));
    }
    // A count that parses but is zero or negative ends without printing.
    if (*copies <= 0)
        return;

    const QTextCursor cursor = m_text->textCursor();
    // With a selection only the selected part prints; otherwise the whole document does.
    const QByteArray rtf =
        cursor.hasSelection() ? richtext::writeRtf(cursor) : richtext::writeRtf(m_text->document());
    const auto document = printing::PrintEngine::readRtf(rtf);
    // The printed document takes the text box's default font, so text without a font of its own
    // prints as it is shown.
    document->setDefaultFont(m_text->document()->defaultFont());
    const auto destination = printing::PrintDestination::choose(this, QStringLiteral("Letter"));
    if (!destination)
        return;
    // Page settings come from the stored print settings, read at each print.
    const printing::PrintEngine engine(printing::PrintSettings::fromSettings());
    // A letter carries no header and no footer.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const printing::PrintOutcome outcome =
        engine.print(*destination, *document, printing::PageDecor{}, *copies);
    // This wait cursor is pushed and popped around the print alone and does not touch
    // m_pointerBusy.
    QApplication::restoreOverrideCursor();
    if (!outcome.ok())
        printing::PrintDestination::reportFailure(outcome.error);
}

// ------------------------------------------------------------------ events

bool LetterWindow::event(QEvent* event)
{
    // Show and WindowActivate both end the opening busy pointer; restorePointer's flag keeps the
    // second one from popping again.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        restorePointer();
    return QDialog::event(event);
}

bool LetterWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses in the text box go to followKey; all other events follow the normal path.
    if (watched == m_text && event->type() == QEvent::KeyPress &&
        EditorWindowParts::followKey(m_text, m_status, static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void LetterWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape would throw the letter away; only the window's own commands
    // and its close box end it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Every other key keeps the dialog's usual handling.
    QDialog::keyPressEvent(event);
}
