#pragma once

#include <QObject>
#include <QString>

class CurrentContact;
class MainForm;
class NotesSubsystem;
class OutlookSession;

// A new e-mail to the selected contact, made from the e-mail template the
// person chose, and the choice of that template. The message is shown in
// its own window, where the person writes and sends it.
class MailCommands : public QObject
{
    Q_OBJECT
public:
    MailCommands(MainForm& form, OutlookSession& session, NotesSubsystem& notes,
                 CurrentContact& current, QObject* parent = nullptr);

    // "Send eMail To Selected Contact", its tool button and
    // "Choose eMail Template"; shows the template's name in the menu
    // entry and the e-mail kind list's tooltip.
    void attach();

    void compose();
    void chooseTemplate();

    // The template the next message is made from: the "Inbox Template File"
    // setting, else the shipped message template in the data folder.
    static QString templatePath();
    // Where the template chooser starts: the setting's folder, else the
    // data folder's "eMail Templates".
    static QString templateFolder();
    // Who the message goes to: with the full name in front when asked for
    // ("Name[smtp:address]"), else the address alone.
    static QString recipient(const QString& fullName, const QString& address, bool withName);

    static QString chooserTitle()
    {
        return QStringLiteral("Select an existing file ... Open 'None' for 'No Template'.");
    }

private:
    void warn(const QString& message);

    MainForm& m_form;
    OutlookSession& m_session;
    NotesSubsystem& m_notes;
    CurrentContact& m_current;
};
