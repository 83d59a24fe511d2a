/*
 * Presents a contact kept as a vCard through named properties: each getter reads m_card's lines,
 * and each setter edits as few lines as it can, so groups, parameters and unknown lines stay as
 * written. The card has no fixed fields, so emailLines and phoneRoles work out the three e-mail
 * boxes and the seventeen telephone properties afresh from the lines on every read. After a
 * change, keepEmailLines and keepPhoneRoles add slot or role parameters until reading the card
 * again gives the layout the change meant. derive caches the company name and FileAs and
 * recomputes them when the card's revision moves. property and setProperty map a property name
 * onto these members and throw for any other name, and serialize writes a copy of the card with
 * the FN and N lines it needs added.
 */
#include "platform/outlook/ContactItem.h"

#include "platform/outlook/OutlookError.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <array>

namespace outlook {

namespace {

// Gives the line at i (or, with i < 0, a new line called name at the end of
// the card) the already escaped value.
void putValue(VCard& card, int i, const QString& name, const QString& value)
{
    // A non-negative index overwrites that line's value in place, keeping its name, group and
    // parameters; name is used only for a new line.
    if (i >= 0) {
        card.setValue(i, value);
        return;
    }
    // The new line carries no group and no parameters.
    VCardLine line;
    line.name = name;
    line.value = value;
    card.append(line);
}

// The stored FileAs is kept only while it differs from the derived one: setFileAs writes this
// property empty when the wanted value equals the derived one, so the FileAs then follows name
// changes.
const QString fileAsProperty = QStringLiteral("X-KESTROVA-FILE-AS");
// Marks the telephone properties that vCard types cannot say. KContacts keeps
// unknown parameters of TEL (while it drops unknown TYPE values), so the role
// survives programs built on it.
const QString roleParam = QStringLiteral("X-KESTROVA-ROLE");
// The role of a number that holds none, so that it does not move into a box
// that is emptied (a second mobile number when the first is cleared).
const QString noRole = QStringLiteral("NONE");

// One telephone property: its property name, the role mark written for it, the TYPE for a new
// number and whether a new number carries the mark.
struct PhoneRole
{
    const char* property;
    const char* role;  // value of the role parameter
    const char* types; // TYPE written for a new number
    // Whether a new number carries the role; the plain vCard types say it
    // themselves, and carry it only where the types alone would mislead.
    bool marked;
};

// One row per telephone property, searched linearly: property names case-sensitively, roles
// ignoring case. Example: a new Business2 number gets TYPE=WORK,VOICE plus the mark BUSINESS2,
// because WORK,VOICE alone reads as BusinessTelephoneNumber whenever that role is still free.
const std::array<PhoneRole, 17> phoneRoleTable{{
    {"AssistantTelephoneNumber", "ASSISTANT", "VOICE", true},
    {"BusinessFaxNumber", "BUSINESS-FAX", "WORK,FAX", false},
    {"BusinessTelephoneNumber", "BUSINESS", "WORK,VOICE", false},
    {"Business2TelephoneNumber", "BUSINESS2", "WORK,VOICE", true},
    {"CallbackTelephoneNumber", "CALLBACK", "VOICE", true},
    {"CarTelephoneNumber", "CAR", "CAR", false},
    {"CompanyMainTelephoneNumber", "COMPANY-MAIN", "WORK,VOICE", true},
    {"HomeFaxNumber", "HOME-FAX", "HOME,FAX", false},
    {"HomeTelephoneNumber", "HOME", "HOME,VOICE", false},
    {"Home2TelephoneNumber", "HOME2", "HOME,VOICE", true},
    {"MobileTelephoneNumber", "MOBILE", "CELL", false},
    {"OtherFaxNumber", "OTHER-FAX", "FAX", true},
    {"OtherTelephoneNumber", "OTHER", "VOICE", true},
    {"PagerNumber", "PAGER", "PAGER", false},
    {"PrimaryTelephoneNumber", "PRIMARY", "PREF,VOICE", false},
    {"RadioTelephoneNumber", "RADIO", "VOICE", true},
    {"TTYTDDTelephoneNumber", "TTYTDD", "VOICE", true},
}};

// Marks which of the three e-mail boxes an address fills. Addresses without
// one fill the boxes left free, in the order of their lines, so cards from
// other programs read as they list them; KContacts keeps the parameter.
const QString slotParam = QStringLiteral("X-KESTROVA-SLOT");

// Exact match on the property name; nullptr for any name not in the table, which is how
// isTelephoneProperty and setTelephone reject other names.
const PhoneRole* roleByProperty(const QString& property)
{
    for (const PhoneRole& r : phoneRoleTable)
        if (property == QLatin1String(r.property))
            return &r;
    return nullptr;
}

// Empty for an unknown role, so a role parameter holding some other value does not count as a
// mark.
QString propertyByRole(const QString& role)
{
    for (const PhoneRole& r : phoneRoleTable)
        if (role.compare(QLatin1String(r.role), Qt::CaseInsensitive) == 0)
            return QLatin1String(r.property);
    return {};
}

// Whether a number's role is set by its parameter rather than its types.
bool hasRoleMark(const VCardLine& line)
{
    // NONE counts as a mark too: such a number is skipped by the type-based pass of phoneRoles and
    // so fills no property. A parameter with an unknown value is no mark, and the number is placed
    // by its types.
    const QString role = line.param(roleParam);
    return role.compare(noRole, Qt::CaseInsensitive) == 0 || !propertyByRole(role).isEmpty();
}

// Labels other programs give grouped numbers (item1.TEL with item1.X-ABLabel).
QString propertyByLabel(QString label)
{
    // Lowercases, strips the "_$!<" and ">!$_" wrapping and all spaces: "_$!<Other Fax>!$_"
    // becomes "otherfax" and maps to OtherFaxNumber; an unknown label gives an empty string.
    label = label.toLower();
    label.remove(QStringLiteral("_$!<")).remove(QStringLiteral(">!$_")).remove(QLatin1Char(' '));
    static const QHash<QString, QString> labels{
        {QStringLiteral("assistant"), QStringLiteral("AssistantTelephoneNumber")},
        {QStringLiteral("callback"), QStringLiteral("CallbackTelephoneNumber")},
        {QStringLiteral("companymain"), QStringLiteral("CompanyMainTelephoneNumber")},
        {QStringLiteral("radio"), QStringLiteral("RadioTelephoneNumber")},
        {QStringLiteral("tty"), QStringLiteral("TTYTDDTelephoneNumber")},
        {QStringLiteral("ttytdd"), QStringLiteral("TTYTDDTelephoneNumber")},
        {QStringLiteral("other"), QStringLiteral("OtherTelephoneNumber")},
        {QStringLiteral("otherfax"), QStringLiteral("OtherFaxNumber")},
    };
    return labels.value(label);
}

QString phoneValue(const VCardLine& line)
{
    // Unescapes first, then drops a leading "tel:" in any case, so "tel:123" and "123" read alike.
    QString v = VCard::unescape(line.value);
    if (v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        v = v.mid(4);
    return v;
}

// The parts that hold more than blanks, joined by separator.
QString joinNonBlank(std::initializer_list<QString> parts, QChar separator)
{
    // Blank parts are skipped but kept parts are not trimmed: {"Ann", " ", "Lee"} with a space
    // gives "Ann Lee", with no doubled separator.
    QString joined;
    for (const QString& part : parts) {
        if (part.trimmed().isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += separator;
        joined += part;
    }
    return joined;
}

// The "City, Region Code" line of an address's seven parts.
QString cityLine(const QStringList& c)
{
    // Parts 3, 4 and 5 are locality, region and postal code. Example: Springfield, IL, 62701 gives
    // "Springfield, IL 62701"; with no city it gives "IL 62701"; with only a city, just the city.
    const QString regionCode = joinNonBlank({c.at(4), c.at(5)}, QLatin1Char(' '));
    return c.at(3).isEmpty() || regionCode.isEmpty()
               ? QString(c.at(3) + regionCode)
               : QString(c.at(3) + QStringLiteral(", ") + regionCode);
}

QStringList addressParts(const QString& value)
{
    // Pads to the seven ADR parts so callers can index 0 to 6 on any value, even an empty or short
    // one.
    QStringList c = VCard::components(value);
    while (c.size() < 7)
        c.append(QString());
    return c;
}

QStringList nameParts(const QString& n)
{
    // Pads to the five N parts (family, given, additional, prefix, suffix) so indexes 0 to 4 are
    // valid even when the card has no N.
    QStringList parts = VCard::components(n);
    while (parts.size() < 5)
        parts.append(QString());
    return parts;
}

// What other programs call the same thing. The first name of each list is
// the one read first; the last ones are written for a new value.
const QStringList anniversaryNames{QStringLiteral("ANNIVERSARY"), QStringLiteral("X-ANNIVERSARY"),
                                   QStringLiteral("X-KADDRESSBOOK-X-ANNIVERSARY"),
                                   QStringLiteral("X-EVOLUTION-ANNIVERSARY")};
// setOfficeLocation, setManagerName and setAssistantName create only the first name of their list
// when none of the names is present.
const QStringList officeNames{QStringLiteral("X-KADDRESSBOOK-X-OFFICE")};
const QStringList managerNames{QStringLiteral("X-KADDRESSBOOK-X-MANAGERSNAME"),
                               QStringLiteral("X-EVOLUTION-MANAGER")};
const QStringList assistantNames{QStringLiteral("X-KADDRESSBOOK-X-ASSISTANTSNAME"),
                                 QStringLiteral("X-EVOLUTION-ASSISTANT")};

// vCard dates: "1970-05-06", "19700506", either followed by a time. A date
// without a year ("--0506") has no place in a date box and reads as none.
QDate parseCardDate(const QString& value)
{
    // Dashes are optional and anything after a T or a space is ignored, so "1970-05-06T10:00:00Z"
    // gives 6 May 1970; a string that fits the pattern but names no real day, such as "19701399",
    // gives an invalid QDate.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-?(\\d{2})-?(\\d{2})(?:[T ].*)?$"));
    const auto m = pattern.match(value.trimmed());
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// Example: 6 May 1970 is written "19700506" on a 4.0 card and "1970-05-06" on any other version,
// 2.1 included.
QString cardDate(const QDate& date, const QString& version)
{
    // 4.0 has only the basic form; 3.0 readers expect the extended one.
    return date.toString(version == QLatin1String("4.0") ? QStringLiteral("yyyyMMdd")
                                                         : QStringLiteral("yyyy-MM-dd"));
}

// Splits on unescaped commas (CATEGORIES, NICKNAME) and unescapes each value.
QStringList listValues(const QString& value)
{
    // Walks character by character so an escaped comma ("a\,b") stays inside its value: a
    // backslash and the character after it are copied together and unescaped only once the value
    // is complete.
    QStringList parts;
    QString current;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            current.append(c).append(value.at(++i));
        } else if (c == QLatin1Char(',')) {
            parts.append(VCard::unescape(current).trimmed());
            current.clear();
        } else {
            current.append(c);
        }
    }
    // The last value has no comma after it; empty values, from "a,,b" or a trailing comma, are
    // dropped after trimming.
    parts.append(VCard::unescape(current).trimmed());
    parts.removeAll(QString());
    return parts;
}

// The Outlook names of the structured name's parts, as NamePart numbers them.
int namePartOf(const QString& name)
{
    // The position in this list is the N part: LastName 0 (family), FirstName 1, MiddleName 2,
    // Title 3 (prefix), Suffix 4; any other name gives -1, which the callers take as not a name
    // part.
    static const QStringList names{QStringLiteral("LastName"), QStringLiteral("FirstName"),
                                   QStringLiteral("MiddleName"), QStringLiteral("Title"),
                                   QStringLiteral("Suffix")};
    return int(names.indexOf(name));
}

// A date property's text: empty clears it, anything else must be a date.
QDate propertyDate(const QString& name, const QString& value)
{
    // Blank text gives an invalid QDate, which the date setters take as removing every line of the
    // date.
    if (value.trimmed().isEmpty())
        return {};
    // Only the ISO form is taken: "1970-05-06" is a date, while "06.05.1970" throws an error
    // naming the property.
    const QDate date = QDate::fromString(value.trimmed(), Qt::ISODate);
    if (!date.isValid())
        throw OutlookError(QStringLiteral("\"%1\" is not a date for %2.").arg(value, name));
    return date;
}

// The two spellings of one image format a PHOTO line needs, chosen by the card's version in
// setPhoto.
struct PhotoFormat
{
    const char* type; // the 2.1/3.0 TYPE
    const char* mime; // for the 4.0 data: URI
};

// Only what every reader shows; the window converts anything else.
std::optional<PhotoFormat> photoFormat(const QByteArray& image)
{
    // Recognises the three formats by their leading signature bytes; anything else gives nothing,
    // and setPhoto then throws.
    if (image.startsWith("\xFF\xD8\xFF"))
        return PhotoFormat{"JPEG", "image/jpeg"};
    if (image.startsWith("\x89PNG\r\n\x1A\n"))
        return PhotoFormat{"PNG", "image/png"};
    if (image.startsWith("GIF87a") || image.startsWith("GIF89a"))
        return PhotoFormat{"GIF", "image/gif"};
    return std::nullopt;
}

} // namespace

// m_card is the only store of the contact's values; every getter reads it afresh or through the
// revision-checked cache of derive.
ContactItem::ContactItem(Folder* folder, const QString& uid, VCard card)
    : Item(ItemKind::Contact, folder, uid), m_card(std::move(card))
{}

std::shared_ptr<ContactItem> ContactItem::fromData(Folder* folder, const QByteArray& data)
{
    // Unparseable data gives nullptr; a card that parses is accepted even without a UID line, its
    // uid being whatever text returns for it.
    std::optional<VCard> card = VCard::parse(data);
    if (!card)
        return nullptr;
    const QString uid = card->text(QStringLiteral("UID"));
    return std::shared_ptr<ContactItem>(new ContactItem(folder, uid, std::move(*card)));
}

std::shared_ptr<ContactItem> ContactItem::create(Folder* folder, const QString& uid)
{
    // The item and its new card are made from the same uid.
    return std::shared_ptr<ContactItem>(new ContactItem(folder, uid, VCard::create(uid)));
}

const QStringList& ContactItem::telephoneProperties()
{
    // Built once, in table order, on the first call.
    static const QStringList names = [] {
        QStringList list;
        for (const PhoneRole& r : phoneRoleTable)
            list.append(QLatin1String(r.property));
        return list;
    }();
    return names;
}

bool ContactItem::isTelephoneProperty(const QString& name)
{
    return roleByProperty(name) != nullptr;
}

QString ContactItem::body() const
{
    // The body is the NOTE text; setBody writes the same property.
    return m_card.text(QStringLiteral("NOTE"));
}

void ContactItem::setBody(const QString& body)
{
    setSimple(QStringLiteral("NOTE"), body);
}

// Falls back in order: "Family, Given Middle" from N, then FN, then the company, then the first
// e-mail box. Example: N "Lee;Ann;B;;" gives "Lee, Ann B", N "Lee;;;;" gives "Lee", N ";Ann;;;"
// gives "Ann". Only a family or given name selects the N form, so a middle name alone falls
// through to FN.
QString ContactItem::derivedFileAs() const
{
    // QList::value gives a default line when indexOf returns -1, so a card without N reads as five
    // empty parts.
    const QStringList n =
        nameParts(m_card.lines().value(m_card.indexOf(QStringLiteral("N"))).value);
    const QString& family = n.at(0);
    const QString givenMiddle = joinNonBlank({n.at(1), n.at(2)}, QLatin1Char(' '));
    if (!family.isEmpty() || !n.at(1).isEmpty())
        return family.isEmpty()        ? givenMiddle
               : givenMiddle.isEmpty() ? family
                                       : QString(family + QStringLiteral(", ") + givenMiddle);
    const QString fn = fullName();
    if (!fn.isEmpty())
        return fn;
    const QString company = companyName();
    if (!company.isEmpty())
        return company;
    return emailAddress(1);
}

void ContactItem::derive() const
{
    // Recomputes only when the card's revision differs from the one recorded at the last
    // computation.
    if (m_derivedAt == m_card.revision())
        return;
    const int org = m_card.indexOf(QStringLiteral("ORG"));
    // The company is the first ORG component; with no ORG line it is empty.
    m_companyName = org < 0 ? QString() : VCard::components(m_card.lines().at(org).value).value(0);
    // Marked first: the derived FileAs falls back on the company name.
    m_derivedAt = m_card.revision();
    const QString stored = m_card.text(fileAsProperty);
    // derivedFileAs calls companyName, which calls derive; because m_derivedAt already matches the
    // revision and m_companyName is already set, that inner call returns at once instead of
    // recursing.
    m_fileAs = stored.isEmpty() ? derivedFileAs() : stored;
}

QString ContactItem::fileAs() const
{
    derive();
    return m_fileAs;
}

void ContactItem::setFileAs(const QString& value)
{
    // A value equal to the current FileAs changes nothing. One equal to the derived FileAs clears
    // the stored property so it keeps following the name; anything else is stored as given.
    if (value == fileAs())
        return;
    setSimple(fileAsProperty, value == derivedFileAs() ? QString() : value);
}

QString ContactItem::fullName() const
{
    return m_card.text(QStringLiteral("FN"));
}

void ContactItem::setFullName(const QString& value)
{
    if (value == fullName())
        return;
    setSimple(QStringLiteral("FN"), value);
    // Keep N in step, as the derived FileAs and other programs read it.
    QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList n = nameParts(m_card.lines().value(m_card.indexOf(QStringLiteral("N"))).value);
    n[0] = words.size() > 1 ? words.takeLast() : QString();
    n[1] = words.isEmpty() ? QString() : words.takeFirst();
    n[2] = words.join(QLatin1Char(' '));
    // putValue overwrites the existing N, or appends one when the card has none.
    const int i = m_card.indexOf(QStringLiteral("N"));
    putValue(m_card, i, QStringLiteral("N"), VCard::joinComponents(n));
}

QString ContactItem::companyName() const
{
    derive();
    return m_companyName;
}

void ContactItem::setCompanyName(const QString& value)
{
    // Without an ORG line a plain one is written; with one, only its first component changes, so
    // the department and further units stay.
    if (value == companyName())
        return;
    const int i = m_card.indexOf(QStringLiteral("ORG"));
    if (i < 0) {
        setSimple(QStringLiteral("ORG"), value);
        return;
    }
    QStringList parts = VCard::components(m_card.lines().at(i).value);
    parts[0] = value;
    // An ORG holding nothing but the company goes when the company is cleared; with further units
    // it stays, with an empty first component.
    if (value.isEmpty() && parts.size() == 1)
        m_card.removeAt(i);
    else
        m_card.setValue(i, VCard::joinComponents(parts));
}

QString ContactItem::jobTitle() const
{
    return m_card.text(QStringLiteral("TITLE"));
}

void ContactItem::setJobTitle(const QString& value)
{
    setSimple(QStringLiteral("TITLE"), value);
}

QString ContactItem::webPage() const
{
    return m_card.text(QStringLiteral("URL"));
}

void ContactItem::setWebPage(const QString& value)
{
    setSimple(QStringLiteral("URL"), value);
}

// Picks the first ADR line of the kind by its type names: Business is any line with work, Home a
// line with home but not work, Other a line with neither. Mailing takes the first pref line, else
// the first postal line, else the first ADR line of any kind.
int ContactItem::addressLine(AddressKind kind) const
{
    const QList<VCardLine>& lines = m_card.lines();
    int first = -1, postal = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).name != QLatin1String("ADR"))
            continue;
        const QStringList types = lines.at(i).types();
        const bool work = types.contains(QLatin1String("work"));
        const bool home = types.contains(QLatin1String("home"));
        switch (kind) {
        case AddressKind::Business:
            if (work)
                return i;
            break;
        case AddressKind::Home:
            if (home && !work)
                return i;
            break;
        case AddressKind::Other:
            if (!home && !work)
                return i;
            break;
        case AddressKind::Mailing:
            if (types.contains(QLatin1String("pref")))
                return i;
            if (postal < 0 && types.contains(QLatin1String("postal")))
                postal = i;
            if (first < 0)
                first = i;
            break;
        }
    }
    // Only Mailing sets postal or first, so the other kinds return -1 when no line matched.
    return postal >= 0 ? postal : first;
}

