/*
 * Defines the fixed pools of names, places, organisations and sentence templates that demo
 * contacts, mail, appointments, tasks and journal entries are built from, and publishes each pool
 * through a span declared in the header. The strings are UTF-8 and several hold non-ASCII letters
 * or dashes, so callers decode them with text() rather than as Latin-1. Templates keep their
 * {person}, {given}, {company}, {topic} and {city} placeholders as written; nothing here fills
 * them in. Each pool is a constexpr array in an unnamed namespace, and only the spans escape, so
 * their length always follows the array and adding an entry needs no other change.
 */
#include "platform/outlook/demo/DemoWords.h"

namespace demo::words {

namespace {

// The last two rows add given names with accented or non-Latin-origin spellings, so anything built
// from this pool exercises UTF-8 decoding and non-ASCII sorting and display.
constexpr const char* givenNameData[] = {
    "James",   "Mary",      "Robert",  "Patricia", "John",    "Jennifer", "Michael", "Linda",
    "David",   "Elizabeth", "William", "Barbara",  "Richard", "Susan",    "Joseph",  "Jessica",
    "Thomas",  "Sarah",     "Charles", "Karen",    "Daniel",  "Nancy",    "Matthew", "Betty",
    "Anthony", "Sandra",    "Mark",    "Margaret", "Donald",  "Ashley",   "Steven",  "Kimberly",
    "Andrew",  "Emily",     "Paul",    "Donna",    "Joshua",  "Michelle", "Kenneth", "Carol",
    "Kevin",   "Amanda",    "Brian",   "Melissa",  "George",  "Deborah",  "Timothy", "Stephanie",
    "José",    "Zoë",       "Renée",   "Björn",    "Ingrid",  "Priya",    "Wei",     "Aisha",
    "Hiroshi", "Siobhán",   "Mateo",   "Noémie",   "Olumide", "Chloé",    "Rafael",  "Ana",
};

// Besides plain names, this pool includes an apostrophe and letters with umlauts or accents, so
// generated display names and addresses are not all plain ASCII.
constexpr const char* familyNameData[] = {
    "Smith",     "Johnson",   "Williams",   "Brown",      "Jones",    "Garcia",   "Miller",
    "Davis",     "Rodriguez", "Martinez",   "Hernandez",  "Lopez",    "Gonzalez", "Wilson",
    "Anderson",  "Thomas",    "Taylor",     "Moore",      "Jackson",  "Martin",   "Lee",
    "Perez",     "Thompson",  "White",      "Harris",     "Sanchez",  "Clark",    "Ramirez",
    "Lewis",     "Robinson",  "Walker",     "Young",      "Allen",    "King",     "Wright",
    "Scott",     "Torres",    "Nguyen",     "Hill",       "Flores",   "Green",    "Adams",
    "Nelson",    "Baker",     "Hall",       "Rivera",     "Campbell", "Mitchell", "Carter",
    "Roberts",   "O'Brien",   "Müller",     "Kowalski",   "Okafor",   "Patel",    "Yamamoto",
    "Lindqvist", "Dubois",    "Fitzgerald", "Vandenberg", "Núñez",    "Schäfer",  "Svensson",
};

// Several entries are two words, so a company name built from one of these plus a trade can run to
// three or four words before any suffix.
constexpr const char* companyFirstWordData[] = {
    "Blue River",   "Summit",      "Harborview",   "Cedar Ridge", "Ironwood",    "Lakeside",
    "Pinnacle",     "Redwood",     "Silver Creek", "Granite",     "Meridian",    "Bright Path",
    "Evergreen",    "Keystone",    "Maple Leaf",   "Oak Hollow",  "Prairie",     "Sterling",
    "Three Rivers", "Willow Bend", "Atlas",        "Beacon",      "Copperfield", "Driftwood",
    "Falcon",       "Highland",    "Juniper",      "Lighthouse",  "Northgate",   "Riverside",
};

// Trades follow a first word to form a name, and some are themselves two words, such as a legal or
// veterinary practice.
constexpr const char* companyTradeData[] = {
    "Consulting",     "Logistics",       "Dental Group",    "Software",    "Manufacturing",
    "Realty",         "Insurance",       "Engineering",     "Landscaping", "Bakery",
    "Legal Services", "Wealth Advisors", "Construction",    "Printing",    "Veterinary Clinic",
    "Design Studio",  "Outfitters",      "Health Partners", "Architects",  "Media",
};

// Every non-empty suffix carries its own leading space and punctuation, so it can be appended
// directly after a trade with no separator.
constexpr const char* companySuffixData[] = {"", " Inc.", " LLC", " & Co."};

// Plain job titles with no placeholders; one entry contains a comma, so any comma-separated output
// of titles needs quoting.
constexpr const char* jobTitleData[] = {
    "Account Manager",
    "Office Manager",
    "Chief Executive Officer",
    "Chief Financial Officer",
    "Sales Representative",
    "Marketing Director",
    "Project Manager",
    "Software Engineer",
    "Senior Accountant",
    "Operations Manager",
    "Customer Service Lead",
    "Purchasing Agent",
    "Human Resources Generalist",
    "Executive Assistant",
    "Regional Sales Manager",
    "Graphic Designer",
    "Paralegal",
    "Attorney",
    "Dental Hygienist",
    "Site Supervisor",
    "Controller",
    "Vice President, Sales",
    "Product Manager",
    "IT Administrator",
    "Warehouse Supervisor",
    "Bookkeeper",
    "Architect",
    "Veterinarian",
    "Editor",
    "Partner",
};

// Street names paired with an entry of streetKinds below; the two lists are independent, so the
// pairs are not limited to real streets.
constexpr const char* streetNameData[] = {
    "Maple",    "Oak",     "Cedar",  "Pine",   "Elm",     "Washington", "Lincoln",  "Jefferson",
    "Park",     "Lake",    "Hill",   "Main",   "Church",  "Mill",       "River",    "Sunset",
    "Highland", "Meadow",  "Forest", "Spring", "Ridge",   "Willow",     "Chestnut", "Walnut",
    "Franklin", "Madison", "Cherry", "Harbor", "Orchard", "Broad",
};

// Street kinds are full words, not abbreviations, so an address line is a name, a space and one of
// these.
constexpr const char* streetKindData[] = {
    "Street", "Avenue", "Road", "Lane", "Drive", "Boulevard", "Court", "Way", "Place", "Parkway",
};

// Reserved names only: demo data must never reach a real mailbox.
constexpr const char* personalMailDomainData[] = {"example.com", "example.net", "example.org",
                                                  "mail.example", "post.example"};

// Free-text contact notes; none holds a placeholder, so they can be used as they stand.
constexpr const char* contactNoteData[] = {
    "Met at the spring trade show.",     "Prefers e-mail to phone calls.",
    "Referred by a long-time customer.", "Call after 10 a.m. Pacific time.",
    "Sends a holiday card every year.",  "Asked for the new catalogue when it is out.",
    "Speaks Spanish and Portuguese.",    "Out of office most Fridays.",
};

// Area codes and ZIP prefixes are strings, not numbers, so a leading zero such as the one in the
// Hartford and Boston prefixes survives when a full ZIP code is formed by appending digits.
constexpr City cityData[] = {
    {"Portland", "OR", "503", "972"},      {"Seattle", "WA", "206", "981"},
    {"Boise", "ID", "208", "837"},         {"Sacramento", "CA", "916", "958"},
    {"San Diego", "CA", "619", "921"},     {"Phoenix", "AZ", "602", "850"},
    {"Denver", "CO", "303", "802"},        {"Salt Lake City", "UT", "801", "841"},
    {"Albuquerque", "NM", "505", "871"},   {"Austin", "TX", "512", "787"},
    {"Dallas", "TX", "214", "752"},        {"Houston", "TX", "713", "770"},
    {"Oklahoma City", "OK", "405", "731"}, {"Kansas City", "MO", "816", "641"},
    {"Omaha", "NE", "402", "681"},         {"Minneapolis", "MN", "612", "554"},
    {"Madison", "WI", "608", "537"},       {"Chicago", "IL", "312", "606"},
    {"Indianapolis", "IN", "317", "462"},  {"Columbus", "OH", "614", "432"},
    {"Detroit", "MI", "313", "482"},       {"Louisville", "KY", "502", "402"},
    {"Nashville", "TN", "615", "372"},     {"Atlanta", "GA", "404", "303"},
    {"Charlotte", "NC", "704", "282"},     {"Raleigh", "NC", "919", "276"},
    {"Richmond", "VA", "804", "232"},      {"Baltimore", "MD", "410", "212"},
    {"Philadelphia", "PA", "215", "191"},  {"Pittsburgh", "PA", "412", "152"},
    {"Hartford", "CT", "860", "061"},      {"Boston", "MA", "617", "021"},
    {"Providence", "RI", "401", "029"},    {"Burlington", "VT", "802", "054"},
    {"Buffalo", "NY", "716", "142"},       {"Albany", "NY", "518", "122"},
    {"Miami", "FL", "305", "331"},         {"Tampa", "FL", "813", "336"},
    {"New Orleans", "LA", "504", "701"},   {"Birmingham", "AL", "205", "352"},
    {"Little Rock", "AR", "501", "722"},   {"Des Moines", "IA", "515", "503"},
    {"Anchorage", "AK", "907", "995"},     {"Honolulu", "HI", "808", "968"},
    {"Spokane", "WA", "509", "992"},       {"Tucson", "AZ", "520", "857"},
    {"Reno", "NV", "775", "895"},          {"Cedar Rapids", "IA", "319", "524"},
};

// Every sender address here also uses a reserved .example domain, keeping the same rule as the
// personal mail domains for mail from organisations.
constexpr Organisation organisationData[] = {
    {"Riverside Public Library", "notices@riversidelibrary.example"},
    {"City Utilities Billing", "billing@cityutilities.example"},
    {"Harbor Credit Union", "alerts@harborcu.example"},
    {"Parcel Express", "tracking@parcelexpress.example"},
    {"Greenfield Community Center", "events@greenfieldcc.example"},
    {"Office Supply Depot", "orders@officesupplydepot.example"},
};

// Topics are lower-case phrases so they read naturally after "the" in templates such as "Review
// the {topic} draft"; a few begin with a capital or a letter-digit code.
constexpr const char* topicData[] = {
    "budget",           "marketing plan", "vendor contract", "holiday schedule",
    "website redesign", "Q3 forecast",    "inventory count", "insurance renewal",
    "training plan",    "product launch", "board meeting",   "safety audit",
    "hiring plan",      "newsletter",     "office move",     "customer survey",
};

// Task subjects mix templates with placeholders and fixed phrases without any, so a generated task
// may need no substitution at all.
constexpr const char* taskSubjectData[] = {
    "Call {person} about the {topic}",
    "Send {company} the revised quote",
    "Review the {topic} draft",
    "Follow up with {person}",
    "Prepare slides for the {topic} meeting",
    "Book flights for the {city} trip",
    "Update the {topic} spreadsheet",
    "Renew the car registration",
    "Order office supplies",
    "Schedule a dentist appointment",
    "Pay the electricity bill",
    "Thank-you note to {given}",
    "Ask {company} for references",
    "File the expense report for {city}",
    "Back up the laptop",
};

// Only one task note holds a placeholder, {given}; the rest are fixed sentences.
constexpr const char* taskNoteData[] = {
    "Numbers are in the shared folder.", "{given} wants an answer by the end of the week.",
    "Check last year's figures first.",  "Needs sign-off before it goes out.",
    "Waiting on the vendor's reply.",
};

// Event subjects may hold two placeholders at once, as in the coffee entry that needs both {given}
// and {company}.
constexpr const char* eventSubjectData[] = {
    "Team meeting",
    "Lunch with {person}",
    "Dentist",
    "{topic} review",
    "Call with {company}",
    "Project kickoff: {topic}",
    "One-on-one with {given}",
    "Site visit in {city}",
    "Webinar: {topic}",
    "Interview a candidate",
    "Dinner with {person}",
    "Yoga class",
    "Parent-teacher conference",
    "Coffee with {given} from {company}",
};

// Subjects for all-day events; they name whole-day occasions rather than timed meetings.
constexpr const char* allDaySubjectData[] = {
    "Trade show in {city}", "Company offsite", "Vacation day",
    "{given}'s birthday",   "Inventory day",
};

// One location is a template on {company}, and one holds accented letters, so location text is not
// always fixed ASCII.
constexpr const char* eventLocationData[] = {
    "Conference Room B", "Main office, room 204", "Video call", "Café Lumière",
    "{company} office",  "Downtown library",      "Phone",      "Training room",
};

// The first note has embedded newline characters, so a body built from it spans several lines.
constexpr const char* eventNoteData[] = {
    "Agenda:\n1. Status\n2. Open issues\n3. Next steps",
    "Bring the printed {topic} handouts.",
    "Dial-in details follow by e-mail.",
    "Parking in the garage on Second Street.",
};

// Mail subjects include reply and forward prefixes, an em dash and an accented word, all as UTF-8.
constexpr const char* mailSubjectData[] = {
    "Re: {topic}",
    "Lunch on Thursday?",
    "Updated proposal for {company}",
    "Photos from the weekend",
    "Meeting notes — {topic}",
    "Question about the contract",
    "Your visit to {city}",
    "Quick favour",
    "Fwd: {topic} figures",
    "Résumé for the open position",
};

// A mail body is assembled from an opening, a middle and a closing; openings end in a comma to
// stand alone on the first line.
constexpr const char* mailOpeningData[] = {
    "Hi,",
    "Hello,",
    "Good morning,",
    "Hi there,",
};

// Middle sentences carry most of the placeholders of a mail body; the last one has none and
// contains an em dash.
constexpr const char* mailMiddleData[] = {
    "Thanks for your time on the phone yesterday. I have attached the notes on the {topic}.",
    "Could you have a look at the {topic} before Friday? A few numbers changed.",
    "Are you free for lunch next week? The new café near {company} is supposed to be good.",
    "Our team in {city} would like to set up a short call about the {topic}.",
    "I spoke with {given} and we agree on the main points; details below.",
    "Just a reminder that the deadline for the {topic} is coming up.",
    "The figures look better than last quarter — nice work.",
};

// Closings end in a comma like the openings, ready for a sender name on the next line.
constexpr const char* mailClosingData[] = {"Best regards,", "Thanks,", "Cheers,", "Kind regards,",
                                           "All the best,"};

// Subjects for mail sent by an entry of organisations rather than a person; none holds a
// placeholder.
constexpr const char* organisationSubjectData[] = {
    "Your statement is ready",    "Reminder: items due back soon",
    "Your package is on its way", "Upcoming events this month",
    "Order confirmation",
};

// Journal subjects; one needs both {company} and {city}.
constexpr const char* journalSubjectData[] = {
    "Phone call with {person}",
    "Meeting with {company}",
    "Notes: {topic}",
    "Visited {company} in {city}",
    "E-mail from {given} about the {topic}",
};

// Journal notes; only the first refers back to a topic and a given name.
constexpr const char* journalNoteData[] = {
    "Discussed the {topic}. {given} will send the figures.",
    "Good meeting; next step is a written proposal.",
    "They asked for a discount on volume orders.",
    "Agreed to talk again in two weeks.",
};

} // namespace

// The header declares these extern, and this file includes it, so these const objects keep
// external linkage; without that prior declaration a namespace-scope const would be internal and
// other files would fail to link. Each span is built from an array of static storage by a
// constexpr constructor, so it is constant-initialized and already holds its data before any
// dynamic initialization elsewhere reads it.
const List givenNames{givenNameData};
const List familyNames{familyNameData};
const List companyFirstWords{companyFirstWordData};
const List companyTrades{companyTradeData};
const List companySuffixes{companySuffixData};
const List jobTitles{jobTitleData};
const List streetNames{streetNameData};
const List streetKinds{streetKindData};
const List personalMailDomains{personalMailDomainData};
const List contactNotes{contactNoteData};
// Cities and organisations are structs rather than strings, so they get typed spans instead of
// List.
const std::span<const City> cities{cityData};
const std::span<const Organisation> organisations{organisationData};

// The template and text pools used for items, as opposed to the people, companies and places
// above.
const List topics{topicData};
const List taskSubjects{taskSubjectData};
const List taskNotes{taskNoteData};
const List eventSubjects{eventSubjectData};
const List allDaySubjects{allDaySubjectData};
const List eventLocations{eventLocationData};
const List eventNotes{eventNoteData};
const List mailSubjects{mailSubjectData};
const List mailOpenings{mailOpeningData};
const List mailMiddles{mailMiddleData};
const List mailClosings{mailClosingData};
const List organisationSubjects{organisationSubjectData};
const List journalSubjects{journalSubjectData};
const List journalNotes{journalNoteData};

} // namespace demo::words
