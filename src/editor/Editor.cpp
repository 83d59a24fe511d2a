/*
 * Builds the modal note editor: a menu bar, a fixed-height button strip, the rich text box and a
 * status bar. It then loads the note's RTF through the change tracker, so the load does not count
 * as an edit. Menu actions and strip buttons lead to runButton, which passes printing and spell
 * checking to host callbacks and every other tool to EditorCommands. All exchange with the notes
 * pane goes through the EditorHost callbacks, and each one is checked for being set before it is
 * called. done() gives the current RTF back at most once, whatever closes the window.
 */
#include "editor/Editor.h"

#include "core/AppInfo.h"
#include "core/CurrentPrinter.h"
#include "core/Dialogs.h"
#include "core/ImageButton.h"
#include "core/Pictures.h"
#include "core/ToolButtons.h"
#include "core/Twips.h"
#include "editor/ChangeTracker.h"
#include "editor/EditorStatusBar.h"
#include "editor/EditorWindowParts.h"
#include "editor/SelectionFormat.h"
#include "platform/richtext/RichText.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Height of the button strip in twips; twipsToPixelsY converts it to pixels using the parent
// widget.
constexpr int StripHeight = 390;

// The strip, left to right; find/replace is there but hidden.
const QList<Tool>& stripOrder()
{
    // A function-local static: it is built on the first call and shared by every editor.
    static const QList<Tool> order = {
        Tool::CancelChanges, Tool::TimeStamp,   Tool::FindReplace,    Tool::SpellCheck,
        Tool::Cut,           Tool::CopyNote,    Tool::Copy,           Tool::Paste,
        Tool::DeleteText,    Tool::DefaultFont, Tool::FontProperties, Tool::FontColour,
        Tool::Bold,          Tool::Italic,      Tool::Underline,      Tool::PrintNote,
        Tool::Exit};
    return order;
}

QString buttonTooltip(Tool tool)
{
    // Two buttons say what they do here rather than in the main window.
    if (tool == Tool::PrintNote)
        return QStringLiteral("Print Contents of Note");
    if (tool == Tool::Exit)
        return QStringLiteral("Return to Main Screen");
    return ToolButtons::tooltip(tool);
}

using EditorWindowParts::MenuEntry;

} // namespace

Editor::Editor(const EditorHost& host, const QByteArray& rtf, QWidget* parent)
    : QDialog(parent), m_host(host), m_text(new QTextEdit(this)), m_commands(m_text, this)
{
    setObjectName(QStringLiteral("Editor"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    // The caption is the parent window's title, or the program title when there is no parent or
    // the parent's title is empty.
    const QString caption = parent ? parent->window()->windowTitle() : QString();
    setWindowTitle(caption.isEmpty() ? AppInfo::programTitle() : caption);
    setWindowIcon(Pictures::icon(QStringLiteral("Rocket")));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("EditorMenuBar"));
    layout->setMenuBar(bar);
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("EditorToolbar"));
    strip->setFixedHeight(twipsToPixelsY(StripHeight, parent));
    layout->addWidget(strip);
    m_text->setObjectName(QStringLiteral("EditorText"));
    m_text->setAcceptRichText(true);
    m_text->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_text, 1);
    m_status = new EditorStatusBar(this);
    layout->addWidget(m_status);

    buildMenus(bar);
    buildToolbar(strip);

    // Protected text refuses edits with a beep, as the box itself would.
    m_guard = new richtext::ProtectionGuard(m_text);
    connect(m_guard, &richtext::ProtectionGuard::refused, this, [] { QApplication::beep(); });
    // The tracker forwards every counted edit to the host as setChanged(true); loadRtf at the end
    // of the constructor needs m_tracker to be set already.
    m_tracker = new ChangeTracker(m_text, [this] {
        if (m_host.setChanged)
            m_host.setChanged(true);
    });
    // Entering the text aligns its paragraph left; protected text refuses,
    // and here that goes without a word.
    m_tracker->setOnFocusIn([this] { m_commands.probeProtected(true); });
    // Both the box and its viewport are filtered, because mouse releases arrive at the viewport
    // and key presses at the box.
    m_text->installEventFilter(this);
    m_text->viewport()->installEventFilter(this);
    connect(m_text, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_editorMenu->popup(m_text->viewport()->mapToGlobal(at)); });

    setFixedSize(twipsSize(DesignWidth, DesignHeight, parent));
    loadRtf(rtf);
}

