#pragma once

#include <QString>
#include <span>

// The word lists the demo data is made of (UTF-8). Templates hold the
// placeholders {person}, {given}, {company}, {topic} and {city}.
namespace demo::words {

struct City
{
    const char* name;
    const char* state;
    const char* areaCode;
    const char* zipPrefix; // the first three digits of the city's ZIP codes
};

// A sender of mail that is no person of the address book.
struct Organisation
{
    const char* name;
    const char* address;
};

using List = std::span<const char* const>;

inline QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

extern const List givenNames;
extern const List familyNames;
extern const List companyFirstWords;
extern const List companyTrades;
extern const List companySuffixes;
extern const List jobTitles;
extern const List streetNames;
extern const List streetKinds;
extern const List personalMailDomains;
extern const List contactNotes;
extern const std::span<const City> cities;
extern const std::span<const Organisation> organisations;

extern const List topics;
extern const List taskSubjects;
extern const List taskNotes;
extern const List eventSubjects;
extern const List allDaySubjects;
extern const List eventLocations;
extern const List eventNotes;
extern const List mailSubjects;
extern const List mailOpenings;
extern const List mailMiddles;
extern const List mailClosings;
extern const List organisationSubjects;
extern const List journalSubjects;
extern const List journalNotes;

} // namespace demo::words
