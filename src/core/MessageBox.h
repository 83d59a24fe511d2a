#pragma once

#include "core/Dialogs.h"

#include <QDialog>
#include <QString>
#include <array>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The program's own message and input box: a picture, a framed message under
// a heading, any of the buttons Yes, No, Cancel and OK, and optionally a
// labelled input field. Built afresh for every question (see ShowMessageBox).
//
// Child objectNames: MsgFrame, MsgImage, ActualMessage, InputLabel,
// InputValue, Options0 (Yes), Options1 (No), Options2 (Cancel), Options3 (OK);
// each button also carries its number in the property "index".
class MessageBox final : public QDialog
{
    Q_OBJECT

public:
    enum Option
    {
        Yes = 0,
        No = 1,
        Cancel = 2,
        Ok = 3
    };

    explicit MessageBox(QWidget* owner = nullptr);

    // Shows the request's picture, heading, message, buttons and input field.
    void setRequest(const MessageBoxRequest& request);

    // The text of the button pressed; while none has been, dismissedAnswer()
    // of the request, so a window closed by Esc or by the window manager
    // answers No to a Yes/No question and Cancel otherwise.
    QString answer() const { return m_answer; }
    // The input field's text when a button was pressed with the field shown.
    std::optional<QString> input() const { return m_input; }

    QPushButton* option(Option which) const { return m_options[which]; }

    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;

private:
    void choose(Option which);
    void arrange();
    void placeOnOwner();
    void takeInitialFocus();
    int px(int twips) const;
    int py(int twips) const;

    QWidget* m_owner;
    QGroupBox* m_frame;
    QLabel* m_image;
    QLabel* m_message;
    QLabel* m_inputLabel;
    QLineEdit* m_inputValue;
    std::array<QPushButton*, 4> m_options{};
    QString m_answer;
    std::optional<QString> m_input;
    bool m_answered = false;
};

// Asks through the program's message box (or whatever Dialogs has installed)
// and keeps the results in MessageBoxResult. Restores the normal mouse
// pointer first, because a question must never look busy. The box belongs to
// the active window.
void ShowMessageBox(bool yes, bool no, bool cancel, bool ok, const QString& picture = {},
                    const QString& heading = {}, const QString& message = {},
                    const std::optional<QString>& inputLabel = {}, const QString& inputText = {});

// The results of the last ShowMessageBox, kept for the whole program.
namespace MessageBoxResult {
// "Yes", "No", "Cancel" or "OK"; dismissedAnswer() when the box was closed
// without a button, never the answer of an earlier question.
QString answer();
// The input field's text of the last question that showed the field;
// questions without the field leave it as it was.
QString input();
} // namespace MessageBoxResult