QString ContactItem::address(AddressKind kind) const
{
    const int i = addressLine(kind);
    if (i < 0)
        return {};
    // Shown text: post office box, extended address and street each on their own line when not
    // empty, then the city line, then the country. Example: street "1 Main St", Springfield, IL,
    // 62701, USA gives the three lines "1 Main St", "Springfield, IL 62701" and "USA".
    const QStringList c = addressParts(m_card.lines().at(i).value);
    QStringList text;
    for (int part : {0, 1, 2})
        if (!c.at(part).isEmpty())
            text.append(c.at(part));
    if (const QString city = cityLine(c); !city.isEmpty())
        text.append(city);
    if (!c.at(6).isEmpty())
        text.append(c.at(6));
    return text.join(QLatin1Char('\n'));
}

void ContactItem::setAddress(AddressKind kind, const QString& text)
{
    // Unchanged text writes nothing, so parts the text cannot tell apart stay exactly as stored.
    if (text == address(kind))
        return;
    int i = addressLine(kind);
    // Blank text removes the line addressLine chose; for Mailing that can be a line that also
    // serves another kind.
    if (text.trimmed().isEmpty()) {
        if (i >= 0)
            m_card.removeAt(i);
        return;
    }
    QStringList lines;
    // Lines are trimmed and blank ones dropped before the city line is looked for.
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines.append(l.trimmed());
    // "City, Region Code" on the last line, or on the one before a country line.
    static const QRegularExpression cityPattern(
        QStringLiteral("^(.+),\\s*(\\S+)(?:\\s+(\\S*\\d\\S*))?$"));
    // cityPattern takes "City, Region" or "City, Region Code", where the region is one word and
    // the code one word holding a digit: "Springfield, IL 62701" gives Springfield, IL and 62701.
    QStringList c;
    for (int k = 0; k < 7; ++k)
        c.append(QString());
    // The parts of the line being replaced, or seven empty parts when the kind has no line yet.
    const QStringList old = i >= 0 ? addressParts(m_card.lines().at(i).value) : c;
    // A city line that reads as before keeps its fields as they were: the
    // text cannot tell "City, Code" from "City, Region".
    const QString oldCity = cityLine(old);
    // A line counts as the city line when it repeats the old city line exactly, or fits the
    // pattern.
    auto isCity = [&](const QString& line) {
        return (!oldCity.isEmpty() && line == oldCity) || cityPattern.match(line).hasMatch();
    };
    // Only the last line, or the one before it when the last is taken as a country, is tried, and
    // only with at least two or three lines, so a single line is all street. Example: "1 Main
    // St\nSpringfield, IL 62701\nUSA" has its city line at index 1.
    int cityAt = -1;
    if (lines.size() >= 2 && isCity(lines.last()))
        cityAt = int(lines.size()) - 1;
    else if (lines.size() >= 3 && isCity(lines.at(lines.size() - 2)))
        cityAt = int(lines.size()) - 2;
    // An unchanged city line keeps its three parts, so a stored region that looks like a code is
    // not split again.
    if (cityAt >= 0 && lines.at(cityAt) == oldCity) {
        c[3] = old.at(3);
        c[4] = old.at(4);
        c[5] = old.at(5);
    } else if (cityAt >= 0) {
        // The pattern already matched through isCity, unless the line equalled the old city line,
        // which took the branch above.
        const auto m = cityPattern.match(lines.at(cityAt));
        c[3] = m.captured(1).trimmed();
        c[4] = m.captured(2);
        c[5] = m.captured(3);
        // Regions are names; a lone word with a digit is a postal code.
        static const QRegularExpression digit(QStringLiteral("\\d"));
        // Example: "Springfield, 62701" captures 62701 as the region and no code, so it moves to
        // the code; "Springfield, IL" keeps IL as the region.
        if (c[5].isEmpty() && c[4].contains(digit)) {
            c[5] = c[4];
            c[4].clear();
        }
    }
    // The one line after the city line, if there is one, is the country; the lines before it join
    // into the street. Without a city line all lines are street.
    if (cityAt >= 0) {
        if (cityAt + 1 < lines.size())
            c[6] = lines.last();
        c[2] = lines.mid(0, cityAt).join(QLatin1Char('\n'));
    } else {
        c[2] = lines.join(QLatin1Char('\n'));
    }
    if (i >= 0) {
        // Keep what the text cannot show (post office box, extended address).
        c[0] = old.at(0);
        c[1] = old.at(1);
        // address() shows the post office box and extended address as their own lines, so they
        // come back in edited text; lines equal to them are taken out of the street so they are
        // not stored twice.
        if (!c[0].isEmpty() || !c[1].isEmpty()) {
            QStringList street = c[2].split(QLatin1Char('\n'));
            street.removeAll(c[0]);
            street.removeAll(c[1]);
            c[2] = street.join(QLatin1Char('\n'));
        }
        m_card.setValue(i, VCard::joinComponents(c));
        return;
    }
    VCardLine line;
    line.name = QStringLiteral("ADR");
    // A new Mailing address is marked PREF so addressLine finds it first next time; Other gets no
    // TYPE, which is how addressLine tells it from the others.
    const char* type = kind == AddressKind::Business  ? "WORK"
                       : kind == AddressKind::Home    ? "HOME"
                       : kind == AddressKind::Mailing ? "PREF"
                                                      : nullptr;
    if (type)
        line.params.append({QStringLiteral("TYPE"), QLatin1String(type)});
    line.value = VCard::joinComponents(c);
    m_card.append(line);
}

