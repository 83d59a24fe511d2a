#pragma once

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;
class QWidget;

// What the program's own message box is asked to show. Each flag makes its
// button visible; an input label, when given, shows the input field filled
// with inputText.
struct MessageBoxRequest
{
    bool yes = false;
    bool no = false;
    bool cancel = false;
    bool ok = false;
    QString picture;
    QString heading;
    QString message;
    std::optional<QString> inputLabel;
    QString inputText;
};

// The button pressed ("Yes", "No", "Cancel" or "OK", or dismissedAnswer()
// when the window was closed some other way) and the input field's text when
// the field was shown and a button was pressed.
struct MessageBoxAnswer
{
    QString answer;
    std::optional<QString> input;
};

// The answer of a message box closed without a button (Esc, the close box,
// the window manager): "Cancel" where Cancel is offered, else "No" where No
// is, so a Yes/No question left unanswered never reads as consent; "Cancel"
// for anything else.
QString dismissedAnswer(const MessageBoxRequest& request);

// What the font dialog with its effects answers: the font (name, size,
// weight, italic, strike-through, underline) and the text colour.
struct FontChoice
{
    QFont font;
    QColor colour;
};

// Every question the program puts to the person goes through here, so that
// tests can answer them (ScriptedDialogs) while the program shows real
// windows (QtDialogs).
class Dialogs
{
public:
    Dialogs() = default;
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;
    virtual ~Dialogs() = default;

    // The program's own MessageBox window.
    virtual MessageBoxAnswer messageBox(QWidget* parent, const MessageBoxRequest& request) = 0;
    // The system's message box.
    virtual QMessageBox::StandardButton notice(QWidget* parent, QMessageBox::Icon icon,
                                               const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton) = 0;
    // A question answered by one of several named choices: the index of the
    // one taken, or cancelIndex when the window is closed without one (Esc,
    // the close box), which must be the choice that changes nothing.
    virtual int choose(QWidget* parent, const QString& title, const QString& text,
                       const QStringList& choices, int cancelIndex) = 0;
    // An empty name when the person cancels.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    // True and the chosen value when the person accepts; false and the value
    // untouched when they cancel.
    virtual bool chooseFont(QWidget* parent, QFont& font, const QString& title) = 0;
    virtual bool chooseColour(QWidget* parent, QColor& colour, const QString& title) = 0;
    virtual bool printerSetup(QWidget* parent, QPrinter& printer) = 0;
    // The font dialog for text: scalable fonts only, with the effects
    // strike-through, underline and colour. Answered like chooseFont.
    virtual bool chooseFontAndColour(QWidget* parent, FontChoice& choice, const QString& title) = 0;
    // The colour dialog with the basic colours only (no custom colours to
    // define). Answered like chooseColour.
    virtual bool chooseBasicColour(QWidget* parent, QColor& colour, const QString& title) = 0;

    // The dialogs in use: QtDialogs unless replaced.
    static Dialogs& instance();
    // Replaces the dialogs in use (not taking ownership); nullptr restores
    // the default.
    static void setInstance(Dialogs* dialogs);
};
