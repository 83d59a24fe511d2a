#pragma once

#include <QPointer>
#include <QString>

class QTextEdit;
class QWidget;

// The spelling check of a rich-text box (a note, the full-screen editor, a
// letter). The selection, or all of the text after the person agrees, is
// checked word by word in Sonnet's own dialog; each correction goes into the
// document at the word's place, in the word's own character format, so bold
// and the like survive and the text around it is never rewritten. A check
// cancelled halfway keeps the corrections made so far.
//
// No clipboard and no file are involved: the words travel between the
// document and the checker as plain text with their positions.
class SpellCheck
{
public:
    enum class Outcome
    {
        Declined,     // the person said No to checking the whole text
        NoDictionary, // no dictionary for the language; told, nothing changed
        Finished,     // the checker reached the end
        Cancelled     // the person stopped it; corrections so far stay
    };

    // Questions and messages open over dialogParent, or over the box's
    // window when null.
    explicit SpellCheck(QTextEdit* edit, QWidget* dialogParent = nullptr);

    // What the person is asked before the whole text is checked (nothing
    // is asked when something is selected).
    void setWholeTextQuestion(const QString& question) { m_question = question; }

    Outcome run();

    // The questions of the notes pane and of the full-screen editor.
    static QString noteQuestion();
    static QString editorQuestion();
    static QString questionHeading();

    // The dictionary every check uses, as a language code ("en_US"); empty
    // (the default) takes the person's own choice, then any installed one.
    static void setLanguage(const QString& language);
    static QString language();

    // The message for a missing dictionary.
    static QString noDictionaryMessage(const QString& language);

private:
    QWidget* dialogParent() const;

    QPointer<QTextEdit> m_edit;
    QPointer<QWidget> m_dialogParent;
    QString m_question;
};