// Gives the line positions of the three boxes, -1 when empty: a valid slot 1 to 3 claims that box
// if still free, slot 0 keeps the address out of every box, and every other line fills the free
// boxes in line order. Example: lines A (slot 2), B and C (no slot) give boxes {B, A, C}.
ContactItem::EmailLines ContactItem::emailLines() const
{
    EmailLines boxes{-1, -1, -1};
    QList<int> unmarked;
    const QList<VCardLine>& lines = m_card.lines();
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).name != QLatin1String("EMAIL"))
            continue;
        bool ok = false;
        const int slot = lines.at(i).param(slotParam).toInt(&ok);
        // Only a parsed 0 counts here; a value that is not a number fails toInt and the line is
        // treated as unmarked.
        if (ok && slot == 0)
            continue; // kept, but in no box
        if (ok && slot >= 1 && slot <= 3 && boxes.at(slot - 1) < 0)
            boxes.at(slot - 1) = i;
        else
            unmarked.append(i);
    }
    // Unmarked lines beyond the last free box fill no box and stay in the card untouched.
    for (const int i : std::as_const(unmarked)) {
        const auto empty = std::find(boxes.begin(), boxes.end(), -1);
        if (empty == boxes.end())
            break;
        *empty = i;
    }
    return boxes;
}

