// The people of the demo and the companies they work for.

#include "platform/outlook/ContactItem.h"
#include "platform/outlook/demo/DemoGenerator.h"
#include "platform/outlook/demo/DemoRandom.h"
#include "platform/outlook/demo/DemoWords.h"

#include <QSet>
#include <QStringList>

namespace demo {

using words::text;

namespace {

// Builds "(area) 555-01NN" from the city's area code, with the draw zero-padded to two digits, so
// a draw of 7 gives 555-0107.
QString fictionalNumber(Random& random, const char* areaCode)
{
    // 555-0100 to 555-0199 are set aside for fiction in North America.
    return QStringLiteral("(%1) 555-01%2")
        .arg(QLatin1String(areaCode))
        .arg(random.below(100), 2, 10, QLatin1Char('0'));
}

// The city's ZIP prefix, then a two-digit and a four-digit draw, each zero-padded: draws of 5 and
// 42 give the prefix followed by "05-0042".
QString zipPlus4(Random& random, const words::City& city)
{
    return QStringLiteral("%1%2-%3")
        .arg(QLatin1String(city.zipPrefix))
        .arg(random.below(100), 2, 10, QLatin1Char('0'))
        .arg(random.between(1, 9999), 4, 10, QLatin1Char('0'));
}

// A house number from between(100, 9899), then a street name and a street kind picked from the
// word lists.
QString street(Random& random)
{
    return QStringLiteral("%1 %2 %3")
        .arg(random.between(100, 9899))
        .arg(text(random.pick(words::streetNames)), text(random.pick(words::streetKinds)));
}

// The multi-line form the store shows an address in, and reads back.
QString address(const QString& firstLine, const QString& secondLine, const words::City& city,
                const QString& zip)
{
    QStringList lines{firstLine};
    // An empty second line is left out, so an address without a suite has two lines rather than a
    // blank middle one.
    if (!secondLine.isEmpty())
        lines.append(secondLine);
    lines.append(QStringLiteral("%1, %2 %3").arg(text(city.name), QLatin1String(city.state), zip));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Steps index through the pairs of first word and trade by m_companyStride, in 64 bits so the
// product cannot overflow int: with 20 pairs and a stride of 3, index 7 becomes pair 21 % 20 = 1.
Generator::Company Generator::company(int index) const
{
    const int firstWords = int(m_firstWordOrder.size());
    const int pairs = firstWords * int(m_tradeOrder.size());
    const int pair = int(qint64(index % pairs) * m_companyStride % pairs);
    // Past the number of pairs the suffix moves on, so names stay distinct for longer.
    const int suffix = (Random(m_seed, Companies, quint64(pair)).below(4) + index / pairs) %
                       int(words::companySuffixes.size());
    // Each draw below comes from this stream in a fixed order, so reordering or adding draws
    // changes every later one; the key is offset by 0x10000 to differ from the pair numbers keying
    // the suffix draw.
    Random random(m_seed, Companies, quint64(index) + 0x10000);
    Company c;
    // pair % firstWords picks the first word and pair / firstWords the trade, so pair 13 with 4
    // first words gives first word 1 and trade 3.
    const QString first =
        text(words::companyFirstWords[size_t(m_firstWordOrder[size_t(pair % firstWords)])]);
    const QString trade =
        text(words::companyTrades[size_t(m_tradeOrder[size_t(pair / firstWords)])]);
    c.name = first + QLatin1Char(' ') + trade + text(words::companySuffixes[size_t(suffix)]);
    // The domain leaves out the suffix, so companies that differ only in suffix share one domain.
    c.domain = slug(first + trade) + QStringLiteral(".example");
    c.city = random.below(int(words::cities.size()));
    const words::City& city = words::cities[size_t(c.city)];
    c.street = street(random);
    // Half the companies get a suite: hundreds from 1 to 9 plus below(20), so draws of 3 and 7
    // give "Suite 307".
    if (random.percent(50))
        c.suite = QStringLiteral("Suite %1").arg(random.between(1, 9) * 100 + random.below(20));
    c.zip = zipPlus4(random, city);
    c.mainPhone = fictionalNumber(random, city.areaCode);
    c.fax = fictionalNumber(random, city.areaCode);
    return c;
}

// The same index always gives the same person; the employer is rebuilt by company() from a drawn
// company index, so several people can share one company.
Generator::Person Generator::person(int index) const
{
    Random random(m_seed, People, quint64(index));
    Person p;
    p.given = text(random.pick(words::givenNames));
    p.family = text(random.pick(words::familyNames));
    // One person in five gets a middle initial, a capital letter and a period, which the full name
    // places between given and family name.
    if (random.percent(20))
        p.middle = QChar(QLatin1Char(char('A' + random.below(26)))) + QStringLiteral(".");
    p.fullName = (p.middle.isEmpty() ? QStringList{p.given, p.family}
                                     : QStringList{p.given, p.middle, p.family})
                     .join(QLatin1Char(' '));
    p.homeCity = random.below(int(words::cities.size()));
    // Given name, an optional dot, family name and an optional number from 1 to 99, as in
    // given.family7 or givenfamily, before a personal domain.
    p.personalEmail = slug(p.given) + (random.percent(50) ? QStringLiteral(".") : QString()) +
                      slug(p.family) +
                      (random.percent(40) ? QString::number(random.between(1, 99)) : QString()) +
                      QLatin1Char('@') + text(random.pick(words::personalMailDomains));
    p.email = p.personalEmail;
    if (random.percent(85)) {
        p.company = company(random.below(m_companies));
        if (random.percent(90))
            p.title = text(random.pick(words::jobTitles));
        // Most employed people live in their company's city, which then sets the home address and
        // the area code of home and mobile numbers.
        if (random.percent(70))
            p.homeCity = p.company->city;
        // Either given.family or the first initial plus family name, at the company's domain.
        p.email = (random.percent(70) ? QString(slug(p.given) + QLatin1Char('.') + slug(p.family))
                                      : QString(slug(p.given).left(1) + slug(p.family))) +
                  QLatin1Char('@') + p.company->domain;
    }
    return p;
}

// Details come from a ContactDetails stream of their own, so their draws never shift the person's;
// the file is named by the uid plus .vcf and holds the serialized vCard.
ItemFile Generator::contact(int index) const
{
    const Person p = person(index);
    Random random(m_seed, ContactDetails, quint64(index));
    const QString id = uid(outlook::ItemKind::Contact, index);
    const auto card = outlook::ContactItem::create(nullptr, id);
    card->setFullName(p.fullName);
    // Lets the fallback after the rarer numbers count them: with only a business number it adds a
    // mobile one and stops, with none it adds mobile and home.
    QSet<QString> phones;
    auto phone = [&](const char* property, const QString& number) {
        card->setTelephone(QLatin1String(property), number);
        phones.insert(QLatin1String(property));
    };
    const words::City& home = words::cities[size_t(p.homeCity)];
    // Drawn before the branch, even when unused, so the draws after it come in the same order
    // either way.
    const QString homeAddress = address(street(random), QString(), home, zipPlus4(random, home));
    // The first address is the mailing address: the office for people who have one.
    if (p.company) {
        const Company& c = *p.company;
        const words::City& office = words::cities[size_t(c.city)];
        card->setCompanyName(c.name);
        card->setJobTitle(p.title);
        card->setBusinessAddress(address(c.street, c.suite, office, c.zip));
        card->setWebPage(QStringLiteral("https://www.") + c.domain + QLatin1Char('/'));
        if (random.percent(90))
            phone("BusinessTelephoneNumber", fictionalNumber(random, office.areaCode));
        if (random.percent(35))
            phone("CompanyMainTelephoneNumber", c.mainPhone);
        if (random.percent(30))
            phone("BusinessFaxNumber", c.fax);
        if (random.percent(10))
            phone("AssistantTelephoneNumber", fictionalNumber(random, office.areaCode));
        if (random.percent(8))
            phone("Business2TelephoneNumber", fictionalNumber(random, office.areaCode));
        if (random.percent(5))
            phone("CallbackTelephoneNumber", fictionalNumber(random, office.areaCode));
        // The work address takes slot 1; the personal one goes to slot 2 for 45% of employed
        // people.
        card->setEmailAddress(1, p.email);
        if (random.percent(45))
            card->setEmailAddress(2, p.personalEmail);
        if (random.percent(85))
            card->setHomeAddress(homeAddress);
    } else {
        card->setHomeAddress(homeAddress);
        card->setEmailAddress(1, p.email);
        if (random.percent(30))
            card->setWebPage(QStringLiteral("https://") + slug(p.given + p.family) +
                             QStringLiteral(".example.org/"));
    }
    // A fifth of contacts get an other address in any city: a PO box 40% of the time, otherwise a
    // street.
    if (random.percent(20)) {
        const words::City& other = words::cities[size_t(random.below(int(words::cities.size())))];
        const QString firstLine = random.percent(40)
                                      ? QStringLiteral("PO Box %1").arg(random.between(100, 9999))
                                      : street(random);
        card->setOtherAddress(address(firstLine, QString(), other, zipPlus4(random, other)));
    }
    if (random.percent(80))
        phone("MobileTelephoneNumber", fictionalNumber(random, home.areaCode));
    if (random.percent(60))
        phone("HomeTelephoneNumber", fictionalNumber(random, home.areaCode));
    // Each is drawn in this order with its percent chance, using the home area code.
    const std::pair<const char*, int> rarer[] = {
        {"Home2TelephoneNumber", 4}, {"HomeFaxNumber", 5},        {"CarTelephoneNumber", 6},
        {"PagerNumber", 4},          {"RadioTelephoneNumber", 3}, {"TTYTDDTelephoneNumber", 3},
        {"OtherTelephoneNumber", 6}, {"OtherFaxNumber", 3},       {"PrimaryTelephoneNumber", 8},
    };
    for (const auto& [property, chance] : rarer)
        if (random.percent(chance))
            phone(property, fictionalNumber(random, home.areaCode));
    // Nobody is in an address book for one number only.
    for (const char* fallback : {"MobileTelephoneNumber", "HomeTelephoneNumber"})
        if (phones.size() < 2 && !phones.contains(QLatin1String(fallback)))
            phone(fallback, fictionalNumber(random, home.areaCode));
    // An old address goes to slot 2 when that is free, otherwise to slot 3.
    if (random.percent(12))
        card->setEmailAddress(card->emailAddress(2).isEmpty() ? 2 : 3,
                              slug(p.given) + slug(p.family) + QStringLiteral("@oldmail.example"));
    if (random.percent(25))
        card->setBody(text(random.pick(words::contactNotes)));
    // Some birthdays, and a few anniversaries, for the calendar to show.
    if (random.percent(15))
        card->setBirthday(
            QDate(random.between(1950, 2002), random.between(1, 12), random.between(1, 28)));
    // Days stop at 28, as for birthdays, so every month gives a valid date.
    if (random.percent(3))
        card->setAnniversary(
            QDate(random.between(1980, 2020), random.between(1, 12), random.between(1, 28)));
    return {id + QStringLiteral(".vcf"), card->vcard().serialize()};
}

} // namespace demo
