#include "platform/outlook/MailItem.h"

#include "core/Clock.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/OutlookLogging.h"

#include <KMime/HeaderParsing>
#include <KMime/Message>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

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

// The fields of a header block, each with its continuation lines.
QList<QByteArray> headerFields(const QByteArray& head)
{
    QList<QByteArray> fields;
    for (const QByteArray& line : head.split('\n')) {
        if (!fields.isEmpty() && !line.isEmpty() && (line.front() == ' ' || line.front() == '\t'))
            fields.last().append('\n').append(line);
        else if (!line.isEmpty())
            fields.append(line);
    }
    return fields;
}

bool isField(const QByteArray& field, const QByteArray& name)
{
    return field.size() > name.size() && field.at(name.size()) == ':' &&
           qstrnicmp(field.constData(), name.constData(), uint(name.size())) == 0;
}

// Address fields the program never edits go back as they came. KMime
// writes a display name in which an encoded word is glued to other text
// ("0=?ISO-8859-1?Q?J=FCrgen?=") in quotes, and reads the quoted word
// decoded the next time, so the sender would change by itself. A field
// given more than once is left to the writer (see keepFirst).
QByteArray keepAddressFields(const QByteArray& head, const QByteArray& originalHead)
{
    QList<QByteArray> fields = headerFields(head);
    const QList<QByteArray> original = headerFields(originalHead);
    static const QByteArray names[] = {"From", "Sender", "Reply-To", "Cc", "Bcc"};
    for (const QByteArray& name : names) {
        const auto named = [&name](const QByteArray& field) { return isField(field, name); };
        const auto was = std::find_if(original.begin(), original.end(), named);
        const auto is = std::find_if(fields.begin(), fields.end(), named);
        if (was == original.end() || is == fields.end() ||
            std::count_if(original.begin(), original.end(), named) != 1 ||
            std::count_if(fields.begin(), fields.end(), named) != 1)
            continue;
        *is = *was;
    }
    QByteArray out;
    for (const QByteArray& field : std::as_const(fields))
        out.append(field).append('\n');
    return out;
}

// KMime parses a part by copying its body into each of its parts, so a
// message nested very deep costs its size once for every level. No writer
// nests anywhere near this deep; past it a message is refused.
constexpr int maxNesting = 64;

// The library's split of a multipart body at its boundary lines, as the
// installed version does it. A boundary line that follows another directly
// (an empty part) gives the whole rest of the body as that part, so a few
// kilobytes of such lines, nested, make the parse copy gigabytes: the walk
// below follows the same split to see that coming before the library starts.
QVector<QByteArray> splitParts(const QByteArray& body, const QByteArray& boundary, bool& repeats)
{
    QVector<QByteArray> parts;
    const QByteArray marker = "--" + boundary;
    const int length = int(marker.size());
    // A boundary counts only at the start of a line.
    const auto nextMarker = [&](int from) {
        for (int at = int(body.indexOf(marker, from)); at >= 0;
             at = int(body.indexOf(marker, at + length)))
            if (at == 0 || body.at(at - 1) == '\n')
                return at;
        return -1;
    };
    int start = nextMarker(0);
    if (start < 0)
        return parts;
    start += length;
    if (body.mid(start, 2) == "--")
        return parts;
    while (start >= 0) {
        start = int(body.indexOf('\n', start));
        if (start < 0)
            break;
        ++start;
        const int next = nextMarker(start);
        if (next < 0) {
            parts.append(body.mid(start));
            break;
        }
        // An empty part: mid() with a length of -1 takes the rest.
        if (next == start)
            repeats = true;
        parts.append(body.mid(start, next - start - 1));
        start = next + length;
        if (body.mid(start, 2) == "--")
            break;
    }
    return parts;
}

