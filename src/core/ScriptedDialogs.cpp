/*
 * Answers the program's dialogs from a script in tests. A test queues answers per dialog kind with
 * the expect methods; each dialog call records itself, then takes the oldest answer of its kind,
 * so answers are used in the order given. A call with no answer left fails the test through QTest
 * and returns what dismissing the dialog would give. Install puts a fresh ScriptedDialogs in place
 * as the Dialogs instance for its lifetime, restores the previous one afterwards and fails the
 * test if answers were left unused. PressEscape and CloseWindow script a dismissal instead of a
 * button.
 */
#include "core/ScriptedDialogs.h"

#include "core/MessageBox.h"

#include <QtTest/QTest>

namespace {

// Buttons are listed Yes, No, Cancel, OK and joined by slashes: a request with yes and no, heading
// "Delete" and message "Sure?" reads message box [Yes/No] "Delete": "Sure?".
QString describe(const MessageBoxRequest& request)
{
    QStringList buttons;
    if (request.yes)
        buttons << QStringLiteral("Yes");
    if (request.no)
        buttons << QStringLiteral("No");
    if (request.cancel)
        buttons << QStringLiteral("Cancel");
    if (request.ok)
        buttons << QStringLiteral("OK");
    return QStringLiteral("message box [%1] \"%2\": \"%3\"")
        .arg(buttons.join(QLatin1Char('/')), request.heading, request.message);
}

// What closing a system message box without choosing would give.
QMessageBox::StandardButton escapeButton(QMessageBox::StandardButtons buttons)
{
    // The first of these present wins: Yes|No gives No, Ok alone gives Ok, and Yes alone gives
    // NoButton.
    for (const QMessageBox::StandardButton button :
         {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort, QMessageBox::Close,
          QMessageBox::Ok}) {
        if (buttons.testFlag(button))
            return button;
    }
    return QMessageBox::NoButton;
}

// Puts the question to the real window and closes it without a button, the
// way a person would with Esc or the close box.
MessageBoxAnswer dismissRealBox(QWidget* parent, const MessageBoxRequest& request, bool byEscape)
{
    MessageBox box(parent);
    box.setRequest(request);
    box.show();
    // The box is only shown, not run with exec(), so the key press or close() is handled before
    // the check below.
    if (byEscape) {
        // From where the key would arrive: the focused button or field.
        QWidget* focus = box.focusWidget();
        QTest::keyClick(focus ? focus : &box, Qt::Key_Escape);
    } else {
        box.close();
    }
    // A box that ignored Esc or the close request fails the test and is hidden, then reports
    // whatever answer it holds.
    if (box.isVisible()) {
        QTest::qVerify(false, "!box.isVisible()", "the message box stayed open", __FILE__,
                       __LINE__);
        box.hide();
    }
    return {box.answer(), box.input()};
}

} // namespace

// Tests pass these in place of a button label to expectMessageBox or expectChoice to script a
// dismissal.
const QString ScriptedDialogs::PressEscape = QStringLiteral("<Esc>");
const QString ScriptedDialogs::CloseWindow = QStringLiteral("<close box>");

ScriptedDialogs::Install::Install()
    : m_dialogs(new ScriptedDialogs), m_previous(&Dialogs::instance())
{
    // The previous instance is kept by address so the destructor can put it back.
    Dialogs::setInstance(m_dialogs);
}

ScriptedDialogs::Install::~Install()
{
    // Restored before the delete, so the Dialogs instance never refers to a deleted object;
    // leftover answers are reported only when the test has not already failed, so one failure is
    // not followed by a second report.
    Dialogs::setInstance(m_previous);
    if (m_dialogs->pendingAnswers() > 0 && !QTest::currentTestFailed()) {
        const QByteArray message = QStringLiteral("%1 scripted answer(s) were never asked for")
                                       .arg(m_dialogs->pendingAnswers())
                                       .toUtf8();
        QTest::qVerify(false, "pendingAnswers() == 0", message.constData(), __FILE__, __LINE__);
    }
    delete m_dialogs;
}