void ContactItem::keepEmailLines(const EmailLines& wanted)
{
    // Each pass marks the addresses that read into the wrong box; a marked
    // one stays put, so every pass settles one more line at least.
    EmailLines now = emailLines();
    // Each pass reads the boxes again and gives each EMAIL line that sits in the wrong box a slot
    // parameter naming its wanted box, 0 for none; the pass count is bounded by the line count, so
    // the loop always ends.
    for (qsizetype pass = 0; now != wanted && pass <= m_card.lines().size();
         ++pass, now = emailLines()) {
        for (int i = 0; i < m_card.lines().size(); ++i) {
            if (m_card.lines().at(i).name != QLatin1String("EMAIL"))
                continue;
            const auto want = std::find(wanted.begin(), wanted.end(), i);
            const auto is = std::find(now.begin(), now.end(), i);
            // slot is the 1-based wanted box, 0 when the line should be in none; a line already in
            // its wanted box gets no parameter, so cards from other programs gain as few as
            // possible.
            const int slot = want == wanted.end() ? 0 : int(want - wanted.begin()) + 1;
            if (slot != (is == now.end() ? 0 : int(is - now.begin()) + 1))
                m_card.lines()[i].setParam(slotParam, QString::number(slot));
        }
    }
}

QString ContactItem::emailAddress(int n) const
{
    // A number outside 1 to 3 reads as no address, while setEmailAddress throws for it.
    if (n < 1 || n > 3)
        return {};
    const int i = emailLines().at(n - 1);
    return i < 0 ? QString() : VCard::unescape(m_card.lines().at(i).value);
}

