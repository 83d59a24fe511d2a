#include "notes/NotesPane.h"

#include "contacts/CurrentContact.h"
#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/Dialogs.h"
#include "core/ImageButton.h"
#include "core/MessageBox.h"
#include "core/Pictures.h"
#include "core/ToolButtons.h"
#include "core/Twips.h"
#include "editor/ChangeTracker.h"
#include "frame/MainForm.h"
#include "platform/richtext/RichText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QTextEdit>

namespace {

constexpr int KeyIndexRole = Qt::UserRole;

// EntryList sorts by text with letter case ignored.
class NoteEntry : public QListWidgetItem
{
public:
    NoteEntry(const QString& title, int keyIndex) : QListWidgetItem(title)
    {
        setData(KeyIndexRole, keyIndex);
    }
    bool operator<(const QListWidgetItem& other) const override
    {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

NotesPane::NotesPane(MainForm& form, CurrentContact& current)
    : m_form(form), m_c(form.controls()), m_current(current)
{
    m_recordList = new QListWidget(m_c.dbFrame);
    m_recordList->setObjectName(QStringLiteral("RecordList"));
    m_recordList->hide();
    m_editorSlave = new QTextEdit(m_c.dbFrame);
    m_editorSlave->setObjectName(QStringLiteral("EditorSlave"));
    m_editorSlave->hide();
}

NotesPane::~NotesPane()
{
    // The tracker asks the pane whether to track: it goes with the pane.
    delete m_tracker;
    if (m_c.recordText)
        m_c.recordText->removeEventFilter(this);
    m_file.close();
}

QListWidget* NotesPane::entryList() const
{
    return m_c.entryList;
}

QTextEdit* NotesPane::recordText() const
{
    return m_c.recordText;
}

void NotesPane::attach()
{
    QListWidget* list = m_c.entryList;
    list->setSortingEnabled(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* entry) { entryChanged(entry); });
    connect(list, &QListWidget::itemDoubleClicked, this, [this] {
        if (openEditor)
            openEditor();
    });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& pos) {
        if (QMenu* menu = m_form.menus().menu(Menu::Notes))
            menu->popup(list->viewport()->mapToGlobal(pos));
    });
    list->installEventFilter(this);

    QTextEdit* text = m_c.recordText;
    text->setTabChangesFocus(false);
    text->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(text, &QWidget::customContextMenuRequested, this, [this, text](const QPoint& pos) {
        if (QMenu* menu = m_form.menus().menu(Menu::Editor))
            menu->popup(text->viewport()->mapToGlobal(pos));
    });
    // Typing, any change of the text and the focus entering mark the note
    // as changed, once the window has been shown.
    m_tracker = new ChangeTracker(text, [this] { m_changed = true; });
    m_tracker->setArmed([this] { return m_form.hasBeenShown() && !m_form.isStartingUp(); });
    m_tracker->setOnFocusIn([this] { focusEntered(); });
    text->installEventFilter(this);
    m_c.dbFrame->installEventFilter(this);

    MainFormHooks& hooks = m_form.hooks();
    hooks.checkEdits = [this] { CheckEdits(); };
    hooks.noteSelected = [this] { return noteSelected(); };
    hooks.openNotesFile = [this] { openConfiguredNotesFile(); };
    hooks.closeNotesFile = [this] { closeNotesFile(); };
    hooks.clearNoteAndSelectFirst = [this] {
        ClearRecord();
        if (m_c.entryList->count() > 0)
            selectEntry(m_c.entryList->item(0));
    };

    updateTextAccess();

    m_form.setToolCommand(Tool::CancelChanges, [this] { cancelChanges(); });
    m_form.menus().connectItem(MenuItem::EditorCancel, this, [this] {
        if (noteSelected())
            cancelChanges();
    });
    m_form.menus().connectItem(MenuItem::EditorSave, this, [this] { CheckEdits(); });
}

// ------------------------------------------------------------------ the file

void NotesPane::openConfiguredNotesFile()
{
    // The setting, else the default file in the data folder; a file the
    // person chose is named on the frame.
    const QString path = AppPaths::notesFile();
    if (!AppPaths::notesFileSetting().isEmpty()) {
        m_c.dbFrame->setTitle(QStringLiteral("Database of Notes (Location)"));
        m_c.dbFrame->setToolTip(QStringLiteral("Notes Database Location: ") +
                                AppPaths::folderOf(path));
    }
    OpenNotesFile(path);
}

void NotesPane::OpenNotesFile(const QString& path)
{
    // A file that cannot be opened or made is not reported: the pane then
    // lists no notes (and saving a note says why it could not).
    m_file.open(path);
}

void NotesPane::closeNotesFile()
{
    m_file.close();
}

// ------------------------------------------------------------------ the list

void NotesPane::loadlist(const QString& contactKey)
{
    m_filling = true;
    m_c.entryList->clear();
    m_recordList->clear();
    m_currentEntry = nullptr;
    for (const NotesFile::Note& note : m_file.notesOf(contactKey)) {
        if (searchMatches && !searchMatches(note.record.rtf()))
            continue;
        addEntry(NoteTitle::titleOf(note.record.titleField), note.key);
    }
    m_filling = false;
    updateTextAccess();
}