ScriptedDialogs::~ScriptedDialogs() = default;

void ScriptedDialogs::expectMessageBox(const QString& answer, const std::optional<QString>& input)
{
    m_messageBoxAnswers.enqueue({answer, input});
}

void ScriptedDialogs::expectNotice(QMessageBox::StandardButton button)
{
    m_noticeAnswers.enqueue(button);
}

void ScriptedDialogs::expectChoice(const QString& choice)
{
    m_choiceAnswers.enqueue(choice);
}

void ScriptedDialogs::expectOpenFileName(const QString& fileName)
{
    m_openFileAnswers.enqueue(fileName);
}

void ScriptedDialogs::expectSaveFileName(const QString& fileName)
{
    m_saveFileAnswers.enqueue(fileName);
}

void ScriptedDialogs::expectFont(const std::optional<QFont>& font)
{
    m_fontAnswers.enqueue(font);
}

void ScriptedDialogs::expectColour(const std::optional<QColor>& colour)
{
    m_colourAnswers.enqueue(colour);
}

void ScriptedDialogs::expectPrinterSetup(bool accepted)
{
    m_printerSetupAnswers.enqueue(accepted);
}

void ScriptedDialogs::expectFontChoice(const std::optional<FontChoice>& choice)
{
    m_fontChoiceAnswers.enqueue(choice);
}

void ScriptedDialogs::expectBasicColour(const std::optional<QColor>& colour)
{
    m_basicColourAnswers.enqueue(colour);
}

int ScriptedDialogs::pendingAnswers() const
{
    // Sums all ten queues.
    return int(m_messageBoxAnswers.size() + m_noticeAnswers.size() + m_choiceAnswers.size() +
               m_openFileAnswers.size() + m_saveFileAnswers.size() + m_fontAnswers.size() +
               m_colourAnswers.size() + m_printerSetupAnswers.size() + m_fontChoiceAnswers.size() +
               m_basicColourAnswers.size());
}

void ScriptedDialogs::unscripted(const QString& what)
{
    // qVerify does not leave the calling function, so each caller goes on to return the value a
    // dismissed dialog gives; m_unexpected keeps every description.
    m_unexpected << what;
    const QByteArray message = (QStringLiteral("No scripted answer for ") + what).toUtf8();
    // Through qVerify rather than qFail, so that a test can QEXPECT_FAIL it.
    QTest::qVerify(false, "scripted answer", message.constData(), __FILE__, __LINE__);
}

MessageBoxAnswer ScriptedDialogs::messageBox(QWidget* parent, const MessageBoxRequest& request)
{
    // Recorded before any answer is taken, so unscripted requests are kept too.
    m_messageBoxes << request;
    if (m_messageBoxAnswers.isEmpty()) {
        unscripted(describe(request));
        return {dismissedAnswer(request), std::nullopt};
    }
    // Example: with an input field whose starting text is "Untitled", expectMessageBox("OK")
    // returns input "Untitled"; without a field any scripted input is dropped.
    MessageBoxAnswer answer = m_messageBoxAnswers.dequeue();
    if (answer.answer == PressEscape || answer.answer == CloseWindow)
        return dismissRealBox(parent, request, answer.answer == PressEscape);
    // Like the real window: the input only comes back when the field was shown.
    if (!request.inputLabel)
        answer.input.reset();
    else if (!answer.input)
        answer.input = request.inputText;
    return answer;
}

QMessageBox::StandardButton ScriptedDialogs::notice(QWidget*, QMessageBox::Icon icon,
                                                    const QString& title, const QString& text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    m_notices << Notice{icon, title, text, buttons, defaultButton};
    if (m_noticeAnswers.isEmpty()) {
        unscripted(QStringLiteral("notice \"%1\": \"%2\"").arg(title, text));
        // The button the box's Esc would press, per escapeButton().
        return escapeButton(buttons);
    }
    return m_noticeAnswers.dequeue();
}