void ContactItem::setEmailAddress(int n, const QString& value)
{
    if (n < 1 || n > 3)
        throw OutlookError(QStringLiteral("There is no e-mail address %1.").arg(n));
    EmailLines boxes = emailLines();
    const int i = boxes.at(n - 1);
    // A filled box is rewritten only when its unescaped value differs, keeping the line's place
    // and parameters.
    if (i >= 0 && !value.isEmpty()) {
        if (VCard::unescape(m_card.lines().at(i).value) != value)
            m_card.setValue(i, VCard::escape(value));
        return;
    }
    // Clearing removes the line and moves each later box index down by one, so the boxes still
    // point at the same lines.
    if (i >= 0) {
        m_card.removeAt(i);
        boxes.at(n - 1) = -1;
        for (int& at : boxes)
            if (at > i)
                --at;
    } else if (!value.isEmpty()) {
        // In box order among the other addresses, for programs that go by
        // the order of the lines.
        int at = -1;
        // Insert after the nearest filled box before n, else at the nearest filled box after it.
        // Example: boxes {5, -1, 9} with n = 2 give position 6, between the first and the third
        // address.
        for (int k = n - 2; k >= 0 && at < 0; --k)
            if (boxes.at(k) >= 0)
                at = boxes.at(k) + 1;
        for (int k = n; k < 3 && at < 0; ++k)
            at = boxes.at(k);
        if (at < 0) { // every box empty: after the addresses kept in none, if any
            // From the card's end, walk back to just after the last EMAIL line, so the new address
            // joins the addresses kept in no box; with no EMAIL line it goes at the end.
            at = int(m_card.lines().size());
            if (const int first = m_card.indexOf(QStringLiteral("EMAIL")); first >= 0)
                while (at > first && m_card.lines().at(at - 1).name != QLatin1String("EMAIL"))
                    --at;
        }
        VCardLine line;
        line.name = QStringLiteral("EMAIL");
        line.params.append({QStringLiteral("TYPE"), QStringLiteral("INTERNET")});
        line.value = VCard::escape(value);
        m_card.lines().insert(at, line);
        // Every box at or after the insertion point moves down by one before the new line's
        // position is recorded.
        for (int& k : boxes)
            if (k >= at)
                ++k;
        boxes.at(n - 1) = at;
    } else {
        return;
    }
    // Slots are then written so that reading the card gives exactly these boxes, e.g. the new line
    // is read as box n rather than as the first free box.
    keepEmailLines(boxes);
}

QString ContactItem::emailAddressType(int n) const
{
    // Every stored address counts as an Internet one: SMTP whenever box n holds an address, empty
    // otherwise.
    return emailAddress(n).isEmpty() ? QString() : QStringLiteral("SMTP");
}

// Gives, for each line of the card, the telephone property it fills, empty for a line that fills
// none; each property goes to at most one line, the first to claim it. Marked or labelled numbers
// claim first, then the other TEL lines by their types, in line order.
QStringList ContactItem::phoneRoles() const
{
    const QList<VCardLine>& lines = m_card.lines();
    QStringList roles;
    for (int k = 0; k < lines.size(); ++k)
        roles.append(QString());
    QSet<QString> taken;
    auto assign = [&](int i, const QString& property) {
        if (!property.isEmpty() && !taken.contains(property)) {
            roles[i] = property;
            taken.insert(property);
        }
    };
    // The label of each group (the last one, when a group has several).
    QHash<QString, QString> labels;
    // A later label of the same group replaces an earlier one, so the group's last X-ABLABEL wins.
    for (const VCardLine& line : lines)
        if (!line.group.isEmpty() && line.name == QLatin1String("X-ABLABEL"))
            labels.insert(line.group, VCard::unescape(line.value));
    // Marked numbers first, so that a marked Business2 is never taken for Business.
    for (int i = 0; i < lines.size(); ++i) {
        const VCardLine& line = lines.at(i);
        if (line.name != QLatin1String("TEL"))
            continue;
        // A NONE mark gives an empty property here, and the number keeps no role because the
        // second pass skips marked lines.
        QString property = hasRoleMark(line) ? propertyByRole(line.param(roleParam)) : QString();
        if (property.isEmpty() && !line.group.isEmpty()) {
            const auto label = labels.constFind(line.group);
            if (label != labels.constEnd())
                property = propertyByLabel(*label);
        }
        assign(i, property);
    }
    for (int i = 0; i < lines.size(); ++i) {
        const VCardLine& line = lines.at(i);
        // A marked line whose role an earlier line took stays without a role; a labelled line that
        // lost its role falls through to its types.
        if (line.name != QLatin1String("TEL") || !roles.at(i).isEmpty() || hasRoleMark(line))
            continue;
        const QStringList t = line.types();
        auto has = [&](const char* type) { return t.contains(QLatin1String(type)); };
        QString property;
        // Example: two TYPE=WORK,VOICE numbers give BusinessTelephoneNumber and then
        // Business2TelephoneNumber; a third again asks for Business2, which assign refuses, so it
        // fills no property.
        if (has("fax"))
            property = has("work")   ? QStringLiteral("BusinessFaxNumber")
                       : has("home") ? QStringLiteral("HomeFaxNumber")
                                     : QStringLiteral("OtherFaxNumber");
        else if (has("cell"))
            property = QStringLiteral("MobileTelephoneNumber");
        else if (has("car"))
            property = QStringLiteral("CarTelephoneNumber");
        else if (has("pager"))
            property = QStringLiteral("PagerNumber");
        else if (has("textphone"))
            property = QStringLiteral("TTYTDDTelephoneNumber");
        else if (has("work"))
            property = taken.contains(QStringLiteral("BusinessTelephoneNumber"))
                           ? QStringLiteral("Business2TelephoneNumber")
                           : QStringLiteral("BusinessTelephoneNumber");
        else if (has("home"))
            property = taken.contains(QStringLiteral("HomeTelephoneNumber"))
                           ? QStringLiteral("Home2TelephoneNumber")
                           : QStringLiteral("HomeTelephoneNumber");
        else if (has("pref"))
            property = QStringLiteral("PrimaryTelephoneNumber");
        else
            property = QStringLiteral("OtherTelephoneNumber");
        assign(i, property);
    }
    return roles;
}

QString ContactItem::telephone(const QString& property) const
{
    // The isEmpty check keeps an empty name from matching the first line that fills no role.
    const int i = int(phoneRoles().indexOf(property));
    return i < 0 || property.isEmpty() ? QString() : phoneValue(m_card.lines().at(i));
}

void ContactItem::setTelephone(const QString& property, const QString& value)
{
    const PhoneRole* role = roleByProperty(property);
    if (!role)
        throw OutlookError(QStringLiteral("The property \"%1\" is unknown.").arg(property));
    QStringList roles = phoneRoles();
    const int i = int(roles.indexOf(property));
    // An existing number keeps its line and parameters; a "tel:" prefix it had is written back
    // before the new value.
    if (i >= 0 && !value.isEmpty()) {
        const VCardLine& line = m_card.lines().at(i);
        if (phoneValue(line) != value)
            m_card.setValue(
                i,
                (VCard::unescape(line.value).startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)
                     ? QStringLiteral("tel:")
                     : QString()) +
                    VCard::escape(value));
        return;
    }
    // The entry goes with the line, so roles keeps one entry per card line.
    if (i >= 0) {
        m_card.removeAt(i);
        roles.removeAt(i);
    } else if (!value.isEmpty()) {
        // A new number goes to the card's end with the table's types, plus the role mark where
        // those types alone would read as another property.
        VCardLine line;
        line.name = QStringLiteral("TEL");
        line.params.append({QStringLiteral("TYPE"), QLatin1String(role->types)});
        if (role->marked)
            line.params.append({roleParam, QLatin1String(role->role)});
        line.value = VCard::escape(value);
        m_card.append(line);
        // roles now holds the intended result, one entry per line, for keepPhoneRoles to enforce.
        roles.append(property);
    } else {
        return;
    }
    keepPhoneRoles(roles);
}

