// Contacts arrive as vCard files written by other programs (an address book
// kept in sync, a dropped file, a template), so reading one, showing every
// field, editing it and saving it must survive any bytes; and a card must
// read back as it was written.

#include "FuzzStore.h"
#include "FuzzSupport.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/VCard.h"

#include <QHash>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace {

// Every property the contact window and the scripting surface read.
const QStringList& propertyNames()
{
    static const QStringList names = [] {
        QStringList list = outlook::ContactItem::telephoneProperties();
        for (const char* n :
             {"Email1Address", "Email2Address", "Email3Address", "Email1AddressType",
              "Email2AddressType", "Email3AddressType", "FileAs", "FullName", "CompanyName",
              "JobTitle", "WebPage", "BusinessAddress", "HomeAddress", "OtherAddress",
              "MailingAddress", "Subject", "Body"})
            list.append(QLatin1String(n));
        return list;
    }();
    return names;
}

QHash<QString, QString> readAll(const outlook::ContactItem& contact)
{
    QHash<QString, QString> values;
    for (const QString& name : propertyNames())
        values.insert(name, contact.property(name));
    return values;
}

// Values as a person types them into the contact window: non-ASCII text,
// the characters vCard escapes, line breaks, and a line long enough to fold.
QString sampleValue(const QString& name)
{
    if (name.endsWith(QLatin1String("Address")) && !name.startsWith(QLatin1String("Email")))
        return QStringLiteral("Flat 2; \"Rose\" Court\n12 Kings Road\nSpringfield, IL 62704\nUSA");
    if (name.startsWith(QLatin1String("Email")))
        return name.at(5) + QStringLiteral("z\u00fcrich@example.com");
    if (outlook::ContactItem::isTelephoneProperty(name))
        return QStringLiteral("+1 (555) 01") + QString::number(name.size());
    if (name == QLatin1String("Body"))
        return QStringLiteral("First line, with a comma; and a semicolon\\\nSecond line ") +
               QString(90, QChar(0x20AC));
    return QStringLiteral("M\u00fcller, J\u00fcrgen; Gr\u00fc\u00dfe ") + name;
}

void readLines(const outlook::VCard& card)
{
    for (const outlook::VCardLine& line : card.lines()) {
        (void)line.types();
        (void)outlook::VCard::components(line.value);
        (void)outlook::VCard::serializeLine(line, card.version());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::init();
    const QByteArray input = fuzz::bytes(data, size);

    // The content-line reader that the calendar shares.
    if (const auto lines = outlook::VCard::parseContentLines(input)) {
        for (const outlook::VCardLine& line : *lines)
            (void)line.types();
    }

    // The same bytes as an exported address book holding many cards.
    fuzz::checkSharedFile(input, QStringLiteral("Contacts"), QStringLiteral("export.vcf"));

    outlook::Folder* contacts = fuzz::folder(QStringLiteral("Contacts"));
    const std::shared_ptr<outlook::ContactItem> contact =
        outlook::ContactItem::fromData(contacts, input);
    if (!contact)
        return 0;
    readLines(contact->vcard());
    const QHash<QString, QString> asRead = readAll(*contact);

    // Lines nobody changed are written back byte for byte, so the card must
    // read back with the same values and write out the same bytes again.
    const QByteArray written = contact->vcard().serialize();
    const std::shared_ptr<outlook::ContactItem> rewritten =
        outlook::ContactItem::fromData(nullptr, written);
    FUZZ_CHECK(rewritten);
    FUZZ_CHECK(readAll(*rewritten) == asRead);
    FUZZ_CHECK(rewritten->vcard().serialize() == written);

    const fuzz::Cleanup cleanup(contact);
    try {
        // Edit every field, as the contact window does, then save.
        for (const QString& name : propertyNames()) {
            if (name.endsWith(QLatin1String("Type")))
                continue;
            const QString value = sampleValue(name);
            contact->setProperty(name, value);
            if (!name.endsWith(QLatin1String("Address")) || name.startsWith(QLatin1String("Email")))
                FUZZ_CHECK(contact->property(name) == value);
        }
        readLines(contact->vcard());
        const QHash<QString, QString> edited = readAll(*contact);
        contact->save();
        FUZZ_CHECK(contact->filePath().startsWith(contacts->path() + QLatin1Char('/')));
        FUZZ_CHECK(contacts->findItem(contact->itemKey()) == contact);
        const QByteArray saved = fuzz::readFile(contact->filePath());
        const std::shared_ptr<outlook::ContactItem> reread =
            outlook::ContactItem::fromData(contacts, saved);
        FUZZ_CHECK(reread);
        FUZZ_CHECK(readAll(*reread) == edited);

        // Clearing every field leaves a card that still reads.
        for (const QString& name : propertyNames())
            if (!name.endsWith(QLatin1String("Type")))
                contact->setProperty(name, QString());
        contact->save();
        FUZZ_CHECK(outlook::ContactItem::fromData(contacts, fuzz::readFile(contact->filePath())));
    } catch (const outlook::OutlookError&) {
        // The documented failure: the caller shows a message.
    }
    return 0;
}
