#pragma once

#include <QString>
#include <QUrl>

// The mailto: address (RFC 6068) that hands a message to the desktop's mail
// program. Every character outside the unreserved set is percent-encoded
// from UTF-8, so that "&", "=", "+", "#", "%" and "?" in a subject or body
// arrive as typed; line ends become CRLF; recipients are separated by
// commas (semicolons outside quotes are taken as separators too).
namespace MailTo {

QUrl url(const QString& to, const QString& subject, const QString& body);

} // namespace MailTo
