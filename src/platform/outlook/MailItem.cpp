#include "platform/outlook/MailItem.h"

#include "core/Clock.h"
#include "platform/outlook/OutlookLogging.h"

#include <KMime/Message>
#include <QRegularExpression>
#include <algorithm>

namespace outlook {

namespace {

// What a Message-ID field gives as the item's UID; blank for none.
QString idOf(const KMime::Headers::Base& header)
{
    QString uid = header.asUnicodeString().trimmed();
    uid.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    return uid;
}

// A field that may appear only once, given twice: the reader takes the
// first, but KMime drops a first one it could not parse (an empty From, a
// broken Date) when it writes, and the next one then reads in its place. An
// edited message keeps only the field that was read.
template <typename T> void keepFirst(KMime::Content& content)
{
    const QVector<KMime::Headers::Base*> all = content.headersByType(T::staticType());
    if (all.size() < 2)
        return;
    const QByteArray value = all.first()->as7BitString(false);
    while (content.removeHeader<T>()) {
    }
    content.header<T>(true)->from7BitString(value);
}

// KMime writes back what it read even where the result no longer reads as
// a message: a field name with bytes a name cannot hold (at the top of the
// file, it no longer looks like mail), and a value starting with blanks,
// which it folds into a line of blanks that ends the header. An edited
// message drops the one and trims the other, in every part.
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

    using namespace KMime::Headers;
    keepFirst<ContentType>(content);
    keepFirst<ContentTransferEncoding>(content);
    keepFirst<ContentDisposition>(content);
    keepFirst<ContentDescription>(content);
    keepFirst<ContentID>(content);
    keepFirst<MIMEVersion>(content);
    if (!content.parent()) {
        // The UID comes from the first Message-ID that holds one.
        for (;;) {
            const QVector<Base*> ids = content.headersByType(MessageID::staticType());
            if (ids.size() < 2 || !idOf(*ids.first()).trimmed().isEmpty())
                break;
            content.removeHeader<MessageID>();
        }
        keepFirst<MessageID>(content);
        keepFirst<Subject>(content);
        keepFirst<Date>(content);
        keepFirst<From>(content);
        keepFirst<Sender>(content);
        keepFirst<ReplyTo>(content);
        keepFirst<To>(content);
        keepFirst<Cc>(content);
        keepFirst<Bcc>(content);
        keepFirst<InReplyTo>(content);
        keepFirst<References>(content);
    }
    for (KMime::Content* part : content.contents())
        sanitizeHeaders(*part);
}

// KMime parses a part by copying its body into each of its parts, so a
// message nested very deep costs its size once for every level. No writer
// nests anywhere near this deep; past it a message is refused.
constexpr int maxNesting = 64;

// The boundary a part's header declares for its parts; empty for a part of
// one piece. A message/rfc822 part, whose body is a message, gives "\n",
// which no line matches.
QByteArray partsBoundary(const QByteArray& header)
{
    for (const QByteArray& field : header.split('\n')) {
        if (!field.toLower().startsWith("content-type:"))
            continue;
        const QByteArray value = field.mid(13).trimmed();
        const QByteArray lower = value.toLower();
        if (lower.startsWith("message/rfc822"))
            return QByteArrayLiteral("\n");
        if (!lower.startsWith("multipart/"))
            return {};
        const int at = lower.indexOf("boundary=");
        if (at < 0)
            return {};
        QByteArray boundary = value.mid(at + 9);
        if (boundary.startsWith('"')) {
            const int close = boundary.indexOf('"', 1);
            boundary = boundary.mid(1, close < 0 ? -1 : close - 1);
        } else {
            for (int i = 0; i < boundary.size(); ++i)
                if (boundary.at(i) == ';' || boundary.at(i) == ' ' || boundary.at(i) == '\t') {
                    boundary.truncate(i);
                    break;
                }
        }
        return boundary;
    }
    return {};
}

// Whether the parts of data nest deeper than maxNesting, followed the way
// KMime splits them: by the boundaries the headers declare.
bool nestsTooDeep(const QByteArray& data)
{
    QList<QByteArray> open; // boundaries of the parts around the current line
    QByteArray header;
    bool inHeader = true;
    for (int pos = 0; pos < data.size();) {
        int end = data.indexOf('\n', pos);
        end = end < 0 ? int(data.size()) : end;
        QByteArray line = data.mid(pos, end - pos);
        pos = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (inHeader) {
            if (!line.isEmpty()) {
                if (line.front() != ' ' && line.front() != '\t')
                    header.append('\n');
                header.append(line);
                continue;
            }
            const QByteArray boundary = partsBoundary(header);
            header.clear();
            if (!boundary.isEmpty()) {
                open.append(boundary);
                if (open.size() > maxNesting)
                    return true;
            }
            // An attached message's body starts with its own header.
            inHeader = boundary == "\n";
            continue;
        }
        if (!line.startsWith("--"))
            continue;
        for (int i = int(open.size()) - 1; i >= 0; --i) {
            const QByteArray& boundary = open.at(i);
            if (line.size() < boundary.size() + 2 || line.mid(2, boundary.size()) != boundary)
                continue;
            const bool last = line.mid(2 + boundary.size()).startsWith("--");
            open.erase(open.begin() + (last ? i : i + 1), open.end());
            inHeader = !last;
            break;
        }
    }
    return false;
}

} // namespace

