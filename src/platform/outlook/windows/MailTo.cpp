#include "platform/outlook/windows/MailTo.h"

namespace MailTo {

namespace {

QStringList recipients(const QString& to)
{
    QString list;
    bool quoted = false;
    for (const QChar c : to) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        list.append(!quoted && c == QLatin1Char(';') ? QChar(QLatin1Char(',')) : c);
    }
    QStringList parts;
    for (const QString& part : list.split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty())
            parts.append(part.trimmed());
    // A comma inside a quoted display name was split above; join such
    // pieces again.
    QStringList joined;
    for (const QString& part : std::as_const(parts)) {
        if (!joined.isEmpty() && joined.last().count(QLatin1Char('"')) % 2 == 1)
            joined.last() += QStringLiteral(", ") + part;
        else
            joined.append(part);
    }
    return joined;
}

QByteArray encode(const QString& text, const QByteArray& keep = {})
{
    return QUrl::toPercentEncoding(text, keep);
}

} // namespace

QUrl url(const QString& to, const QString& subject, const QString& body)
{
    QString crlf = body;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Each address on its own, so that a comma in a display name is encoded
    // and only the separators stay commas.
    QList<QByteArray> addresses;
    for (const QString& address : recipients(to))
        addresses.append(encode(address, "@"));
    QByteArray text = "mailto:" + addresses.join(',');
    QList<QByteArray> fields;
    if (!subject.isEmpty())
        fields.append("subject=" + encode(subject));
    if (!crlf.isEmpty())
        fields.append("body=" + encode(crlf));
    if (!fields.isEmpty())
        text += '?' + fields.join('&');
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

} // namespace MailTo