void NotesPane::fillNotes(const QString& contactKey)
{
    loadlist(contactKey);
    if (m_c.entryList->count() == 0) {
        ClearRecord();
        return;
    }
    selectEntry(m_c.entryList->item(0));
    QApplication::processEvents();
}

void NotesPane::clearNotes()
{
    m_filling = true;
    m_c.entryList->clear();
    m_recordList->clear();
    m_currentEntry = nullptr;
    m_filling = false;
    ClearRecord();
}

QListWidgetItem* NotesPane::addEntry(const QString& title, const QString& noteKey)
{
    m_recordList->addItem(noteKey);
    auto* entry = new NoteEntry(title, m_recordList->count() - 1);
    const bool filling = m_filling;
    m_filling = true; // adding to an empty list makes the entry current
    m_c.entryList->addItem(entry);
    m_filling = filling;
    return entry;
}

QString NotesPane::keyOf(const QListWidgetItem* entry) const
{
    if (!entry)
        return {};
    const QListWidgetItem* key = m_recordList->item(entry->data(KeyIndexRole).toInt());
    return key ? key->text() : QString();
}

void NotesPane::selectEntry(QListWidgetItem* entry)
{
    if (!entry)
        return;
    if (m_c.entryList->currentItem() == entry) {
        entry->setSelected(true);
        entryChanged(entry);
    } else {
        m_c.entryList->setCurrentItem(entry);
    }
}

void NotesPane::removeEntry(QListWidgetItem* entry)
{
    if (!entry)
        return;
    if (entry == m_currentEntry)
        m_currentEntry = nullptr;
    m_filling = true;
    delete m_c.entryList->takeItem(m_c.entryList->row(entry));
    m_c.entryList->setCurrentItem(nullptr);
    m_filling = false;
    updateTextAccess();
}

bool NotesPane::noteSelected() const
{
    const QListWidgetItem* entry = m_c.entryList->currentItem();
    return entry && entry->isSelected();
}

void NotesPane::entryChanged(QListWidgetItem* entry)
{
    if (m_filling || !entry)
        return;
    ShowNote();
}

// ------------------------------------------------------------------ one note

void NotesPane::ShowNote()
{
    if (m_changed)
        SaveNote();
    QListWidgetItem* entry = m_c.entryList->currentItem();
    if (!entry)
        return;
    m_currentEntry = entry;
    m_currentTitle = entry->text();
    const QString key = keyOf(entry);
    if (key.isEmpty())
        return;
    m_currentKey = key;
    if (m_freshKey != key)
        m_freshKey.clear();
    m_buffer = m_file.read(key).value_or(NoteRecord{});

    // Text wraps 400 twips inside the box's right edge; set before the
    // text goes in, so the note is laid out once.
    QTextEdit* text = m_c.recordText;
    const int wrapWidth = std::max(1, text->viewport()->width() - twipsToPixelsX(400, text));
    if (text->lineWrapMode() != QTextEdit::FixedPixelWidth ||
        text->lineWrapColumnOrWidth() != wrapWidth) {
        text->setLineWrapMode(QTextEdit::FixedPixelWidth);
        text->setLineWrapColumnOrWidth(wrapWidth);
    }
    loadText(m_buffer.rtf());
    if (highlightSearch)
        highlightSearch();
    QApplication::processEvents();

    m_linkedFiles = NoteTitle::linksOf(m_buffer.titleField);
    showLinkedPicture();
    updateTextAccess();
    emit noteShown();
}

NoteRecord NotesPane::buildRecord() const
{
    const QString title = m_currentEntry ? m_currentEntry->text() : m_currentTitle;
    // A note only clicked into (or whose title or links changed) keeps its
    // stored RTF as it is: our writer knows less than the word processors
    // that wrote many notes, and would drop what it cannot write.
    const QString contents = m_c.recordText->document()->isModified()
                                 ? NoteRecord::contentsOf(textRtf())
                                 : m_buffer.contents;
    return {m_current.contactKey, m_current.identityCompany, m_current.fileAs,
            NoteTitle::join(title, m_linkedFiles), contents};
}

void NotesPane::SaveNote()
{
    m_changed = false;
    if (!holdsNote())
        return;
    const NoteRecord record = buildRecord();
    // Only text that was emptied here clears a note: an unedited text keeps
    // the stored contents (buildRecord), so a note saved for its title or
    // linked files alone is not asked about, and a No cannot drop them.
    QTextDocument* document = m_c.recordText->document();
    if (document->isModified() && document->isEmpty() && !isFresh()) {
        ShowMessageBox(true, true, false, false, QStringLiteral("HandShake"),
                       QStringLiteral("Saving Note Contents "),
                       QStringLiteral("You are about to CLEAR this note ... Are You Sure?"));
        if (MessageBoxResult::answer() != QLatin1String("Yes")) {
            m_c.entryList->setFocus();
            return;
        }
    }
    const records::Answer answer = m_file.write(m_currentKey, record);
    if (answer != records::Ok) {
        // Nothing typed may be lost without a word: the text stays shown and
        // marked as changed, so the next save tries again.
        if (!(record == m_buffer)) {
            m_changed = true;
            reportFailedSave(answer);
        }
        return;
    }
    m_buffer = record;
    m_c.recordText->document()->setModified(false);
    m_freshKey.clear();
}

