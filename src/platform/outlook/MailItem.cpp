#include "platform/outlook/MailItem.h"

#include "core/Clock.h"

#include <KMime/Message>
#include <QRegularExpression>
#include <algorithm>

namespace outlook {

namespace {

// KMime writes back what it read even where the result no longer reads as
// a message: a field name with bytes a name cannot hold (at the top of the
// file, it no longer looks like mail), and a value starting with blanks,
// which it folds into a line of blanks that ends the header. An edited
// message drops the one and trims the other.
void sanitizeHeaders(KMime::Content& content)
{
    QList<QByteArray> bad;
    for (KMime::Headers::Base* header : content.headers()) {
        const QByteArray name = header->type();
        if (name.isEmpty() || std::any_of(name.begin(), name.end(),
                                          [](char c) { return c < '!' || c > '~' || c == ':'; })) {
            bad.append(name);
            continue;
        }
        const QByteArray value = header->as7BitString(false);
        if (!value.isEmpty() && (value.front() == ' ' || value.front() == '\t'))
            header->from7BitString(value.trimmed());
    }
    for (const QByteArray& name : std::as_const(bad))
        content.removeHeader(name.constData());
}

} // namespace

MailItem::MailItem(Folder* folder, const QString& uid, std::unique_ptr<KMime::Message> message,
                   const QByteArray& original, const QDateTime& fileTime)
    : Item(ItemKind::Mail, folder, uid), m_message(std::move(message)), m_original(original),
      m_fileTime(fileTime)
{}

MailItem::~MailItem() = default;

std::shared_ptr<MailItem> MailItem::fromData(Folder* folder, const QByteArray& data,
                                             const QDateTime& fileTime)
{
    static const QRegularExpression header(QStringLiteral("^[!-9;-~]+:"));
    if (!header.match(QString::fromLatin1(data.left(200))).hasMatch())
        return nullptr;
    auto message = std::make_unique<KMime::Message>();
    message->setContent(KMime::CRLFtoLF(data));
    message->parse();
    QString uid = message->messageID()->asUnicodeString().trimmed();
    uid.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    return std::shared_ptr<MailItem>(new MailItem(folder, uid, std::move(message), data, fileTime));
}

std::shared_ptr<MailItem> MailItem::create(Folder* folder, const QString& uid)
{
    // A Message-ID needs a domain part; the UID is the Message-ID, so that
    // the item keeps its identity when it is read again.
    const QString messageId =
        uid.contains(QLatin1Char('@')) ? uid : uid + QStringLiteral("@kestrova.invalid");
    auto message = std::make_unique<KMime::Message>();
    message->messageID()->from7BitString("<" + messageId.toUtf8() + ">");
    message->contentType()->setMimeType("text/plain");
    message->contentType()->setCharset("utf-8");
    message->contentTransferEncoding()->setEncoding(KMime::Headers::CEquPr);
    message->date()->setDateTime(Clock::now());
    message->assemble();
    auto item = std::shared_ptr<MailItem>(
        new MailItem(folder, messageId, std::move(message), QByteArray(), Clock::now()));
    item->m_changed = true;
    return item;
}

QString MailItem::subject() const
{
    return m_message->subject()->asUnicodeString();
}

void MailItem::setSubject(const QString& subject)
{
    if (subject == this->subject())
        return;
    m_message->subject()->fromUnicodeString(subject, "utf-8");
    m_changed = true;
}

QString MailItem::body() const
{
    KMime::Content* text = m_message->textContent();
    return text ? text->decodedText(true, true) : QString();
}

void MailItem::setBody(const QString& body)
{
    if (body == this->body())
        return;
    KMime::Content* text = m_message->textContent();
    if (!text) {
        text = m_message.get();
        // A message of one part that is not text (an attachment sent on its
        // own) becomes a text message: its old type would hide the new body.
        if (!text->contentType()->isMultipart() && !text->contentType()->isText())
            text->contentType()->setMimeType("text/plain");
    }
    text->contentType()->setCharset("utf-8");
    text->fromUnicodeString(body);
    // The old transfer encoding may not fit the new text (x-uuencode, 7bit
    // for a body that now holds umlauts): quoted-printable carries any text.
    text->contentTransferEncoding()->setEncoding(KMime::Headers::CEquPr);
    text->contentTransferEncoding()->setDecoded(true);
    m_changed = true;
}

QString MailItem::to() const
{
    return m_message->to()->asUnicodeString();
}

void MailItem::setTo(const QString& to)
{
    if (to == this->to())
        return;
    m_message->to()->fromUnicodeString(to, "utf-8");
    m_changed = true;
}

QString MailItem::senderName() const
{
    const auto mailboxes = m_message->from()->mailboxes();
    if (mailboxes.isEmpty())
        return {};
    const KMime::Types::Mailbox& from = mailboxes.first();
    return from.hasName() ? from.name() : QString::fromUtf8(from.address());
}

QDateTime MailItem::receivedTime() const
{
    const QDateTime date = m_message->date(false) ? m_message->date()->dateTime() : QDateTime();
    return date.isValid() ? date.toLocalTime() : m_fileTime;
}

QByteArray MailItem::serialize() const
{
    if (!m_changed && !m_original.isEmpty())
        return m_original;
    sanitizeHeaders(*m_message);
    m_message->assemble();
    return KMime::LFtoCRLF(m_message->encodedContent());
}

} // namespace outlook
