#include "platform/outlook/ContactItem.h"

#include "platform/outlook/OutlookError.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <array>

namespace outlook {

namespace {

const QString fileAsProperty = QStringLiteral("X-KESTROVA-FILE-AS");
// Marks the telephone properties that vCard types cannot say. KContacts keeps
// unknown parameters of TEL (while it drops unknown TYPE values), so the role
// survives programs built on it.
const QString roleParam = QStringLiteral("X-KESTROVA-ROLE");
// The role of a number that holds none, so that it does not move into a box
// that is emptied (a second mobile number when the first is cleared).
const QString noRole = QStringLiteral("NONE");

struct PhoneRole
{
    const char* property;
    const char* role;  // value of the role parameter
    const char* types; // TYPE written for a new number
    // Whether a new number carries the role; the plain vCard types say it
    // themselves, and carry it only where the types alone would mislead.
    bool marked;
};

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

const PhoneRole* roleByProperty(const QString& property)
{
    for (const PhoneRole& r : phoneRoleTable)
        if (property == QLatin1String(r.property))
            return &r;
    return nullptr;
}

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
    const QString role = line.param(roleParam);
    return role.compare(noRole, Qt::CaseInsensitive) == 0 || !propertyByRole(role).isEmpty();
}

// Labels other programs give grouped numbers (item1.TEL with item1.X-ABLabel).
QString propertyByLabel(QString label)
{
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
    QString v = VCard::unescape(line.value);
    if (v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        v = v.mid(4);
    return v;
}

// The parts that hold more than blanks, joined by separator.
QString joinNonBlank(std::initializer_list<QString> parts, QChar separator)
{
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
    const QString regionCode = joinNonBlank({c.at(4), c.at(5)}, QLatin1Char(' '));
    return c.at(3).isEmpty() || regionCode.isEmpty()
               ? QString(c.at(3) + regionCode)
               : QString(c.at(3) + QStringLiteral(", ") + regionCode);
}

QStringList addressParts(const QString& value)
{
    QStringList c = VCard::components(value);
    while (c.size() < 7)
        c.append(QString());
    return c;
}

QStringList nameParts(const QString& n)
{
    QStringList parts = VCard::components(n);
    while (parts.size() < 5)
        parts.append(QString());
    return parts;
}

} // namespace

ContactItem::ContactItem(Folder* folder, const QString& uid, VCard card)
    : Item(ItemKind::Contact, folder, uid), m_card(std::move(card))
{}

std::shared_ptr<ContactItem> ContactItem::fromData(Folder* folder, const QByteArray& data)
{
    std::optional<VCard> card = VCard::parse(data);
    if (!card)
        return nullptr;
    const QString uid = card->text(QStringLiteral("UID"));
    return std::shared_ptr<ContactItem>(new ContactItem(folder, uid, std::move(*card)));
}

std::shared_ptr<ContactItem> ContactItem::create(Folder* folder, const QString& uid)
{
    return std::shared_ptr<ContactItem>(new ContactItem(folder, uid, VCard::create(uid)));
}

const QStringList& ContactItem::telephoneProperties()
{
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
    return m_card.text(QStringLiteral("NOTE"));
}

void ContactItem::setBody(const QString& body)
{
    setSimple(QStringLiteral("NOTE"), body);
}

QString ContactItem::derivedFileAs() const
{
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
    if (m_derivedAt == m_card.revision())
        return;
    const int org = m_card.indexOf(QStringLiteral("ORG"));
    m_companyName = org < 0 ? QString() : VCard::components(m_card.lines().at(org).value).value(0);
    // Marked first: the derived FileAs falls back on the company name.
    m_derivedAt = m_card.revision();
    const QString stored = m_card.text(fileAsProperty);
    m_fileAs = stored.isEmpty() ? derivedFileAs() : stored;
}

QString ContactItem::fileAs() const
{
    derive();
    return m_fileAs;
}

void ContactItem::setFileAs(const QString& value)
{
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
    const int i = m_card.indexOf(QStringLiteral("N"));
    if (i >= 0) {
        m_card.setValue(i, VCard::joinComponents(n));
    } else {
        VCardLine line;
        line.name = QStringLiteral("N");
        line.value = VCard::joinComponents(n);
        m_card.append(line);
    }
}

QString ContactItem::companyName() const
{
    derive();
    return m_companyName;
}

void ContactItem::setCompanyName(const QString& value)
{
    if (value == companyName())
        return;
    const int i = m_card.indexOf(QStringLiteral("ORG"));
    if (i < 0) {
        setSimple(QStringLiteral("ORG"), value);
        return;
    }
    QStringList parts = VCard::components(m_card.lines().at(i).value);
    parts[0] = value;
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
    return postal >= 0 ? postal : first;
}

QString ContactItem::address(AddressKind kind) const
{
    const int i = addressLine(kind);
    if (i < 0)
        return {};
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
    if (text == address(kind))
        return;
    int i = addressLine(kind);
    if (text.trimmed().isEmpty()) {
        if (i >= 0)
            m_card.removeAt(i);
        return;
    }
    QStringList lines;
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines.append(l.trimmed());
    // "City, Region Code" on the last line, or on the one before a country line.
    static const QRegularExpression cityPattern(
        QStringLiteral("^(.+),\\s*(\\S+)(?:\\s+(\\S*\\d\\S*))?$"));
    QStringList c;
    for (int k = 0; k < 7; ++k)
        c.append(QString());
    const QStringList old = i >= 0 ? addressParts(m_card.lines().at(i).value) : c;
    // A city line that reads as before keeps its fields as they were: the
    // text cannot tell "City, Code" from "City, Region".
    const QString oldCity = cityLine(old);
    auto isCity = [&](const QString& line) {
        return (!oldCity.isEmpty() && line == oldCity) || cityPattern.match(line).hasMatch();
    };
    int cityAt = -1;
    if (lines.size() >= 2 && isCity(lines.last()))
        cityAt = int(lines.size()) - 1;
    else if (lines.size() >= 3 && isCity(lines.at(lines.size() - 2)))
        cityAt = int(lines.size()) - 2;
    if (cityAt >= 0 && lines.at(cityAt) == oldCity) {
        c[3] = old.at(3);
        c[4] = old.at(4);
        c[5] = old.at(5);
    } else if (cityAt >= 0) {
        const auto m = cityPattern.match(lines.at(cityAt));
        c[3] = m.captured(1).trimmed();
        c[4] = m.captured(2);
        c[5] = m.captured(3);
        // Regions are names; a lone word with a digit is a postal code.
        static const QRegularExpression digit(QStringLiteral("\\d"));
        if (c[5].isEmpty() && c[4].contains(digit)) {
            c[5] = c[4];
            c[4].clear();
        }
    }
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
    const char* type = kind == AddressKind::Business  ? "WORK"
                       : kind == AddressKind::Home    ? "HOME"
                       : kind == AddressKind::Mailing ? "PREF"
                                                      : nullptr;
    if (type)
        line.params.append({QStringLiteral("TYPE"), QLatin1String(type)});
    line.value = VCard::joinComponents(c);
    m_card.append(line);
}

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
        if (ok && slot == 0)
            continue; // kept, but in no box
        if (ok && slot >= 1 && slot <= 3 && boxes.at(slot - 1) < 0)
            boxes.at(slot - 1) = i;
        else
            unmarked.append(i);
    }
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
    for (qsizetype pass = 0; now != wanted && pass <= m_card.lines().size();
         ++pass, now = emailLines()) {
        for (int i = 0; i < m_card.lines().size(); ++i) {
            if (m_card.lines().at(i).name != QLatin1String("EMAIL"))
                continue;
            const auto want = std::find(wanted.begin(), wanted.end(), i);
            const auto is = std::find(now.begin(), now.end(), i);
            const int slot = want == wanted.end() ? 0 : int(want - wanted.begin()) + 1;
            if (slot != (is == now.end() ? 0 : int(is - now.begin()) + 1))
                m_card.lines()[i].setParam(slotParam, QString::number(slot));
        }
    }
}

