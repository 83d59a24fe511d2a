// Messages arrive as files that other programs wrote (a Maildir kept by a
// mail client, a saved .eml). Reading one, showing it, editing it and saving
// it must survive any bytes; a message saved unchanged stays byte for byte
// as it came; and an edit must stick and leave a file that still reads.

#include "FuzzStore.h"
#include "FuzzSupport.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/OutlookError.h"

#include <QDateTime>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace {

const QDateTime fileTime(QDate(2026, 12, 1), QTime(8, 15), Qt::UTC);

// What the message list and the message window show.
QStringList valuesOf(const outlook::MailItem& mail)
{
    return {mail.uid(), mail.subject(),    mail.body(),
            mail.to(),  mail.senderName(), mail.receivedTime().toUTC().toString(Qt::ISODateWithMs)};
}

std::shared_ptr<outlook::MailItem> saveAndReread(outlook::MailItem& mail, outlook::Folder* folder)
{
    mail.save();
    FUZZ_CHECK(mail.filePath().startsWith(folder->path() + QLatin1Char('/')));
    const std::shared_ptr<outlook::MailItem> reread =
        outlook::MailItem::fromData(folder, fuzz::readFile(mail.filePath()), fileTime);
    FUZZ_CHECK(reread);
    return reread;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::init();
    const QByteArray input = fuzz::bytes(data, size);
    outlook::Folder* inbox = fuzz::folder(QStringLiteral("Inbox"));
    const std::shared_ptr<outlook::MailItem> mail =
        outlook::MailItem::fromData(inbox, input, fileTime);
    if (!mail)
        return 0;
    const QStringList asRead = valuesOf(*mail);

    const fuzz::Cleanup cleanup(mail);
    try {
        const std::shared_ptr<outlook::MailItem> unchanged = saveAndReread(*mail, inbox);
        FUZZ_CHECK(fuzz::readFile(mail->filePath()) == input);
        FUZZ_CHECK(valuesOf(*unchanged) == asRead);

        const QString subject = QStringLiteral("Gr\u00fc\u00dfe aus Berlin; \"quoted\", =?");
        const QString to = QStringLiteral("Ann Bee <ann@example.com>, bob@example.com");
        const QString body =
            QStringLiteral("Sch\u00f6ne Gr\u00fc\u00dfe,\nFrom here\n.\nJ\u00fcrgen");
        mail->setSubject(subject);
        mail->setTo(to);
        mail->setBody(body);
        FUZZ_CHECK(mail->subject() == subject);
        FUZZ_CHECK(mail->to() == to);
        FUZZ_CHECK(mail->body() == body);
        const QStringList edited = valuesOf(*mail);
        FUZZ_CHECK(valuesOf(*saveAndReread(*mail, inbox)) == edited);
    } catch (const outlook::OutlookError&) {
        // The documented failure: the caller shows a message.
    }
    return 0;
}
