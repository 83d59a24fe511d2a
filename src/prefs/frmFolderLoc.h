#pragma once

#include <QDialog>

namespace outlook {
class Folder;
} // namespace outlook
enum class FolderKind;
class OutlookSession;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Where one of the program's folders lives: a path of folder names, typed or
// built by browsing the folder tree, and optionally a template for new items
// in that folder. OK makes the folder the program's folder of that kind at
// once and saves the path.
class frmFolderLoc : public QDialog
{
    Q_OBJECT
public:
    frmFolderLoc(FolderKind kind, OutlookSession* session, bool startingUp,
                 QWidget* parent = nullptr);

    // The kind's name, as the dialog's texts show it ("Tasks", "Contacts2").
    QString kind() const;

    // Marks for the preferences dialog.
    bool succeeded() const { return m_succeeded; }
    bool contactsFolderChanged() const { return m_contactsChanged; }
    bool tasksFolderChanged() const { return m_tasksChanged; }
    bool calendarFolderChanged() const { return m_calendarChanged; }

    static QString captionOf(FolderKind kind);
    static QString instructionOf(FolderKind kind);

public slots:
    void browseFolders();
    void browseTemplate();
    void ok();
    void cancel();

protected:
    bool event(QEvent* event) override;

private:
    void loadFromSettings();
    void openRow(QListWidgetItem* row);
    void listFolders(outlook::Folder* parent);
    void failed(const QString& path);
    bool applyFolder(const QString& path);
    bool applyTemplate();
    void unsaved();

    FolderKind m_kind;
    OutlookSession* m_session;
    bool m_startingUp;
    outlook::Folder* m_browsing = nullptr; // null: the stores at the top
    QString m_separator;
    bool m_succeeded = false;
    bool m_contactsChanged = false;
    bool m_tasksChanged = false;
    bool m_calendarChanged = false;
    bool m_loading = false;
    bool m_edited = false; // the boxes hold input that is not in the settings yet

    QLabel* m_instructions;
    QPushButton* m_browseFolders;
    QListWidget* m_folderList;
    QLabel* m_folderLabel;
    QLineEdit* m_folderPath;
    QLabel* m_customLabel;
    QCheckBox* m_custom;
    QLineEdit* m_template;
    QPushButton* m_browseTemplate;
    QPushButton* m_cancel;
    QPushButton* m_ok;
};
