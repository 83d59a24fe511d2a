#pragma once

#include "notes/NoteSearch.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Text Search": asks for the text to look for in every note and its two
// options. "Find" hands them to `runSearch`, which scans the notes file and
// reports progress through showProgress; the window closes when it is done.
//
// Child objectNames: txtFind, chkCase, chkWholeWord, cmdFind, cmdCancel,
// lblProgress.
class frmSearch : public QDialog
{
    Q_OBJECT
public:
    explicit frmSearch(QWidget* parent = nullptr);

    QString text() const;
    SearchOptions options() const;
    // Runs the scan for "Find"; set by whoever opens the window.
    std::function<void(frmSearch&)> runSearch;

    // Shows how many notes have been searched so far.
    void showProgress(int searched);
    bool isSearching() const { return m_searching; }

public slots:
    void reject() override;

private:
    void find();

    QLineEdit* m_text;
    QCheckBox* m_case;
    QCheckBox* m_wholeWord;
    QPushButton* m_find;
    QPushButton* m_cancel;
    QLabel* m_progress;
    bool m_searching = false;
};