// Follows the library's parse of a message without building it: how deep
// its parts nest and how many bytes the parse would copy, stopping as soon
// as either passes its bound.
class PartsWalk
{
public:
    explicit PartsWalk(qsizetype size)
        // Without empty parts every level copies at most the whole message
        // once; what a parse copies beyond that is the runaway above.
        : m_byteBudget((maxNesting + 1) * qint64(size) + (1 << 20))
    {}

    // True when the parse of data stays within both bounds.
    bool fits(const QByteArray& data) { return walk(data, 0); }
    bool tooDeep() const { return m_tooDeep; }
    // Whether some part stands for the rest of its message (an empty part):
    // written back, the library would repeat that rest in the file.
    bool repeats() const { return m_repeats; }

private:
    bool walk(const QByteArray& content, int depth)
    {
        m_bytes += content.size();
        if (m_bytes > m_byteBudget || ++m_parts > maxParts)
            return false;
        QByteArray head;
        QByteArray body;
        KMime::HeaderParsing::extractHeaderAndBody(content, head, body);
        std::unique_ptr<KMime::Headers::ContentType> type;
        while (!head.isEmpty() && !type) {
            std::unique_ptr<KMime::Headers::Base> field(
                KMime::HeaderParsing::extractFirstHeader(head));
            if (field && field->is("Content-Type"))
                type.reset(static_cast<KMime::Headers::ContentType*>(field.release()));
        }
        if (!type || type->isEmpty() || type->isText())
            return true;
        const bool attached = type->mimeType().toLower() == "message/rfc822";
        if (!attached && (!type->isMultipart() || type->boundary().isEmpty()))
            return true;
        if (depth + 1 > maxNesting) {
            m_tooDeep = true;
            return false;
        }
        if (attached)
            return walk(body, depth + 1);
        for (const QByteArray& part : splitParts(body, type->boundary(), m_repeats))
            if (!walk(part, depth + 1))
                return false;
        return true;
    }

    static constexpr int maxParts = 100000;
    const qint64 m_byteBudget;
    qint64 m_bytes = 0;
    int m_parts = 0;
    bool m_tooDeep = false;
    bool m_repeats = false;
};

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
    const QByteArray content = KMime::CRLFtoLF(data);
    PartsWalk parts(content.size());
    if (!parts.fits(content)) {
        if (parts.tooDeep())
            qCWarning(lcOutlook) << "Not reading a message with parts nested more than"
                                 << maxNesting << "deep";
        else
            qCWarning(lcOutlook) << "Not reading a message whose parts repeat the rest of"
                                    " the message many times over";
        return nullptr;
    }
    auto message = std::make_unique<KMime::Message>();
    message->setContent(content);
    message->parse();
    const QString uid = messageId(*message);
    auto item =
        std::shared_ptr<MailItem>(new MailItem(folder, uid, std::move(message), data, fileTime));
    item->m_repeatsParts = parts.repeats();
    return item;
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
    if (m_repeatsParts)
        throw OutlookError(QStringLiteral(
            "This message cannot be changed: one of its parts is empty where the file is "
            "malformed, and saving it would repeat the rest of the message in that part."));
    sanitizeHeaders(*m_message);
    m_message->assemble();
    if (!m_original.isEmpty()) {
        QByteArray originalHead;
        QByteArray originalBody;
        KMime::HeaderParsing::extractHeaderAndBody(KMime::CRLFtoLF(m_original), originalHead,
                                                   originalBody);
        m_message->setHead(keepAddressFields(m_message->head(), originalHead));
    }
    return KMime::LFtoCRLF(m_message->encodedContent());
}

QString MailItem::mailbox(const QString& name, const QString& address)
{
    static const QString reserved = QStringLiteral("()<>[]:;@\\,.\"");
    bool quote = false;
    for (const QChar c : name)
        quote = quote || reserved.contains(c);
    QString shown = name;
    if (quote) {
        shown.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        shown.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        shown = QLatin1Char('"') + shown + QLatin1Char('"');
    }
    return shown + QStringLiteral(" <") + address + QLatin1Char('>');
}

} // namespace outlook