void NotesPane::reportFailedSave(records::Answer answer)
{
    Dialogs::instance().notice(
        &m_form, QMessageBox::Warning, AppInfo::programTitle(),
        QStringLiteral("The note '%1' could not be saved in the notes database \"%2\" (%3).  "
                       "Your text is still shown; copy it somewhere safe if the problem "
                       "persists.")
            .arg(m_currentTitle, m_file.path(), records::describe(answer)),
        QMessageBox::Ok, QMessageBox::Ok);
}

void NotesPane::CheckEdits()
{
    if (m_changed)
        SaveNote();
}

void NotesPane::ClearRecord()
{
    loadText(QByteArray());
    m_changed = false;
    updateTextAccess();
}

bool NotesPane::holdsNote() const
{
    return m_c.entryList->count() > 0 && !m_currentKey.isEmpty() && m_currentEntry;
}

void NotesPane::updateTextAccess()
{
    // Text typed with no note to hold it could never be saved: the box says
    // so instead of taking keys that would be lost.
    QTextEdit* text = m_c.recordText;
    const bool open = holdsNote();
    text->setReadOnly(!open);
    text->setPlaceholderText(open ? QString()
                                  : QStringLiteral("No note is selected: choose one in the list, "
                                                   "or create a new note, to type here."));
}

void NotesPane::cancelChanges()
{
    if (!noteSelected())
        return;
    m_changed = false;
    ShowNote();
}

void NotesPane::setChanged(bool changed)
{
    m_changed = changed;
}

void NotesPane::setLinkedFiles(const QString& links)
{
    m_linkedFiles = links;
    showLinkedPicture();
}

void NotesPane::loadText(const QByteArray& rtf)
{
    QTextDocument* document = m_c.recordText->document();
    if (m_tracker)
        m_tracker->load([&] { richtext::readRtf(rtf, document); });
    else
        richtext::readRtf(rtf, document);
    // From here on, a modified document means the text itself was changed.
    document->setModified(false);
}

void NotesPane::takeText(const QByteArray& rtf)
{
    loadText(rtf);
    m_c.recordText->document()->setModified(true);
}

QByteArray NotesPane::textRtf() const
{
    return richtext::writeRtf(m_c.recordText->document());
}

bool NotesPane::contactSelected() const
{
    return m_current.isSet() && m_current.fileAs != noContactPlaceholder();
}

const QString& NotesPane::noContactPlaceholder()
{
    static const QString text = QStringLiteral("No contact selected, use the down arrow");
    return text;
}

void NotesPane::showLinkedPicture()
{
    if (ImageButton* button = m_c.image(Tool::LinkedFiles))
        button->setIcon(Pictures::linkedFiles(!m_linkedFiles.isEmpty()));
}

// ------------------------------------------------------------ tracking edits

// The first steps of the focus entering the note; the tracker then applies
// the default font to an empty note and marks the note as changed.
void NotesPane::focusEntered()
{
    if (probeProtected)
        probeProtected(true);
    if (highlightSearch)
        highlightSearch();
    setTabStops(false);
}

void NotesPane::setTabStops(bool on)
{
    if (!on) {
        if (!m_tabStops.isEmpty())
            return;
        for (QWidget* widget : m_form.findChildren<QWidget*>()) {
            if (widget == m_c.recordText || !(widget->focusPolicy() & Qt::TabFocus))
                continue;
            m_tabStops.append({widget, widget->focusPolicy()});
            widget->setFocusPolicy(Qt::FocusPolicy(widget->focusPolicy() & ~Qt::TabFocus));
        }
        return;
    }
    for (const auto& [widget, policy] : std::as_const(m_tabStops))
        widget->setFocusPolicy(policy);
    m_tabStops.clear();
}

void NotesPane::showFolderMessage()
{
    ShowMessageBox(false, false, false, true, QStringLiteral("Properties"),
                   QStringLiteral("Freeform Notes Database Location"), AppPaths::notesFolder());
}

bool NotesPane::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_c.recordText) {
        if (type == QEvent::FocusOut)
            setTabStops(true);
    } else if (watched == m_c.entryList && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (openEditor && noteSelected())
                openEditor();
            return true;
        }
        if (key == Qt::Key_Delete) {
            if (QAction* item = m_form.menus().action(MenuItem::NotesDelete);
                item && item->isEnabled())
                item->trigger();
            return true;
        }
    } else if (watched == m_c.dbFrame && type == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        showFolderMessage();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