int ScriptedDialogs::choose(QWidget*, const QString& title, const QString& text,
                            const QStringList& choices, int cancelIndex)
{
    m_choices << Choice{title, text, choices};
    if (m_choiceAnswers.isEmpty()) {
        unscripted(QStringLiteral("choice \"%1\": \"%2\"").arg(title, text));
        return cancelIndex;
    }
    const QString answer = m_choiceAnswers.dequeue();
    // Dismissals return cancelIndex; any other answer is matched by exact label, so with choices
    // Save/Don't Save/Cancel the answer "Don't Save" gives 1, and an unknown label fails the test
    // and also gives cancelIndex.
    if (answer == PressEscape || answer == CloseWindow)
        return cancelIndex;
    const int chosen = int(choices.indexOf(answer));
    if (chosen < 0)
        unscripted(
            QStringLiteral("choice \"%1\" among %2").arg(answer, choices.join(QLatin1Char('/'))));
    return chosen < 0 ? cancelIndex : chosen;
}

QString ScriptedDialogs::openFileName(QWidget*, const QString& caption, const QString& dir,
                                      const QString& filter)
{
    m_openFiles << FileRequest{caption, dir, filter};
    if (m_openFileAnswers.isEmpty()) {
        unscripted(QStringLiteral("open file \"%1\"").arg(caption));
        // An empty name, as Qt's file dialogs return on cancel.
        return {};
    }
    return m_openFileAnswers.dequeue();
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& caption, const QString& dir,
                                      const QString& filter)
{
    m_saveFiles << FileRequest{caption, dir, filter};
    if (m_saveFileAnswers.isEmpty()) {
        unscripted(QStringLiteral("save file \"%1\"").arg(caption));
        return {};
    }
    return m_saveFileAnswers.dequeue();
}

bool ScriptedDialogs::chooseFont(QWidget*, QFont& font, const QString& title)
{
    m_fonts << FontRequest{font, title};
    if (m_fontAnswers.isEmpty()) {
        unscripted(QStringLiteral("font \"%1\"").arg(title));
        return false;
    }
    const std::optional<QFont> chosen = m_fontAnswers.dequeue();
    // A scripted std::nullopt acts as Cancel: false, with the caller's font untouched.
    if (!chosen)
        return false;
    font = *chosen;
    return true;
}

bool ScriptedDialogs::chooseColour(QWidget*, QColor& colour, const QString& title)
{
    m_colours << ColourRequest{colour, title};
    if (m_colourAnswers.isEmpty()) {
        unscripted(QStringLiteral("colour \"%1\"").arg(title));
        return false;
    }
    const std::optional<QColor> chosen = m_colourAnswers.dequeue();
    if (!chosen)
        return false;
    colour = *chosen;
    return true;
}

bool ScriptedDialogs::printerSetup(QWidget*, QPrinter&)
{
    // Only the number of calls is recorded; the printer is not touched.
    ++m_printerSetups;
    if (m_printerSetupAnswers.isEmpty()) {
        unscripted(QStringLiteral("printer set-up"));
        return false;
    }
    return m_printerSetupAnswers.dequeue();
}

bool ScriptedDialogs::chooseFontAndColour(QWidget*, FontChoice& choice, const QString& title)
{
    m_fontChoices << FontChoiceRequest{choice, title};
    if (m_fontChoiceAnswers.isEmpty()) {
        unscripted(QStringLiteral("font and colour \"%1\"").arg(title));
        return false;
    }
    const std::optional<FontChoice> chosen = m_fontChoiceAnswers.dequeue();
    if (!chosen)
        return false;
    // The whole choice is replaced, font and colour together.
    choice = *chosen;
    return true;
}

bool ScriptedDialogs::chooseBasicColour(QWidget*, QColor& colour, const QString& title)
{
    // Basic-colour requests use the same record type as chooseColour but a list of their own.
    m_basicColours << ColourRequest{colour, title};
    if (m_basicColourAnswers.isEmpty()) {
        unscripted(QStringLiteral("basic colour \"%1\"").arg(title));
        return false;
    }
    const std::optional<QColor> chosen = m_basicColourAnswers.dequeue();
    if (!chosen)
        return false;
    colour = *chosen;
    return true;
}
