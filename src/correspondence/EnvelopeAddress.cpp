/*
 * Builds envelope address text from a contact's values and the Envelopes settings section.
 * deliveryBlock puts the optional company, name and title lines before the text from addressOf,
 * then normalizes the line ends. returnAddress maps a return option index to a settings key or to
 * the person's own address.
 */
#include "correspondence/EnvelopeAddress.h"

#include "contacts/CurrentContact.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"

namespace EnvelopeAddress {

namespace {

namespace K = SettingKeys;

QString envelopeSetting(const char* key)
{
    // A missing key reads as an empty string, so an unset address gives an empty block.
    return ReadSetting(K::App::Main, K::Section::Envelopes, key, QString());
}

// Item files may hold either line end; the block shows one kind.
QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Lone CRs are replaced only after the CRLF pass; doing it first would turn each CRLF into two
    // line feeds.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

QStringList kindNames()
{
    return {QStringLiteral("Business"), QStringLiteral("Home"), QStringLiteral("Other")};
}

QString addressOf(const ContactValues& contact, Kind kind)
{
    switch (kind) {
    case Kind::Business:
        return contact.businessAddress;
    case Kind::Home:
        return contact.homeAddress;
    case Kind::Other:
        return contact.otherAddress;
    }
    // Reached only for a Kind outside the three enumerators, such as one cast from a bad index.
    return {};
}

QString deliveryBlock(const ContactValues& contact, Kind kind, bool withCompany, bool withName,
                      bool withTitle)
{
    QString block;
    if (withCompany && !contact.companyName.isEmpty())
        block += contact.companyName + QLatin1Char('\n');
    if (withName && !contact.fullName.isEmpty())
        block += contact.fullName + QLatin1Char('\n');
    if (withTitle && !contact.jobTitle.isEmpty())
        block += contact.jobTitle + QLatin1Char('\n');
    // Example: company "Co", name "Name", title off, address "1 Main St\r\nTown" gives
    // "Co\nName\n1 Main St\nTown". The normalization covers the company and name lines as well.
    return withLineFeeds(block + addressOf(contact, kind));
}

QString returnAddress(int option)
{
    switch (option) {
    case PrimaryReturn:
        return envelopeSetting(K::PrimaryReturn);
    case SecondaryReturn:
        return envelopeSetting(K::SecondaryReturn);
    case UserAddress:
        return userAddress();
    default:
        return {};
    }
}

QString userAddress()
{
    return envelopeSetting(K::UserAddress);
}

} // namespace EnvelopeAddress
