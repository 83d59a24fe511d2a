#pragma once

#include "core/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <optional>

// Dialogs for tests: each kind of question is answered from a queue of
// answers the test scripted beforehand, and every question is recorded so
// the test can check what was shown.
//
// A question without a scripted answer fails the running test (as QFAIL
// would, but without leaving the code under test), is recorded in
// unexpected(), and gets the answer a person closing the window would give:
// dismissedAnswer() of a message box, an empty file name, a cancelled font,
// colour or printer dialog. Nothing ever waits for a person.
class ScriptedDialogs final : public Dialogs
{
public:
    struct Notice
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };
    struct FileRequest
    {
        QString caption;
        QString dir;
        QString filter;
    };
    struct FontRequest
    {
        QFont font;
        QString title;
    };
    struct FontChoiceRequest
    {
        FontChoice choice;
        QString title;
    };
    struct ColourRequest
    {
        QColor colour;
        QString title;
    };

    // Installs a ScriptedDialogs of its own for its lifetime and then puts
    // back whatever was installed before. At its end, answers that were
    // scripted but never asked for fail the test too.
    class Install
    {
    public:
        Install();
        ~Install();
        Install(const Install&) = delete;
        Install& operator=(const Install&) = delete;

        ScriptedDialogs& dialogs() { return *m_dialogs; }
        ScriptedDialogs* operator->() { return m_dialogs; }

    private:
        ScriptedDialogs* m_dialogs;
        Dialogs* m_previous;
    };

    ~ScriptedDialogs() override;

    // Answers for expectMessageBox that press no button: the question is put
    // to the real message box, which is then closed by Esc or by its close
    // box, and what that window answers is returned.
    static const QString PressEscape;
    static const QString CloseWindow;

    // Scripted answers, used in the order given, each queue on its own.
    // A message box answer is a button's text, PressEscape or CloseWindow.
    void expectMessageBox(const QString& answer, const std::optional<QString>& input = {});
    void expectNotice(QMessageBox::StandardButton button);
    void expectChoice(const QString& choice);               // PressEscape: closed without a choice
    void expectOpenFileName(const QString& fileName);       // empty: cancelled
    void expectSaveFileName(const QString& fileName);       // empty: cancelled
    void expectFont(const std::optional<QFont>& font);      // nullopt: cancelled
    void expectColour(const std::optional<QColor>& colour); // nullopt: cancelled
    void expectPrinterSetup(bool accepted);
    void expectFontChoice(const std::optional<FontChoice>& choice); // nullopt: cancelled
    void expectBasicColour(const std::optional<QColor>& colour);    // nullopt: cancelled

    // What was asked, in order.
    const QList<MessageBoxRequest>& messageBoxes() const { return m_messageBoxes; }
    const QList<Notice>& notices() const { return m_notices; }
    struct Choice
    {
        QString title;
        QString text;
        QStringList choices;
    };
    const QList<Choice>& choices() const { return m_choices; }
    const QList<FileRequest>& openFileRequests() const { return m_openFiles; }
    const QList<FileRequest>& saveFileRequests() const { return m_saveFiles; }
    const QList<FontRequest>& fontRequests() const { return m_fonts; }
    const QList<ColourRequest>& colourRequests() const { return m_colours; }
    int printerSetupRequests() const { return m_printerSetups; }
    const QList<FontChoiceRequest>& fontChoiceRequests() const { return m_fontChoices; }
    const QList<ColourRequest>& basicColourRequests() const { return m_basicColours; }

    // Scripted answers not yet used, and the questions that found none.
    int pendingAnswers() const;
    const QStringList& unexpected() const { return m_unexpected; }

    MessageBoxAnswer messageBox(QWidget* parent, const MessageBoxRequest& request) override;
    int choose(QWidget* parent, const QString& title, const QString& text,
               const QStringList& choices, int cancelIndex) override;
    QMessageBox::StandardButton notice(QWidget* parent, QMessageBox::Icon icon,
                                       const QString& title, const QString& text,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton) override;
    QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    bool chooseFont(QWidget* parent, QFont& font, const QString& title) override;
    bool chooseColour(QWidget* parent, QColor& colour, const QString& title) override;
    bool printerSetup(QWidget* parent, QPrinter& printer) override;
    bool chooseFontAndColour(QWidget* parent, FontChoice& choice, const QString& title) override;
    bool chooseBasicColour(QWidget* parent, QColor& colour, const QString& title) override;

private:
    void unscripted(const QString& what);

    QQueue<MessageBoxAnswer> m_messageBoxAnswers;
    QQueue<QMessageBox::StandardButton> m_noticeAnswers;
    QQueue<QString> m_choiceAnswers;
    QList<Choice> m_choices;
    QQueue<QString> m_openFileAnswers;
    QQueue<QString> m_saveFileAnswers;
    QQueue<std::optional<QFont>> m_fontAnswers;
    QQueue<std::optional<QColor>> m_colourAnswers;
    QQueue<bool> m_printerSetupAnswers;
    QQueue<std::optional<FontChoice>> m_fontChoiceAnswers;
    QQueue<std::optional<QColor>> m_basicColourAnswers;

    QList<MessageBoxRequest> m_messageBoxes;
    QList<Notice> m_notices;
    QList<FileRequest> m_openFiles;
    QList<FileRequest> m_saveFiles;
    QList<FontRequest> m_fonts;
    QList<ColourRequest> m_colours;
    int m_printerSetups = 0;
    QList<FontChoiceRequest> m_fontChoices;
    QList<ColourRequest> m_basicColours;
    QStringList m_unexpected;
};
