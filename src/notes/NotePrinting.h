#pragma once

#include "platform/printing/PrintEngine.h"

#include <QObject>
#include <QString>
#include <optional>

class CurrentContact;
class MainForm;
class NotesPane;
class QDateTime;
class QTextEdit;

// Printing a note, or the selected part of it, with a header naming the
// contact and the note and a footer with the page number and the moment of
// printing. The main window prints the selected note; the editor prints its
// own text through printText.
class NotePrinting : public QObject
{
    Q_OBJECT
public:
    NotePrinting(MainForm& form, NotesPane& pane, CurrentContact& current);

    // Connects "&Print Contents of Selected Note" and its tool button.
    void attach();

    // The note shown in the notes pane, under the contact's company and name.
    void printSelectedNote();
    // The text of a note box (its selection, when there is one). Asks for
    // the number of copies first; an empty text asks nothing.
    void printText(QTextEdit* text, const QString& title, const QString& header);

    // "Company, Full Name - Title", leaving out what the contact lacks.
    static QString headerFor(const QString& company, const QString& fullName, const QString& title);
    // The footer of a copy started at moment; the engine numbers "%d".
    static QString footerAt(const QDateTime& moment);
    // A typed number of copies, rounded; nullopt when it is no number (or
    // one too large to count copies by).
    static std::optional<int> copiesFrom(const QString& typed);

    // What the last print did (for the tests and the log).
    const printing::PrintOutcome& lastOutcome() const { return m_last; }

private:
    std::optional<int> askCopies(const QString& title, bool selection) const;

    MainForm& m_form;
    NotesPane& m_pane;
    CurrentContact& m_current;
    printing::PrintOutcome m_last;
};
