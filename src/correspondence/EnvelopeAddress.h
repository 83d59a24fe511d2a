#pragma once

#include <QString>
#include <QStringList>

struct ContactValues;

// What goes on an envelope for a contact: the delivery address built from
// the contact's values, and the return address of a return option. The
// letter window builds its addresses by the same rules.
namespace EnvelopeAddress {

// The contact's three postal addresses, in the order of the kind list.
enum class Kind
{
    Business = 0,
    Home = 1,
    Other = 2
};

// "Business", "Home", "Other".
QStringList kindNames();

// The address text of a kind, as read when the contact was selected.
QString addressOf(const ContactValues& contact, Kind kind);

// What to put in the delivery block, one line each: the company (when
// withCompany and the contact has one), the full name and the job title
// (when wanted and not empty), then the address of the kind.
QString deliveryBlock(const ContactValues& contact, Kind kind, bool withCompany, bool withName,
                      bool withTitle);

// The return options, by index: the primary and secondary return addresses
// of the settings, the person's own ("User Address"), no return address.
inline constexpr int PrimaryReturn = 0;
inline constexpr int SecondaryReturn = 1;
inline constexpr int UserAddress = 2;
inline constexpr int NoReturn = 3;

// The return address text of an option; empty for no return address or an
// index that is none of the four.
QString returnAddress(int option);

// The person's own address from the settings; an empty one means the
// option that uses it cannot be chosen.
QString userAddress();

} // namespace EnvelopeAddress
