#pragma once

#include "platform/outlook/windows/ItemWindow.h"

namespace outlook {
class MailItem;
} // namespace outlook
class QLineEdit;
class QPlainTextEdit;

// A message's window. A draft (a new message, or one without a sender)
// has To, Subject and Body to edit, Send (Ctrl+Return), which hands it to
// the desktop's mail program and closes the window, and Save, which keeps it
// in its folder. A received message is shown read-only with From and
// Received above (objectNames as named here).
class MailWindow final : public ItemWindow
{
    Q_OBJECT

public:
    explicit MailWindow(std::shared_ptr<outlook::MailItem> mail, QWidget* parent = nullptr);

    bool isDraft() const { return m_draft; }
    // Hands the message to the mail program, or with the setting "Send eMail
    // To Outbox" keeps it in the store's Outbox folder and says so; false
    // (after telling the person) when neither happened.
    bool send();

protected:
    void load() override;
    void replaceItem(const std::shared_ptr<outlook::Item>& item) override;
    void apply() override;

private:
    bool sendToOutbox();

    std::shared_ptr<outlook::MailItem> m_mail;
    bool m_draft;
    QLineEdit* m_from;
    QLineEdit* m_received;
    QLineEdit* m_to;
    QLineEdit* m_subject;
    QPlainTextEdit* m_body;
    QAction* m_send;

    QString m_loadedTo, m_loadedSubject, m_loadedBody;
};