Editor::~Editor()
{
    // The guard watches the text box's events and must not see the box
    // half destroyed.
    delete m_guard;
}

void Editor::edit(const EditorHost& host, const QByteArray& rtf, QWidget* parent)
{
    // What is still pending (the click that asked for this) is done first.
    QCoreApplication::processEvents();
    // The QPointer becomes null if the dialog is deleted during exec, and the delete that follows
    // then acts on null and does nothing.
    QPointer<Editor> editor = new Editor(host, rtf, parent);
    editor->exec();
    delete editor;
}

void Editor::buildMenus(QMenuBar* bar)
{
    // Entries are looked up afterwards in m_actions by object name, so each name used in on() and
    // action() must match one given here.
    auto add = [this](QMenu* menu, const MenuEntry& item) {
        return EditorWindowParts::addEntry(menu, item, m_actions);
    };
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mFile"));
    add(file, {"mFilePrint", "&Print"});
    add(file, {"mFilePrinterSetup", "Printer &Setup"});
    file->addSeparator();
    add(file, {"mFileExit", "E&xit"});

    m_editorMenu = bar->addMenu(QStringLiteral("&Editor"));
    m_editorMenu->setObjectName(QStringLiteral("mEditor"));
    static const MenuEntry items[] = {
        {"mEditorCut", "C&ut"},
        {"mEditorCopy", "&Copy"},
        {"mEditorPaste", "&Paste"},
        {"mEditorSelectAll", "Select &All"},
        {"mEditorColor", "Set Font C&olor For Selection", "Ctrl+W"},
        {"mEditorFont", "Set Fo&nt Properties For Selection"},
        {"mEditorDefaultFont", "&Return To Default Font Properties", "Ctrl+R"},
        {"mEditorSetDefaultFont", "S&et Default Font Properties"},
        {"mEditorSave", "Save Your Edits &Immediately", "Ctrl+S"},
        {"mEditorDelete", "&Delete Selection"},
        {"mEditorCancel", "Cancel Changes Since &Last Save"},
        {"mEditorFind", "&Find/Replace Within This Note"},
        {"mEditorSpell", "Spell C&heck Using MS Word"},
    };
    for (const MenuEntry& item : items)
        add(m_editorMenu, item);
    // Find/Replace exists as an action but stays hidden, as its strip button does.
    m_actions.value(QStringLiteral("mEditorFind"))->setVisible(false);

    // A generic lambda, so each handler keeps its own lambda type; the action is found by its
    // Latin-1 object name.
    auto on = [this](const char* name, auto handler) {
        connect(m_actions.value(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    };
    EditorCommands* c = &m_commands;
    // Printing from the menu goes through runButton, so it acts exactly like the strip's print
    // button.
    on("mFilePrint", [this] { runButton(Tool::PrintNote); });
    on("mFilePrinterSetup", [this] {
        handBackIfChanged();
        Dialogs::instance().printerSetup(this, CurrentPrinter::printer());
    });
    on("mFileExit", [this] { close(); });
    // These keep what was typed in the note first, as the main window's do.
    on("mEditorCut", [this, c] {
        handBackIfChanged();
        c->cut();
    });
    on("mEditorCopy", [this, c] {
        handBackIfChanged();
        c->copy();
    });
    on("mEditorPaste", [this, c] {
        handBackIfChanged();
        c->paste();
    });
    on("mEditorSelectAll", [this, c] {
        handBackIfChanged();
        c->selectAll();
    });
    on("mEditorFont", [this, c] {
        handBackIfChanged();
        c->chooseFont();
    });
    on("mEditorDefaultFont", [this, c] {
        handBackIfChanged();
        c->applyDefaultFont();
    });
    on("mEditorSetDefaultFont", [this, c] {
        handBackIfChanged();
        c->chooseDefaultFont();
    });
    // Save hands the text back whether or not it has changed.
    on("mEditorSave", [this] { handBack(); });
    // These act at once.
    on("mEditorColor", [c] { c->chooseColour(); });
    on("mEditorDelete", [c] { c->deleteSelection(); });
    on("mEditorCancel", [this] { reread(); });
    on("mEditorSpell", [this] { runButton(Tool::SpellCheck); });
}

void Editor::buildToolbar(QWidget* strip)
{
    // The returned order becomes m_order, which buttonOrder() reports; the last predicate makes
    // FindReplace the one hidden button.
    m_order = EditorWindowParts::placeButtons(
        strip, parentWidget(), stripOrder(), buttonTooltip, [this](Tool tool) { runButton(tool); },
        m_buttons, [](Tool tool) { return tool == Tool::FindReplace; });
}

void Editor::runButton(Tool tool)
{
    // Nothing here saves first: the note goes back to the pane on closing.
    switch (tool) {
    case Tool::Exit:
        close();
        break;
    case Tool::PrintNote:
        if (m_host.print)
            m_host.print(m_text);
        break;
    case Tool::SpellCheck:
        if (m_host.spellCheck)
            m_host.spellCheck(m_text);
        break;
    case Tool::CancelChanges:
        reread();
        break;
    default:
        // Every other tool goes to EditorCommands::runTool, which returns false for tools it does
        // not handle; that result is ignored here.
        m_commands.runTool(tool);
        break;
    }
}

// ------------------------------------------------------------------ the note

QByteArray Editor::currentRtf() const
{
    return richtext::writeRtf(m_text->document());
}

void Editor::loadRtf(const QByteArray& rtf)
{
    // readRtf runs inside load(), so the signals its changes emit neither mark the note changed
    // nor use up a pending loading flag; the tracker then applies the default font if the note is
    // empty.
    m_tracker->load([&] { richtext::readRtf(rtf, m_text->document()); });
}

bool Editor::changed() const
{
    // Without a changed callback the note always counts as unchanged, and handBackIfChanged then
    // does nothing.
    return m_host.changed && m_host.changed();
}

void Editor::reread()
{
    // With no storedRtf callback, an empty QByteArray is passed to loadRtf; the flag is cleared
    // only after loading, so nothing the load does leaves it set.
    const QByteArray stored = m_host.storedRtf ? m_host.storedRtf() : QByteArray();
    loadRtf(stored);
    if (m_host.setChanged)
        m_host.setChanged(false);
}

void Editor::handBack()
{
    if (m_host.handBack)
        m_host.handBack(currentRtf());
}

void Editor::handBackIfChanged()
{
    if (changed())
        handBack();
}

void Editor::showSelectionFont()
{
    m_status->setFontText(SelectionFormat::of(m_text).fontText());
}

void Editor::done(int result)
{
    // However the window closes (button, menu, close box), the pane gets
    // the text back once.
    if (!m_givenBack) {
        // The flag is set before giveBack runs, so a second done() reached from inside the
        // callback does not give the text back again.
        m_givenBack = true;
        if (m_host.giveBack)
            m_host.giveBack(currentRtf());
    }
    QDialog::done(result);
}

// ------------------------------------------------------------------ events

bool Editor::event(QEvent* event)
{
    // Every activation refreshes the title panel, so a title that changed while another window was
    // active shows on return.
    if (event->type() == QEvent::WindowActivate)
        m_status->setTitle(m_host.noteTitle ? m_host.noteTitle() : QString());
    return QDialog::event(event);
}

bool Editor::eventFilter(QObject* watched, QEvent* event)
{
    // A mouse release may have moved the selection, so the font panel is refreshed; the event
    // still goes on to the box.
    if (watched == m_text->viewport() && event->type() == QEvent::MouseButtonRelease) {
        showSelectionFont();
    } else if (watched == m_text && event->type() == QEvent::KeyPress &&
               EditorWindowParts::followKey(m_text, m_status, static_cast<QKeyEvent*>(event))) {
        // When followKey answers true, the key is consumed and the box never sees it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Editor::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close this window; only its own commands do.
    if (event->key() == Qt::Key_Escape) {
        // Accepting Escape without passing it on keeps QDialog from rejecting the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Editor::showEvent(QShowEvent* event)
{
    // The window is centred only on its first show; later shows keep the position the person moved
    // it to.
    if (!m_placed) {
        m_placed = true;
        centreOverParent();
    }
    QDialog::showEvent(event);
}

void Editor::centreOverParent()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    const QRect over = owner->frameGeometry();
    // Example: an owner frame 1000 pixels wide at x = 0 and a window 600 pixels wide put the left
    // edge at 500 - 300 = 200.
    move(over.center().x() - width() / 2, over.center().y() - height() / 2);
}
