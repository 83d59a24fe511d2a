#include "platform/outlook/ContactItem.h"

#include "platform/outlook/OutlookError.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <array>

namespace outlook {

namespace {

const QString fileAsProperty = QStringLiteral("X-KESTROVA-FILE-AS");
// Marks the telephone properties that vCard types cannot say. KContacts keeps
// unknown parameters of TEL (while it drops unknown TYPE values), so the role
// survives programs built on it.
const QString roleParam = QStringLiteral("X-KESTROVA-ROLE");

struct PhoneRole
{
    const char* property;
    const char* role;  // value of the role parameter; null for the plain vCard types
    const char* types; // TYPE written for a new number
};

const std::array<PhoneRole, 17> phoneRoleTable{{
    {"AssistantTelephoneNumber", "ASSISTANT", "VOICE"},
    {"BusinessFaxNumber", nullptr, "WORK,FAX"},
    {"BusinessTelephoneNumber", nullptr, "WORK,VOICE"},
    {"Business2TelephoneNumber", "BUSINESS2", "WORK,VOICE"},
    {"CallbackTelephoneNumber", "CALLBACK", "VOICE"},
    {"CarTelephoneNumber", nullptr, "CAR"},
    {"CompanyMainTelephoneNumber", "COMPANY-MAIN", "WORK,VOICE"},
    {"HomeFaxNumber", nullptr, "HOME,FAX"},
    {"HomeTelephoneNumber", nullptr, "HOME,VOICE"},
    {"Home2TelephoneNumber", "HOME2", "HOME,VOICE"},
    {"MobileTelephoneNumber", nullptr, "CELL"},
    {"OtherFaxNumber", "OTHER-FAX", "FAX"},
    {"OtherTelephoneNumber", "OTHER", "VOICE"},
    {"PagerNumber", nullptr, "PAGER"},
    {"PrimaryTelephoneNumber", nullptr, "PREF,VOICE"},
    {"RadioTelephoneNumber", "RADIO", "VOICE"},
    {"TTYTDDTelephoneNumber", "TTYTDD", "VOICE"},
}};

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
        if (r.role && role.compare(QLatin1String(r.role), Qt::CaseInsensitive) == 0)
            return QLatin1String(r.property);
    return {};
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
    QStringList c = VCard::components(m_card.lines().at(i).value);
    while (c.size() < 7)
        c.append(QString());
    QStringList text;
    for (int part : {0, 1, 2})
        if (!c.at(part).isEmpty())
            text.append(c.at(part));
    const QString regionCode = joinNonBlank({c.at(4), c.at(5)}, QLatin1Char(' '));
    const QString cityLine = c.at(3).isEmpty() || regionCode.isEmpty()
                                 ? QString(c.at(3) + regionCode)
                                 : QString(c.at(3) + QStringLiteral(", ") + regionCode);
    if (!cityLine.isEmpty())
        text.append(cityLine);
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
    int cityAt = -1;
    if (lines.size() >= 2 && cityPattern.match(lines.last()).hasMatch())
        cityAt = int(lines.size()) - 1;
    else if (lines.size() >= 3 && cityPattern.match(lines.at(lines.size() - 2)).hasMatch())
        cityAt = int(lines.size()) - 2;
    if (cityAt >= 0) {
        const auto m = cityPattern.match(lines.at(cityAt));
        c[3] = m.captured(1).trimmed();
        c[4] = m.captured(2);
        c[5] = m.captured(3);
        if (cityAt + 1 < lines.size())
            c[6] = lines.last();
        c[2] = lines.mid(0, cityAt).join(QLatin1Char('\n'));
    } else {
        c[2] = lines.join(QLatin1Char('\n'));
    }
    if (i >= 0) {
        // Keep what the text cannot show (post office box, extended address).
        const QStringList old = VCard::components(m_card.lines().at(i).value);
        c[0] = old.value(0);
        c[1] = old.value(1);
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

QString ContactItem::emailAddress(int n) const
{
    int seen = 0;
    for (const VCardLine& line : m_card.lines())
        if (line.name == QLatin1String("EMAIL") && ++seen == n)
            return VCard::unescape(line.value);
    return {};
}

void ContactItem::setEmailAddress(int n, const QString& value)
{
    if (n < 1 || n > 3)
        throw OutlookError(QStringLiteral("There is no e-mail address %1.").arg(n));
    int seen = 0, last = -1;
    for (int i = 0; i < m_card.lines().size(); ++i) {
        if (m_card.lines().at(i).name != QLatin1String("EMAIL"))
            continue;
        last = i;
        if (++seen == n) {
            if (value.isEmpty())
                m_card.removeAt(i);
            else if (VCard::unescape(m_card.lines().at(i).value) != value)
                m_card.setValue(i, VCard::escape(value));
            return;
        }
    }
    if (value.isEmpty())
        return;
    VCardLine line;
    line.name = QStringLiteral("EMAIL");
    line.params.append({QStringLiteral("TYPE"), QStringLiteral("INTERNET")});
    line.value = VCard::escape(value);
    if (last >= 0)
        m_card.lines().insert(last + 1, line);
    else
        m_card.append(line);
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
        QString property = propertyByRole(line.param(roleParam));
        if (property.isEmpty() && !line.group.isEmpty()) {
            const auto label = labels.constFind(line.group);
            if (label != labels.constEnd())
                property = propertyByLabel(*label);
        }
        assign(i, property);
    }
    for (int i = 0; i < lines.size(); ++i) {
        const VCardLine& line = lines.at(i);
        if (line.name != QLatin1String("TEL") || !roles.at(i).isEmpty() ||
            !propertyByRole(line.param(roleParam)).isEmpty())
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
    const int i = int(phoneRoles().indexOf(property));
    if (i >= 0) {
        const VCardLine& line = m_card.lines().at(i);
        if (value.isEmpty())
            m_card.removeAt(i);
        else if (phoneValue(line) != value)
            m_card.setValue(
                i,
                (VCard::unescape(line.value).startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)
                     ? QStringLiteral("tel:")
                     : QString()) +
                    VCard::escape(value));
        return;
    }
    if (value.isEmpty())
        return;
    VCardLine line;
    line.name = QStringLiteral("TEL");
    line.params.append({QStringLiteral("TYPE"), QLatin1String(role->types)});
    if (role->role)
        line.params.append({roleParam, QLatin1String(role->role)});
    line.value = VCard::escape(value);
    m_card.append(line);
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
