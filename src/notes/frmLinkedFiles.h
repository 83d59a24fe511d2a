#pragma once

#include "notes/LinkedFilesCodec.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The "Linked Files" window: the files linked to one note, listed by
// description, added, edited, deleted and opened with the desktop's program
// for them. It works on a copy of the note's linked-file list; links() is
// the list to keep once the window has closed.
//
// Child objectNames: lblSelectedNote, lblFiles, lstFiles, lblDescription,
// txtDescription, lblLocation, txtLocation, cmdClose, cmdActivate, cmdEdit,
// cmdAdd, cmdDelete, cmdCancel, cmdBrowse, cmdApply.
class frmLinkedFiles : public QDialog
{
    Q_OBJECT
public:
    enum class Mode
    {
        View,
        Add,
        Edit,
    };

    frmLinkedFiles(const QString& noteTitle, const QString& links, QWidget* owner = nullptr);

    // The list the note keeps: the entries written out when the person
    // changed them, else the list as it came in (so a list this program
    // cannot read is never replaced by an empty one behind the person's back).
    QString links() const;
    bool listChanged() const { return links() != m_original; }
    const QList<LinkedFile>& entries() const { return m_entries; }
    Mode mode() const { return m_mode; }
    // False when the incoming list could not be read.
    bool listReadable() const { return m_readable; }

public slots:
    void add();
    void edit();
    void apply();
    void deleteEntry();
    void cancel();
    void browse();
    void activate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void fillList();
    void showEntry(int row);
    void selectFirst();
    void showEmpty();
    void startEditing(Mode mode);
    void setFieldsEditing(bool editing);
    bool refuse(const QString& text, QLineEdit* field);
    bool openLocation(const QString& location);

    QString m_original;
    bool m_readable = true;
    QList<LinkedFile> m_entries;
    bool m_changed = false;
    Mode m_mode = Mode::View;

    QLabel* m_selectedNote = nullptr;
    QListWidget* m_list = nullptr;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_location = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_activate = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_apply = nullptr;
};
