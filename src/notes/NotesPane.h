#pragma once

#include "notes/NoteRecord.h"
#include "notes/NotesFile.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class ChangeTracker;
class CurrentContact;
class MainForm;
class QListWidget;
class QListWidgetItem;
class QTextEdit;
struct MainFormControls;

// The "Database of Notes" pane: the note list of the selected contact, the
// note shown in RecordText, and when it is written back. Commands that
// create, rename, delete and move notes are NoteCommands; editing commands
// work on RecordText directly.
//
// Every entry of EntryList carries in its data the index of its note key in
// RecordList (a hidden list of keys in load order).
class NotesPane : public QObject
{
    Q_OBJECT
public:
    NotesPane(MainForm& form, CurrentContact& current);
    ~NotesPane() override;

    // Connects the controls and the frame's hooks.
    void attach();

    NotesFile& file() { return m_file; }
    QListWidget* entryList() const;
    QListWidget* recordList() const { return m_recordList; }
    QTextEdit* recordText() const;
    QTextEdit* editorSlave() const { return m_editorSlave; }

    // Opens the notes file the settings name (start-up).
    void openConfiguredNotesFile();
    void OpenNotesFile(const QString& path);
    void closeNotesFile();
    // Fills EntryList and RecordList with the notes of one contact.
    void loadlist(const QString& contactKey);
    // What selecting a contact does: the notes listed, the first shown (or
    // the note pane emptied when there is none).
    void fillNotes(const QString& contactKey);
    void clearNotes();
    void ShowNote();
    void SaveNote();
    void CheckEdits();
    void ClearRecord();
    void cancelChanges();

    // The note shown: its key, entry, title and linked files.
    bool noteSelected() const;
    QString currentKey() const { return m_currentKey; }
    QString currentTitle() const { return m_currentTitle; }
    QListWidgetItem* currentEntry() const { return m_currentEntry; }
    QString linkedFiles() const { return m_linkedFiles; }
    void setLinkedFiles(const QString& links);
    // The last record read or written.
    const NoteRecord& recordBuffer() const { return m_buffer; }

    bool changed() const { return m_changed; }
    void setChanged(bool changed);
    // A note just created with no text is fresh until its first save: that
    // save does not ask the clearing question. The flag names its note, so
    // an older note emptied later is never spared the question.
    void setFresh(const QString& noteKey) { m_freshKey = noteKey; }
    bool isFresh() const { return !m_freshKey.isEmpty() && m_freshKey == m_currentKey; }

    // Adds a listed title whose key goes to the end of RecordList; answers
    // the new entry (not selected).
    QListWidgetItem* addEntry(const QString& title, const QString& noteKey);
    // The note key behind an entry; empty when there is none.
    QString keyOf(const QListWidgetItem* entry) const;
    // Selects an entry, which shows its note.
    void selectEntry(QListWidgetItem* entry);
    // Removes an entry; its key stays in RecordList.
    void removeEntry(QListWidgetItem* entry);
    // Puts RTF into RecordText as the program's own change (not an edit).
    void loadText(const QByteArray& rtf);
    // Puts RTF that another window edited into RecordText: unlike loadText,
    // the next save writes it.
    void takeText(const QByteArray& rtf);
    QByteArray textRtf() const;

    // True when a contact is selected for the notes (not the placeholder).
    bool contactSelected() const;
    static const QString& noContactPlaceholder();

    // Filled by the editing and search parts of the program; each does
    // nothing until set.
    std::function<void()> applyDefaultFont;
    std::function<void(bool showMessage)> probeProtected;
    // Selects the first match of the active text search in the shown note.
    std::function<void()> highlightSearch;
    // True when a note's RTF matches the active text search; unset means
    // no search is active.
    std::function<bool(const QByteArray& rtf)> searchMatches;
    std::function<void()> openEditor;

signals:
    void noteShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void entryChanged(QListWidgetItem* entry);
    void focusEntered();
    void setTabStops(bool on);
    void showFolderMessage();
    void showLinkedPicture();
    void reportFailedSave(records::Answer answer);
    // True when a note is shown that a save would write to.
    bool holdsNote() const;
    void updateTextAccess();
    NoteRecord buildRecord() const;

    MainForm& m_form;
    const MainFormControls& m_c;
    CurrentContact& m_current;
    NotesFile m_file;
    QListWidget* m_recordList = nullptr;
    QTextEdit* m_editorSlave = nullptr;
    QPointer<ChangeTracker> m_tracker; // lives with RecordText, not with the pane

    QString m_currentKey;
    QString m_currentTitle;
    QListWidgetItem* m_currentEntry = nullptr;
    QString m_linkedFiles;
    NoteRecord m_buffer;

    bool m_changed = false;
    QString m_freshKey;
    bool m_filling = false;
    QList<QPair<QWidget*, Qt::FocusPolicy>> m_tabStops;
};