void ContactItem::keepPhoneRoles(const QStringList& wanted)
{
    // As with e-mail boxes: mark what reads into the wrong role until none does.
    QStringList now = phoneRoles();
    // Each line whose read role differs from the wanted one gets the wanted role's mark, or NONE
    // when it should fill no property; passes are bounded by the line count. Example: after the
    // first of two CELL numbers is cleared, the second would read as Mobile, so it is marked NONE
    // and stays without a role.
    for (qsizetype pass = 0; now != wanted && pass <= now.size(); ++pass, now = phoneRoles()) {
        for (int i = 0; i < now.size(); ++i) {
            if (now.at(i) == wanted.at(i))
                continue;
            const PhoneRole* role = roleByProperty(wanted.at(i));
            m_card.lines()[i].setParam(roleParam, role ? QLatin1String(role->role) : noRole);
        }
    }
}

QString ContactItem::namePart(NamePart part) const
{
    // A card without N reads as empty parts through nameParts' padding.
    return nameParts(m_card.lines().value(m_card.indexOf(QStringLiteral("N"))).value).at(int(part));
}

void ContactItem::setNamePart(NamePart part, const QString& value)
{
    const int i = m_card.indexOf(QStringLiteral("N"));
    // i may be -1: value then gives an empty line, and putValue appends a new N.
    QStringList n = nameParts(m_card.lines().value(i).value);
    if (n.at(int(part)) == value)
        return;
    // Prefix, given, middle, family, suffix: the order a name is spoken in.
    auto spoken = [](const QStringList& p) {
        return joinNonBlank({p.at(3), p.at(1), p.at(2), p.at(0), p.at(4)}, QLatin1Char(' '));
    };
    const QString before = spoken(n);
    n[int(part)] = value;
    putValue(m_card, i, QStringLiteral("N"), VCard::joinComponents(n));
    const QString fn = fullName();
    // FN follows the name only while it is empty or still equals the name as spoken before the
    // change; a full name written differently is left alone. Example: N "Lee;Ann;;;" with FN "Ann
    // Lee": setting the middle name to B makes FN "Ann B Lee".
    if (fn.isEmpty() || fn == before)
        setSimple(QStringLiteral("FN"), spoken(n));
}

QString ContactItem::nickName() const
{
    return m_card.text(QStringLiteral("NICKNAME"));
}

void ContactItem::setNickName(const QString& value)
{
    setSimple(QStringLiteral("NICKNAME"), value);
}

// The first name in the list that has a line decides, even when that line's text is empty.
QString ContactItem::aliasedText(const QStringList& names) const
{
    for (const QString& name : names)
        if (m_card.indexOf(name) >= 0)
            return m_card.text(name);
    return {};
}

void ContactItem::setAliased(const QStringList& names, const QString& value,
                             const QStringList& created)
{
    if (aliasedText(names) == value)
        return;
    bool found = false;
    // Walks backwards so removals do not shift lines still to be visited; every alias line is
    // updated or removed, so all of them keep one value.
    for (int i = int(m_card.lines().size()) - 1; i >= 0; --i) {
        if (!names.contains(m_card.lines().at(i).name))
            continue;
        found = true;
        if (value.isEmpty())
            m_card.removeAt(i);
        else if (VCard::unescape(m_card.lines().at(i).value) != value)
            m_card.setValue(i, VCard::escape(value));
    }
    // Only when no alias line exists are the created names written, each as a new line at the
    // card's end.
    if (found || value.isEmpty())
        return;
    for (const QString& name : created)
        putValue(m_card, -1, name, VCard::escape(value));
}

// A value that is not a full date, such as "--0506", reads as no date, and later names are not
// consulted.
QDate ContactItem::aliasedDate(const QStringList& names) const
{
    for (const QString& name : names)
        if (const int i = m_card.indexOf(name); i >= 0)
            return parseCardDate(m_card.lines().at(i).value);
    return {};
}

void ContactItem::setAliasedDate(const QStringList& names, const QDate& date,
                                 const QStringList& created)
{
    // Each line's parsed date is compared, so a line already holding the date in either form is
    // left as written.
    bool found = false;
    for (int i = int(m_card.lines().size()) - 1; i >= 0; --i) {
        const VCardLine& line = m_card.lines().at(i);
        if (!names.contains(line.name))
            continue;
        found = true;
        if (!date.isValid()) {
            m_card.removeAt(i);
        } else if (parseCardDate(line.value) != date) {
            // A date-time or text value becomes a plain date.
            m_card.lines()[i].removeParam(QStringLiteral("VALUE"));
            // The date is written in the form of the card's version.
            m_card.setValue(i, cardDate(date, m_card.version()));
        }
    }
    if (found || !date.isValid())
        return;
    for (const QString& name : created)
        putValue(m_card, -1, name, cardDate(date, m_card.version()));
}

QDate ContactItem::birthday() const
{
    return aliasedDate({QStringLiteral("BDAY")});
}

void ContactItem::setBirthday(const QDate& date)
{
    // BDAY is the only name both read and written.
    setAliasedDate({QStringLiteral("BDAY")}, date, {QStringLiteral("BDAY")});
}

QDate ContactItem::anniversary() const
{
    return aliasedDate(anniversaryNames);
}

void ContactItem::setAnniversary(const QDate& date)
{
    // 3.0 has no ANNIVERSARY: the two names its readers look for instead.
    setAliasedDate(anniversaryNames, date,
                   m_card.version() == QLatin1String("4.0")
                       ? QStringList{QStringLiteral("ANNIVERSARY")}
                       : QStringList{QStringLiteral("X-ANNIVERSARY"),
                                     QStringLiteral("X-KADDRESSBOOK-X-ANNIVERSARY")});
}

QStringList ContactItem::categories() const
{
    // Values of every CATEGORIES line in line order, so a second line another program wrote is
    // read too.
    QStringList all;
    for (const VCardLine& line : m_card.lines())
        if (line.name == QLatin1String("CATEGORIES"))
            all += listValues(line.value);
    return all;
}

void ContactItem::setCategories(const QStringList& values)
{
    // Blank entries are dropped and the rest trimmed before comparing, so a list split from "a, b"
    // matches a stored "a,b".
    QStringList wanted;
    for (const QString& v : values)
        if (!v.trimmed().isEmpty())
            wanted.append(v.trimmed());
    if (wanted == categories())
        return;
    // Commas split the list; a semicolon is left as it is, as list readers
    // (KContacts among them) do not undo its escape.
    QStringList escaped;
    for (const QString& v : std::as_const(wanted))
        escaped.append(VCard::escape(v).replace(QStringLiteral("\\;"), QStringLiteral(";")));
    // One line holds them all; a second line of another program's is merged.
    const int first = m_card.indexOf(QStringLiteral("CATEGORIES"));
    // Removing from the end down to just after the first CATEGORIES line leaves only that line,
    // which keeps its place and parameters.
    for (int i = int(m_card.lines().size()) - 1; i > first && first >= 0; --i)
        if (m_card.lines().at(i).name == QLatin1String("CATEGORIES"))
            m_card.removeAt(i);
    // An empty list removes that line; with no line and no values nothing is written.
    if (first >= 0 && wanted.isEmpty()) {
        m_card.removeAt(first);
    } else if (first >= 0 || !wanted.isEmpty()) {
        putValue(m_card, first, QStringLiteral("CATEGORIES"), escaped.join(QLatin1Char(',')));
    }
}