MailItem::MailItem(Folder* folder, const QString& uid, std::unique_ptr<KMime::Message> message,
                   const QByteArray& original, const QDateTime& fileTime)
    : Item(ItemKind::Mail, folder, uid), m_message(std::move(message)), m_original(original),
      m_fileTime(fileTime)
{}

MailItem::~MailItem() = default;

// The UID is the first Message-ID that holds one: an empty field before it
// is not written back once the message is edited, and the item has to keep
// its identity across that save.
QString MailItem::messageId(KMime::Message& message)
{
    for (KMime::Headers::Base* header : message.headersByType("Message-ID")) {
        const QString uid = idOf(*header);
        if (!uid.trimmed().isEmpty())
            return uid;
    }
    return {};
}

std::shared_ptr<MailItem> MailItem::fromData(Folder* folder, const QByteArray& data,
                                             const QDateTime& fileTime)
{
    static const QRegularExpression header(QStringLiteral("^[!-9;-~]+:"));
    if (!header.match(QString::fromLatin1(data.left(200))).hasMatch())
        return nullptr;
    if (nestsTooDeep(data)) {
        qCWarning(lcOutlook) << "Not reading a message with parts nested more than" << maxNesting
                             << "deep";
        return nullptr;
    }
    auto message = std::make_unique<KMime::Message>();
    message->setContent(KMime::CRLFtoLF(data));
    message->parse();
    const QString uid = messageId(*message);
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
    if (!text && m_message->contentType()->isMultipart()) {
        // A body set on the container itself is no part and would not be
        // written: the text goes into a part of its own, first, where
        // readers look for the message's text.
        text = new KMime::Content;
        text->contentType()->setMimeType("text/plain");
        m_message->addContent(text, true);
    } else if (!text) {
        text = m_message.get();
        // A message of one part that is not text (an attachment sent on its
        // own) becomes a text message: its old type would hide the new body.
        if (!text->contentType()->isText())
            text->contentType()->setMimeType("text/plain");
    }
    // The old parameters may hold bytes KMime writes in a form it cannot
    // read back (a boundary full of NULs), and lose the charset with them:
    // the new text keeps its type and nothing else.
    const QByteArray mimeType = text->contentType()->mimeType();
    while (text->removeHeader<KMime::Headers::ContentType>()) {
    }
    text->contentType()->setMimeType(mimeType);
    text->contentType()->setCharset("utf-8");
    text->fromUnicodeString(body);
    // The old transfer encoding may not fit the new text (x-uuencode, 7bit
    // for a body that now holds umlauts): quoted-printable carries any text.
    text->contentTransferEncoding()->setEncoding(KMime::Headers::CEquPr);
    text->contentTransferEncoding()->setDecoded(true);
    m_changed = true;
}

// The list as KMime's own text of it (groups flattened), built here: KMime
// grows its list one reservation per address, which copies the whole list
// each time wherever realloc moves the block.
QString MailItem::to() const
{
    const KMime::Types::Mailbox::List mailboxes = m_message->to()->mailboxes();
    QString text;
    for (int i = 0; i < mailboxes.size(); ++i) {
        if (i > 0)
            text.append(QLatin1String(", "));
        text.append(mailboxes.at(i).prettyAddress(KMime::Types::Mailbox::QuoteNever));
    }
    return text;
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
