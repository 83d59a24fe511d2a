#pragma once

#include "platform/outlook/Item.h"

#include <QDateTime>
#include <memory>

namespace KMime {
class Message;
}

namespace outlook {

// A message kept as an RFC 5322 file (.eml, or a file in a Maildir's cur/ or new/).
class MailItem : public Item
{
public:
    ~MailItem() override;
    // Nothing when data does not start with a header block, or nests its
    // parts deeper than any writer does. fileTime stands in
    // for a missing or unreadable Date header.
    static std::shared_ptr<MailItem> fromData(Folder* folder, const QByteArray& data,
                                              const QDateTime& fileTime);
    static std::shared_ptr<MailItem> create(Folder* folder, const QString& uid);

    // "Name <address>", the name quoted when it holds characters that would
    // otherwise split or end it.
    static QString mailbox(const QString& name, const QString& address);

    QString subject() const override;
    void setSubject(const QString& subject) override;
    // The decoded text of the message's plain-text part.
    QString body() const override;
    void setBody(const QString& body) override;

    QString to() const;
    void setTo(const QString& to);
    QString senderName() const; // From's display name, else its address
    QDateTime receivedTime() const;

protected:
    QByteArray serialize() const override;
    QString fileExtension() const override { return QStringLiteral("eml"); }

private:
    static QString messageId(KMime::Message& message);
    MailItem(Folder* folder, const QString& uid, std::unique_ptr<KMime::Message> message,
             const QByteArray& original, const QDateTime& fileTime);

    std::unique_ptr<KMime::Message> m_message;
    QByteArray m_original; // written back as it was while nothing changed
    bool m_changed = false;
    // Read from a file whose parts the library could not write back as
    // they are (see PartsWalk); edits of it are refused.
    bool m_repeatsParts = false;
    QDateTime m_fileTime;
};

} // namespace outlook
