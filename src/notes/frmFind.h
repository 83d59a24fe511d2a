#pragma once

#include "notes/NoteSearch.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

// "Find / Replace" inside one text box: the note shown in the main window,
// or a letter. Its state (the options of the last Find, the last position,
// the just-replaced mark) lives only while the window is open.
//
// Child objectNames: txtFind, txtReplace, chkCase, chkWholeWord, cmdFind,
// cmdFindNext, cmdReplace, cmdReplaceAll, cmdCancel.
class frmFind : public QDialog
{
    Q_OBJECT
public:
    explicit frmFind(QTextEdit* target, QWidget* parent = nullptr);

    // Puts the window's top at 1.3 times the owner's top and its left edge
    // at 2.5 times the owner's left, kept on the owner's screen.
    void placeBeside(const QWidget* owner);

    void find();
    void findNext();
    void replace();
    void replaceAll();

private:
    SearchOptions options() const;
    // Takes the box's selection before a step and shows the finder's after.
    void takeSelection();
    void showSelection();
    void updateButtons();
    void notFound(const QString& message);

    QPointer<QTextEdit> m_target;
    TextFinder m_finder;
    QLineEdit* m_find;
    QLineEdit* m_replace;
    QCheckBox* m_case;
    QCheckBox* m_wholeWord;
    QPushButton* m_cmdFind;
    QPushButton* m_cmdFindNext;
    QPushButton* m_cmdReplace;
    QPushButton* m_cmdReplaceAll;
    QPushButton* m_cmdCancel;
};