QString ContactItem::emailAddress(int n) const
{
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
    if (i >= 0 && !value.isEmpty()) {
        if (VCard::unescape(m_card.lines().at(i).value) != value)
            m_card.setValue(i, VCard::escape(value));
        return;
    }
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
        for (int k = n - 2; k >= 0 && at < 0; --k)
            if (boxes.at(k) >= 0)
                at = boxes.at(k) + 1;
        for (int k = n; k < 3 && at < 0; ++k)
            at = boxes.at(k);
        if (at < 0) { // every box empty: after the addresses kept in none, if any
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
        for (int& k : boxes)
            if (k >= at)
                ++k;
        boxes.at(n - 1) = at;
    } else {
        return;
    }
    keepEmailLines(boxes);
}

QString ContactItem::emailAddressType(int n) const
{
    return emailAddress(n).isEmpty() ? QString() : QStringLiteral("SMTP");
}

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
    for (const VCardLine& line : lines)
        if (!line.group.isEmpty() && line.name == QLatin1String("X-ABLABEL"))
            labels.insert(line.group, VCard::unescape(line.value));
    // Marked numbers first, so that a marked Business2 is never taken for Business.
    for (int i = 0; i < lines.size(); ++i) {
        const VCardLine& line = lines.at(i);
        if (line.name != QLatin1String("TEL"))
            continue;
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
        if (line.name != QLatin1String("TEL") || !roles.at(i).isEmpty() || hasRoleMark(line))
            continue;
        const QStringList t = line.types();
        auto has = [&](const char* type) { return t.contains(QLatin1String(type)); };
        QString property;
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
    if (i >= 0) {
        m_card.removeAt(i);
        roles.removeAt(i);
    } else if (!value.isEmpty()) {
        VCardLine line;
        line.name = QStringLiteral("TEL");
        line.params.append({QStringLiteral("TYPE"), QLatin1String(role->types)});
        if (role->marked)
            line.params.append({roleParam, QLatin1String(role->role)});
        line.value = VCard::escape(value);
        m_card.append(line);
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
    for (qsizetype pass = 0; now != wanted && pass <= now.size(); ++pass, now = phoneRoles()) {
        for (int i = 0; i < now.size(); ++i) {
            if (now.at(i) == wanted.at(i))
                continue;
            const PhoneRole* role = roleByProperty(wanted.at(i));
            m_card.lines()[i].setParam(roleParam, role ? QLatin1String(role->role) : noRole);
        }
    }
}

QString ContactItem::property(const QString& name) const
{
    if (isTelephoneProperty(name))
        return telephone(name);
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
    throw OutlookError(QStringLiteral("The property \"%1\" is unknown.").arg(name));
}

void ContactItem::setProperty(const QString& name, const QString& value)
{
    if (isTelephoneProperty(name))
        return setTelephone(name, value);
    static const QRegularExpression email(QStringLiteral("^Email([123])Address(Type)?$"));
    if (const auto m = email.match(name); m.hasMatch()) {
        // Every address is an Internet one; the type cannot be set to anything else.
        if (m.captured(2).isEmpty())
            setEmailAddress(m.captured(1).toInt(), value);
        return;
    }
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
    else
        throw OutlookError(QStringLiteral("The property \"%1\" is unknown.").arg(name));
}

QByteArray ContactItem::serialize() const
{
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