QString ContactItem::department() const
{
    // The department is the second ORG component, empty when ORG has fewer parts.
    const int org = m_card.indexOf(QStringLiteral("ORG"));
    return org < 0 ? QString() : VCard::components(m_card.lines().at(org).value).value(1);
}

void ContactItem::setDepartment(const QString& value)
{
    if (value == department())
        return;
    const int i = m_card.indexOf(QStringLiteral("ORG"));
    // Without an ORG line the parts start as one empty company.
    QStringList parts =
        i < 0 ? QStringList{QString()} : VCard::components(m_card.lines().at(i).value);
    while (parts.size() < 2)
        parts.append(QString());
    parts[1] = value;
    // Units below the department stay; empty trailing ones go.
    while (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    // An ORG left with nothing at all is removed, or never written. Example: ORG "Acme;Sales" with
    // the department cleared becomes "Acme".
    if (parts.size() == 1 && parts.first().isEmpty()) {
        if (i >= 0)
            m_card.removeAt(i);
    } else {
        putValue(m_card, i, QStringLiteral("ORG"), VCard::joinComponents(parts));
    }
}

QString ContactItem::officeLocation() const
{
    return aliasedText(officeNames);
}

void ContactItem::setOfficeLocation(const QString& value)
{
    // Only the first alias is created when the card has none of them.
    setAliased(officeNames, value, {officeNames.first()});
}

QString ContactItem::managerName() const
{
    return aliasedText(managerNames);
}

void ContactItem::setManagerName(const QString& value)
{
    setAliased(managerNames, value, {managerNames.first()});
}

QString ContactItem::assistantName() const
{
    return aliasedText(assistantNames);
}

void ContactItem::setAssistantName(const QString& value)
{
    setAliased(assistantNames, value, {assistantNames.first()});
}

QStringList ContactItem::imAddresses() const
{
    // Values are taken as raw URIs, trimmed but not unescaped.
    QStringList uris;
    for (const VCardLine& line : m_card.lines())
        if (line.name == QLatin1String("IMPP") && !line.value.trimmed().isEmpty())
            uris.append(line.value.trimmed());
    return uris;
}

void ContactItem::setImAddresses(const QStringList& uris)
{
    QStringList wanted;
    for (QString uri : uris) {
        // A URI value is not text: no escapes, and no line breaks at all.
        uri.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        if (!uri.trimmed().isEmpty())
            wanted.append(uri.trimmed());
    }
    if (wanted == imAddresses())
        return;
    // Positions of the current IMPP lines, in order.
    QList<int> at;
    for (int i = 0; i < m_card.lines().size(); ++i)
        if (m_card.lines().at(i).name == QLatin1String("IMPP"))
            at.append(i);
    // Pairwise, so that an address that stays keeps its line and parameters.
    for (int k = 0; k < at.size() && k < wanted.size(); ++k)
        if (m_card.lines().at(at.at(k)).value.trimmed() != wanted.at(k))
            m_card.setValue(at.at(k), wanted.at(k));
    // Surplus lines go from the last backwards, so the earlier positions in at stay valid.
    for (int k = int(at.size()) - 1; k >= int(wanted.size()); --k)
        m_card.removeAt(at.at(k));
    // New addresses follow the last IMPP line, or go at the card's end when it had none; removals
    // and insertions never happen in the same call.
    int insertAt = at.isEmpty() ? int(m_card.lines().size())
                                : std::min(int(at.last()), int(m_card.lines().size()) - 1) + 1;
    for (int k = int(at.size()); k < wanted.size(); ++k) {
        VCardLine line;
        line.name = QStringLiteral("IMPP");
        line.value = wanted.at(k);
        m_card.lines().insert(insertAt++, line);
    }
}

QByteArray ContactItem::photo() const
{
    // Only the first PHOTO line is read.
    const int i = m_card.indexOf(QStringLiteral("PHOTO"));
    if (i < 0)
        return {};
    const VCardLine& line = m_card.lines().at(i);
    QString value = line.value.trimmed();
    // Removing every backslash undoes escapes another program may have put into the value; base64
    // and a data URI's prefix hold no backslash of their own.
    value.remove(QLatin1Char('\\'));
    // A data URI must say ";base64" before its comma; any other data URI gives no picture.
    if (value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const int comma = int(value.indexOf(QLatin1Char(',')));
        if (comma < 0 || !value.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
            return {};
        return QByteArray::fromBase64(value.mid(comma + 1).toLatin1());
    }
    // Otherwise inline data is recognised by ENCODING=b or BASE64, in any case.
    const QString encoding = line.param(QStringLiteral("ENCODING"));
    if (encoding.compare(QLatin1String("b"), Qt::CaseInsensitive) == 0 ||
        encoding.compare(QLatin1String("BASE64"), Qt::CaseInsensitive) == 0)
        return QByteArray::fromBase64(value.toLatin1());
    return {}; // a link to a picture elsewhere, which is not fetched
}

void ContactItem::setPhoto(const QByteArray& image)
{
    const int i = m_card.indexOf(QStringLiteral("PHOTO"));
    // An empty image removes the photo.
    if (image.isEmpty()) {
        if (i >= 0)
            m_card.removeAt(i);
        return;
    }
    // The same picture as the one decoded from the card is not written again.
    if (image == photo())
        return;
    const std::optional<PhotoFormat> format = photoFormat(image);
    if (!format)
        throw OutlookError(QStringLiteral("The picture is not a JPEG, PNG or GIF image."));
    VCardLine line;
    line.name = QStringLiteral("PHOTO");
    // The replaced line's group is kept so grouped lines still refer to it; all its other
    // parameters are replaced.
    if (i >= 0)
        line.group = m_card.lines().at(i).group;
    const QString data = QString::fromLatin1(image.toBase64());
    if (m_card.version() == QLatin1String("4.0")) {
        // The default value type, said all the same: KContacts takes a
        // PHOTO without it for inline data of the 3.0 kind.
        line.params.append({QStringLiteral("VALUE"), QStringLiteral("uri")});
        line.value = QStringLiteral("data:%1;base64,%2").arg(QLatin1String(format->mime), data);
    } else {
        // 2.1 names the encoding BASE64 and 3.0 names it b; TYPE names the image format.
        line.params.append({QStringLiteral("ENCODING"), m_card.version() == QLatin1String("2.1")
                                                            ? QStringLiteral("BASE64")
                                                            : QStringLiteral("b")});
        line.params.append({QStringLiteral("TYPE"), QLatin1String(format->type)});
        line.value = data;
    }
    // The new line takes the old one's place, or goes at the end.
    if (i >= 0)
        m_card.lines()[i] = line;
    else
        m_card.append(line);
}

// Maps names such as HomeAddressCity to a kind and an ADR part: Street 2, City 3, State 4,
// PostalCode 5, Country 6. Example: BusinessAddressPostalCode gives Business and 5; names of any
// other shape return false and leave kind and part untouched.
bool ContactItem::addressPartOf(const QString& name, AddressKind& kind, int& part)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(Business|Home|Other)Address(Street|City|State|PostalCode|Country)$"));
    const auto m = pattern.match(name);
    if (!m.hasMatch())
        return false;
    kind = m.captured(1) == QLatin1String("Business") ? AddressKind::Business
           : m.captured(1) == QLatin1String("Home")   ? AddressKind::Home
                                                      : AddressKind::Other;
    static const QStringList parts{QStringLiteral("Street"), QStringLiteral("City"),
                                   QStringLiteral("State"), QStringLiteral("PostalCode"),
                                   QStringLiteral("Country")};
    part = 2 + int(parts.indexOf(m.captured(2)));
    return true;
}

QString ContactItem::addressPart(AddressKind kind, int part) const
{
    const int i = addressLine(kind);
    return i < 0 ? QString() : addressParts(m_card.lines().at(i).value).at(part);
}

void ContactItem::setAddressPart(AddressKind kind, int part, const QString& value)
{
    // Edits one part and leaves the others as written; an existing line left with every part empty
    // is removed.
    if (addressPart(kind, part) == value)
        return;
    const int i = addressLine(kind);
    QStringList c = addressParts(i >= 0 ? m_card.lines().at(i).value : QString());
    c[part] = value;
    if (i >= 0) {
        if (std::all_of(c.cbegin(), c.cend(), [](const QString& p) { return p.isEmpty(); }))
            m_card.removeAt(i);
        else
            m_card.setValue(i, VCard::joinComponents(c));
        return;
    }
    // A new line carries WORK or HOME; an Other line has no TYPE, matching how addressLine finds
    // it.
    VCardLine line;
    line.name = QStringLiteral("ADR");
    if (kind == AddressKind::Business)
        line.params.append({QStringLiteral("TYPE"), QStringLiteral("WORK")});
    else if (kind == AddressKind::Home)
        line.params.append({QStringLiteral("TYPE"), QStringLiteral("HOME")});
    line.value = VCard::joinComponents(c);
    m_card.append(line);
}

// Telephone names are checked first, then e-mail names by pattern, then the fixed names; dates
// come back as ISO text, empty when unset, categories joined by ", " and IM addresses by newlines.
QString ContactItem::property(const QString& name) const
{
    if (isTelephoneProperty(name))
        return telephone(name);
    // Email1Address to Email3Address give the address; the same names with Type appended give its
    // type.
    static const QRegularExpression email(QStringLiteral("^Email([123])Address(Type)?$"));
    if (const auto m = email.match(name); m.hasMatch())
        return m.captured(2).isEmpty() ? emailAddress(m.captured(1).toInt())
                                       : emailAddressType(m.captured(1).toInt());
    if (name == QLatin1String("FileAs"))
        return fileAs();
    if (name == QLatin1String("FullName"))
        return fullName();
    if (name == QLatin1String("CompanyName"))
        return companyName();
    if (name == QLatin1String("JobTitle"))
        return jobTitle();
    if (name == QLatin1String("WebPage"))
        return webPage();
    if (name == QLatin1String("BusinessAddress"))
        return businessAddress();
    if (name == QLatin1String("HomeAddress"))
        return homeAddress();
    if (name == QLatin1String("OtherAddress"))
        return otherAddress();
    if (name == QLatin1String("MailingAddress"))
        return mailingAddress();
    if (name == QLatin1String("Subject"))
        return subject();
    if (name == QLatin1String("Body"))
        return body();
    if (const int part = namePartOf(name); part >= 0)
        return namePart(NamePart(part));
    if (name == QLatin1String("NickName"))
        return nickName();
    if (name == QLatin1String("Birthday"))
        return birthday().toString(Qt::ISODate);
    if (name == QLatin1String("Anniversary"))
        return anniversary().toString(Qt::ISODate);
    if (name == QLatin1String("Categories"))
        return categories().join(QStringLiteral(", "));
    if (name == QLatin1String("Department"))
        return department();
    if (name == QLatin1String("OfficeLocation"))
        return officeLocation();
    if (name == QLatin1String("ManagerName"))
        return managerName();
    if (name == QLatin1String("AssistantName"))
        return assistantName();
    if (name == QLatin1String("IMAddress"))
        return imAddresses().join(QLatin1Char('\n'));
    AddressKind kind;
    if (int part; addressPartOf(name, kind, part))
        return addressPart(kind, part);
    throw OutlookError(QStringLiteral("The property \"%1\" is unknown.").arg(name));
}

void ContactItem::setProperty(const QString& name, const QString& value)
{
    int partOf = -1;
    if (isTelephoneProperty(name))
        return setTelephone(name, value);
    static const QRegularExpression email(QStringLiteral("^Email([123])Address(Type)?$"));
    if (const auto m = email.match(name); m.hasMatch()) {
        // Every address is an Internet one; the type cannot be set to anything else.
        if (m.captured(2).isEmpty())
            setEmailAddress(m.captured(1).toInt(), value);
        return;
    }
    // Subject writes the full name as FullName does; Categories split on commas and IMAddress on
    // newlines, matching how property joins them, and the date names take ISO dates or blank text.
    if (name == QLatin1String("FileAs"))
        setFileAs(value);
    else if (name == QLatin1String("FullName") || name == QLatin1String("Subject"))
        setFullName(value);
    else if (name == QLatin1String("CompanyName"))
        setCompanyName(value);
    else if (name == QLatin1String("JobTitle"))
        setJobTitle(value);
    else if (name == QLatin1String("WebPage"))
        setWebPage(value);
    else if (name == QLatin1String("BusinessAddress"))
        setBusinessAddress(value);
    else if (name == QLatin1String("HomeAddress"))
        setHomeAddress(value);
    else if (name == QLatin1String("OtherAddress"))
        setOtherAddress(value);
    else if (name == QLatin1String("MailingAddress"))
        setMailingAddress(value);
    else if (name == QLatin1String("Body"))
        setBody(value);
    else if (const int part = namePartOf(name); part >= 0)
        setNamePart(NamePart(part), value);
    else if (name == QLatin1String("NickName"))
        setNickName(value);
    else if (name == QLatin1String("Birthday"))
        setBirthday(propertyDate(name, value));
    else if (name == QLatin1String("Anniversary"))
        setAnniversary(propertyDate(name, value));
    else if (name == QLatin1String("Categories"))
        setCategories(value.split(QLatin1Char(',')));
    else if (name == QLatin1String("Department"))
        setDepartment(value);
    else if (name == QLatin1String("OfficeLocation"))
        setOfficeLocation(value);
    else if (name == QLatin1String("ManagerName"))
        setManagerName(value);
    else if (name == QLatin1String("AssistantName"))
        setAssistantName(value);
    else if (name == QLatin1String("IMAddress"))
        setImAddresses(value.split(QLatin1Char('\n')));
    else if (AddressKind kind; addressPartOf(name, kind, partOf))
        setAddressPart(kind, partOf, value);
    else
        throw OutlookError(QStringLiteral("The property \"%1\" is unknown.").arg(name));
}

QByteArray ContactItem::serialize() const
{
    // Works on a copy, so the added lines appear only in the written text and m_card stays as it
    // was.
    VCard card = m_card;
    // vCard 3.0 requires FN and N.
    if (card.version() != QLatin1String("2.1")) {
        if (card.indexOf(QStringLiteral("FN")) < 0)
            card.setText(QStringLiteral("FN"), fileAs().isEmpty() ? uid() : fileAs());
        if (card.version() == QLatin1String("3.0") && card.indexOf(QStringLiteral("N")) < 0) {
            VCardLine n;
            n.name = QStringLiteral("N");
            n.value = QStringLiteral(";;;;");
            card.append(n);
        }
    }
    return card.serialize();
}

} // namespace outlook
