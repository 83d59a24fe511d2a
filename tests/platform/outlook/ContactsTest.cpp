/*
 * Tests how contact items read vCard 2.1, 3.0 and 4.0 files, map their lines onto named properties
 * (telephone roles, e-mail boxes, addresses, file-as, body), and write changes back. Most slots
 * copy a fixture into a fresh StoreFixture, open a PimStore on its root, take the single contact,
 * and either compare properties or edit, save, reopen and compare. Byte-level helpers split files
 * into physical lines so tests can prove that lines nobody changed survive a save in their
 * original order. Several tests also parse and re-emit the file with KContacts, which checks that
 * other programs read the written fields and that a rewrite by them keeps each value in its role.
 */
#include "StoreFixture.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/OutlookError.h"
#include "support/TestMain.h"

#include <KContacts/VCardConverter>
#include <algorithm>

namespace {

// Returns null unless the contacts folder holds exactly one item, so callers can QVERIFY the
// result instead of indexing a wrong count; items are numbered from 1, and the cast also yields
// null when that item is not a ContactItem.
std::shared_ptr<outlook::ContactItem> onlyContact(outlook::PimStore& pim)
{
    const outlook::Items items = StoreFixture::contacts(pim)->items();
    if (items.count() != 1)
        return nullptr;
    return std::dynamic_pointer_cast<outlook::ContactItem>(items.item(1));
}

std::shared_ptr<outlook::ContactItem> parse(const QByteArray& body,
                                            const QByteArray& version = "3.0")
{
    return outlook::ContactItem::fromData(nullptr, "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" +
                                                       body + "END:VCARD\r\n");
}

// The physical line of data that starts with prefix; empty when none does.
QByteArray lineStarting(const QByteArray& data, const QByteArray& prefix)
{
    // Splits on LF and drops one trailing CR, so CRLF and LF files compare alike; only the first
    // matching line is returned, e.g. prefix "ORG" finds "ORG:Smith, Jones & Co".
    for (const QByteArray& line : data.split('\n'))
        if (line.startsWith(prefix))
            return line.endsWith('\r') ? line.chopped(1) : line;
    return {};
}

// A file ending in CRLF yields a final empty element here; every caller skips or tolerates empty
// lines.
QList<QByteArray> physicalLines(const QByteArray& data)
{
    QList<QByteArray> lines = data.split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

// The first physical line of before that after lacks (byte for byte, in
// order), skipping the lines called by a name in changed with their folded
// and soft-broken continuations; empty when every other line is there.
QByteArray firstLostLine(const QByteArray& before, const QByteArray& after,
                         const QList<QByteArray>& changed)
{
    // Matching searches forward from the last hit, so a line that survives but moves ahead of an
    // earlier one still counts as lost.
    const QList<QByteArray> afterLines = physicalLines(after);
    qsizetype at = 0;
    bool skipping = false, softBreak = false;
    for (const QByteArray& line : physicalLines(before)) {
        // A line is a continuation if the previous one ended in a quoted-printable soft break or
        // if it starts with a space or tab, which is vCard folding.
        const bool continuation = softBreak || line.startsWith(' ') || line.startsWith('\t');
        // The soft-break flag is set for the next line: a trailing '=' only counts inside a
        // continuation or on a line whose text mentions QUOTED-P, so a plain value ending in '='
        // does not swallow its successor.
        softBreak = line.endsWith('=') && (continuation || line.toUpper().contains("QUOTED-P"));
        // Only a logical line's first physical line sets skipping, so its folded or soft-broken
        // tail inherits the decision of the line it belongs to.
        if (!continuation) {
            // The name is the text before the first ':' and then before the first ';',
            // upper-cased; the group prefix is dropped, e.g. "item1.TEL;TYPE=CELL:1" gives
            // "ITEM1.TEL" and then "TEL".
            const QByteArray name = line.left(line.indexOf(':')).split(';').first().toUpper();
            skipping = changed.contains(name.mid(name.lastIndexOf('.') + 1));
        }
        // Blank lines are skipped because physicalLines yields one after the final CRLF and the
        // saved file may differ there.
        if (skipping || line.isEmpty())
            continue;
        const qsizetype found = afterLines.indexOf(line, at);
        if (found < 0)
            return line;
        at = found + 1;
    }
    return {};
}

const QStringList& shownProperties()
{
    // Built once on first use: every telephone role plus the e-mail, name, company, address and
    // body properties that the edit test snapshots before and after a change.
    static const QStringList names = [] {
        QStringList list = outlook::ContactItem::telephoneProperties();
        for (const char* n : {"Email1Address", "Email2Address", "Email3Address", "FileAs",
                              "FullName", "CompanyName", "JobTitle", "WebPage", "BusinessAddress",
                              "HomeAddress", "OtherAddress", "MailingAddress", "Body"})
            list.append(QLatin1String(n));
        return list;
    }();
    return names;
}

// Writes the file back as a KContacts-based program does after reading it.
void rewriteWithKContacts(const QString& path)
{
    KContacts::VCardConverter converter;
    // Parses the whole file into one Addressee and writes it back as 3.0, dropping anything
    // KContacts does not keep; a failed open returns from this helper only, with the failure
    // recorded.
    const QByteArray rewritten = converter.createVCard(
        converter.parseVCard(StoreFixture::read(path)), KContacts::VCardConverter::v3_0);
    QFile f(path);
    // WriteOnly truncates, so the file holds exactly the rewritten card afterwards.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(rewritten);
}

QHash<QString, QString> telephones(const outlook::ContactItem& contact)
{
    QHash<QString, QString> numbers;
    // Every role gets a key, empty when unset, so comparing whole hashes catches a number that
    // moved into another role as well as one that vanished.
    for (const QString& name : outlook::ContactItem::telephoneProperties())
        numbers.insert(name, contact.telephone(name));
    return numbers;
}

QStringList boxesOf(const outlook::ContactItem& contact)
{
    // Boxes are numbered from 1; the list keeps empty strings so a gap in box 2 stays visible.
    return {contact.emailAddress(1), contact.emailAddress(2), contact.emailAddress(3)};
}

} // namespace

// Data-driven tests: each *_data slot declares columns and rows, and the slot of the same name
// fetches one row per run.
class ContactsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsFixture_data()
    {
        // An empty expected string means the property must read back as empty, e.g. no second
        // e-mail or no business address in that fixture.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("expected");
        const QString v21 = QStringLiteral("contact-v21.vcf");
        QTest::newRow("2.1 QP UTF-8 FN") << v21 << "FullName" << QStringLiteral("Jürgen Müller");
        QTest::newRow("2.1 QP Latin-1 N") << v21 << "FileAs" << QStringLiteral("Müller, Jürgen");
        QTest::newRow("2.1 company") << v21 << "CompanyName"
                                     << "Acme GmbH";
        QTest::newRow("2.1 bare types") << v21 << "BusinessTelephoneNumber"
                                        << "+49 30 1234";
        QTest::newRow("2.1 home") << v21 << "HomeTelephoneNumber"
                                  << "+49 30 5678";
        QTest::newRow("2.1 cell") << v21 << "MobileTelephoneNumber"
                                  << "+49 170 1111";
        QTest::newRow("2.1 work fax") << v21 << "BusinessFaxNumber"
                                      << "+49 30 1299";
        QTest::newRow("2.1 second work") << v21 << "Business2TelephoneNumber"
                                         << "+49 30 9999";
        QTest::newRow("2.1 second home") << v21 << "Home2TelephoneNumber"
                                         << "+49 30 8888";
        QTest::newRow("2.1 plain voice is other") << v21 << "OtherTelephoneNumber"
                                                  << "+49 30 7777";
        QTest::newRow("2.1 QP soft break") << v21 << "Body"
                                           << "Line one\nLine two";
        QTest::newRow("2.1 address") << v21 << "BusinessAddress"
                                     << QStringLiteral("Hauptstraße 1\nBerlin, BE 10115\nGermany");
        QTest::newRow("2.1 email") << v21 << "Email1Address"
                                   << "juergen@example.de";
        QTest::newRow("2.1 email type") << v21 << "Email1AddressType"
                                        << "SMTP";
        QTest::newRow("2.1 no second email") << v21 << "Email2AddressType"
                                             << "";
        const QString v30 = QStringLiteral("contact-v30-grouped.vcf");
        // In the grouped 3.0 fixture a group label decides the role even when a pref parameter
        // would otherwise make the number primary, which the row for PrimaryTelephoneNumber checks
        // from the other side.
        QTest::newRow("grouped label wins over pref") << v30 << "AssistantTelephoneNumber"
                                                      << "+1 555 0100";
        QTest::newRow("grouped label, no type") << v30 << "RadioTelephoneNumber"
                                                << "+1 555 0101";
        QTest::newRow("labelled pref is not primary") << v30 << "PrimaryTelephoneNumber"
                                                      << "";
        QTest::newRow("3.0 repeated type params") << v30 << "BusinessTelephoneNumber"
                                                  << "+1 555 0102";
        QTest::newRow("3.0 cell voice") << v30 << "MobileTelephoneNumber"
                                        << "+1 555 0103";
        QTest::newRow("grouped address") << v30 << "HomeAddress"
                                         << "1 Infinite Loop\nCupertino, CA 95014\nUSA";
        QTest::newRow("pref address is mailing") << v30 << "MailingAddress"
                                                 << "1 Infinite Loop\nCupertino, CA 95014\nUSA";
        QTest::newRow("no business address") << v30 << "BusinessAddress"
                                             << "";
        QTest::newRow("derived FileAs with middle") << v30 << "FileAs"
                                                    << "Appleseed, Jane Q.";
        QTest::newRow("folded escaped note")
            << v30 << "Body"
            << "A long note that is folded by its writer because it is "
               "longer than seventy-five octets, with an escaped comma.";
        QTest::newRow("title") << v30 << "JobTitle"
                               << "Manager";
        const QString v40 = QStringLiteral("contact-v40.vcf");
        QTest::newRow("4.0 tel uri work pref") << v40 << "BusinessTelephoneNumber"
                                               << "+1-555-555-0110";
        QTest::newRow("4.0 tel uri home") << v40 << "HomeTelephoneNumber"
                                          << "+1-555-555-0111";
        QTest::newRow("4.0 textphone") << v40 << "TTYTDDTelephoneNumber"
                                       << "+1-555-555-0112";
        QTest::newRow("4.0 no primary") << v40 << "PrimaryTelephoneNumber"
                                        << "";
        // 2.1 without a charset: Windows-1252 unless the bytes are valid UTF-8.
        const QString legacy = QStringLiteral("contact-v21-legacy.vcf");
        QTest::newRow("2.1 raw Windows-1252")
            << legacy << "FullName" << QStringLiteral("Jürgen Müller");
        QTest::newRow("2.1 QP Windows-1252")
            << legacy << "FileAs" << QStringLiteral("Müller, Jürgen");
        QTest::newRow("2.1 euro sign is not Latin-1")
            << legacy << "Body" << QStringLiteral("Preis 5 €, Lieferung frei");
        QTest::newRow("2.1 valid UTF-8 stays UTF-8")
            << legacy << "JobTitle" << QStringLiteral("Geschäftsführer");
        QTest::newRow("2.1 structured Windows-1252")
            << legacy << "BusinessAddress" << QStringLiteral("Straße 1\nKöln, 50667\nDeutschland");
        QTest::newRow("QP soft break before a blank") << legacy << "CompanyName"
                                                      << "Alpha Beta Corp";
        const QString bom = QStringLiteral("contact-bom.vcf");
        // A file starting with a byte-order mark must still yield its first properties.
        QTest::newRow("byte-order mark") << bom << "FullName" << QStringLiteral("Ingrid Nyård");
        QTest::newRow("byte-order mark, e-mail") << bom << "Email1Address"
                                                 << "ingrid@example.no";
    }
    void readsFixture()
    {
        QFETCH(QString, file);
        QFETCH(QString, property);
        QFETCH(QString, expected);
        // Each row gets its own fixture, so rows never see each other's files.
        StoreFixture fx;
        fx.copyFixture(file);
        outlook::PimStore pim(fx.root);
        const auto contact = onlyContact(pim);
        QVERIFY(contact);
        // property() takes the property name as a string, the same path setProperty and
        // shownProperties use.
        QCOMPARE(contact->property(property), expected);
    }

    // Saving changes only the lines of the properties that changed; everything
    // else, including groups, unknown parameters and folding, stays as it was.
    void untouchedLinesSurviveSave_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("2.1") << "contact-v21.vcf";
        QTest::newRow("3.0 grouped") << "contact-v30-grouped.vcf";
        QTest::newRow("4.0") << "contact-v40.vcf";
    }
    // Changes the full name, the mobile number and the callback number, then checks byte for byte
    // that every other original line is still in the file in order.
    void untouchedLinesSurviveSave()
    {
        QFETCH(QString, file);
        StoreFixture fx;
        // The copy gets a given file name so the test can later show that saving neither renames
        // the file nor adds a second one.
        const QString path = fx.copyFixture(file, QStringLiteral("Keep This Name.vcf"));
        const QByteArray before = StoreFixture::read(path);
        {
            outlook::PimStore pim(fx.root);
            const auto contact = onlyContact(pim);
            QVERIFY(contact);
            contact->setFullName(QStringLiteral("Zoë Changed"));
            contact->setTelephone(QStringLiteral("MobileTelephoneNumber"),
                                  QStringLiteral("+1 999 0000"));
            // The callback role is set here alongside the mobile role; the line filter below skips
            // only name and CELL lines from the original.
            contact->setTelephone(QStringLiteral("CallbackTelephoneNumber"),
                                  QStringLiteral("+1 999 0001"));
            contact->save();
        }
        const QByteArray after = StoreFixture::read(path);
        const QList<QByteArray> afterLines = physicalLines(after);
        qsizetype at = 0;
        for (const QByteArray& line : physicalLines(before)) {
            const QByteArray upper = line.toUpper();
            // Skips the lines the edits may rewrite: FN, the N line (its parts follow the new full
            // name), any line mentioning CELL (the mobile number), and blank lines.
            if (upper.startsWith("FN") || upper.startsWith("N:") || upper.startsWith("N;") ||
                upper.contains("CELL") || line.isEmpty())
                continue;
            // Searching from the previous hit requires the surviving lines to keep their order,
            // not just exist.
            const qsizetype found = afterLines.indexOf(line, at);
            QVERIFY2(found >= 0, line.constData());
            at = found + 1;
        }
        QCOMPARE(QDir(fx.contactsPath()).entryList(QDir::Files), QStringList{"Keep This Name.vcf"});

        outlook::PimStore again(fx.root);
        const auto contact = onlyContact(again);
        QVERIFY(contact);
        QCOMPARE(contact->fullName(), QStringLiteral("Zoë Changed"));
        // File-as follows the new name as family, then given: "Zoë Changed" gives family "Changed"
        // and given "Zoë", so "Changed, Zoë".
        QCOMPARE(contact->fileAs(), QStringLiteral("Changed, Zoë"));
        QCOMPARE(contact->telephone(QStringLiteral("MobileTelephoneNumber")), "+1 999 0000");
        QCOMPARE(contact->telephone(QStringLiteral("CallbackTelephoneNumber")), "+1 999 0001");
    }

    // Editing one box of a card another program wrote changes that line only:
    // the rest stays byte for byte and reads back as before, and the parts of
    // the changed line that the box does not show keep their text.
    void editingOneBoxKeepsTheRest_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line");       // the name of the line that changes
        QTest::addColumn<QStringList>("written");   // its parts as written
        QTest::addColumn<QStringList>("alsoShown"); // other properties that show that line
        // Each row sets one property on the legacy 2.1 fixture; written lists the fields of the
        // changed line after the save, so untouched fields such as a department or postal code
        // must keep their text.
        QTest::newRow("company keeps the department")
            << "CompanyName"
            << "Alpha Beta GmbH" << QByteArray("ORG")
            << QStringList{"Alpha Beta GmbH", QStringLiteral("Einkäufer")} << QStringList();
        // The only address is the mailing address too.
        QTest::newRow("street keeps city and postal code")
            << "BusinessAddress" << QStringLiteral("Ring 2\nKöln, 50667\nDeutschland")
            << QByteArray("ADR")
            << QStringList{"", "", "Ring 2", QStringLiteral("Köln"), "", "50667", "Deutschland"}
            << QStringList{"MailingAddress"};
        QTest::newRow("job title")
            << "JobTitle"
            << "Prokurist" << QByteArray("TITLE") << QStringList{"Prokurist"} << QStringList();
    }
    // Snapshots every shown property, changes one, saves, then checks that only the named line
    // differs, that all other properties read as before, and what the changed line holds.
    void editingOneBoxKeepsTheRest()
    {
        QFETCH(QString, property);
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        QFETCH(QStringList, written);
        QFETCH(QStringList, alsoShown);
        StoreFixture fx;
        const QString path = fx.copyFixture(QStringLiteral("contact-v21-legacy.vcf"));
        const QByteArray before = StoreFixture::read(path);
        QHash<QString, QString> expected;
        {
            outlook::PimStore pim(fx.root);
            const auto contact = onlyContact(pim);
            QVERIFY(contact);
            // The snapshot is taken before the change, so expected holds the values as read from
            // the other program's card.
            for (const QString& name : shownProperties())
                expected.insert(name, contact->property(name));
            contact->setProperty(property, value);
            contact->save();
        }
        // The edited property and any that show the same line now expect the new value, e.g. the
        // street row sets both BusinessAddress and MailingAddress to "Ring 2\nKöln,
        // 50667\nDeutschland".
        for (const QString& name : alsoShown + QStringList{property})
            expected.insert(name, value);
        const QByteArray after = StoreFixture::read(path);
        // Only lines of the changed name and their continuations may be missing; any other lost
        // line is returned and fails the compare.
        QCOMPARE(firstLostLine(before, after, {line}), QByteArray());

        outlook::PimStore pim(fx.root);
        const auto contact = onlyContact(pim);
        QVERIFY(contact);
        for (const QString& name : shownProperties())
            QCOMPARE(contact->property(name), expected.value(name));
        // The first line with that name is the changed one; an ADR value splits into the seven
        // standard fields, so the street row expects two empty leading fields, the street, city,
        // an empty region, postal code and country.
        const int at = contact->vcard().indexOf(QString::fromLatin1(line));
        QVERIFY(at >= 0);
        QCOMPARE(outlook::VCard::components(contact->vcard().lines().at(at).value), written);
    }

    // A changed line is written by the rules of the card's version: 2.1
    // escapes only a semicolon inside a field (its readers show any other
    // backslash), the later versions escape commas, semicolons and breaks.
    void changedLineFollowsItsVersion_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written");
        const QString company = QStringLiteral("Smith, Jones & Co");
        // Rows pair a version and value with the exact line expected; 2.1 leaves commas bare but
        // escapes a semicolon inside a field, while 3.0 and 4.0 escape both.
        QTest::newRow("2.1 comma")
            << QByteArray("2.1") << "CompanyName" << company << QByteArray("ORG:Smith, Jones & Co");
        QTest::newRow("3.0 comma") << QByteArray("3.0") << "CompanyName" << company
                                   << QByteArray("ORG:Smith\\, Jones & Co");
        QTest::newRow("4.0 comma") << QByteArray("4.0") << "CompanyName" << company
                                   << QByteArray("ORG:Smith\\, Jones & Co");
        QTest::newRow("2.1 semicolon inside a field") << QByteArray("2.1") << "CompanyName"
                                                      << "R;D Ltd" << QByteArray("ORG:R\\;D Ltd");
        const QString address = QStringLiteral("Unit 4, Hof 2\nBonn, 53111\nGermany");
        QTest::newRow("2.1 address")
            << QByteArray("2.1") << "BusinessAddress" << address
            << QByteArray("ADR;TYPE=WORK:;;Unit 4, Hof 2;Bonn;;53111;Germany");
        QTest::newRow("3.0 address")
            << QByteArray("3.0") << "BusinessAddress" << address
            << QByteArray("ADR;TYPE=WORK:;;Unit 4\\, Hof 2;Bonn;;53111;Germany");
        // In C++ this note holds a comma, a semicolon, one backslash and a line break; 2.1 keeps
        // the first three bare and sends the break as quoted-printable =0D=0A, while 3.0 escapes
        // all four.
        const QString note = QStringLiteral("a, b; c\\d\ne");
        QTest::newRow("2.1 note") << QByteArray("2.1") << "Body" << note
                                  << QByteArray("NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:"
                                                "a, b; c\\d=0D=0Ae");
        QTest::newRow("3.0 note") << QByteArray("3.0") << "Body" << note
                                  << QByteArray("NOTE:a\\, b\\; c\\\\d\\ne");
    }
    void changedLineFollowsItsVersion()
    {
        QFETCH(QByteArray, version);
        QFETCH(QString, property);
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        // Starts from a one-line card of the row's version so the changed line is the only one of
        // its name.
        const auto contact = parse("FN:x\r\n", version);
        QVERIFY(contact);
        contact->setProperty(property, value);
        const QByteArray data = contact->vcard().serialize();
        // The first three bytes of the expected line pick it out, e.g. "ORG", "ADR" or "NOT" for
        // NOTE, so the whole written line is compared.
        QCOMPARE(lineStarting(data, written.left(3)), written);
        // Reading the written card back must give the exact value set, proving the escaping is
        // undone by our own reader.
        const auto reread = outlook::ContactItem::fromData(nullptr, data);
        QVERIFY(reread);
        QCOMPARE(reread->property(property), value);
    }

    // Other programs find each part of a written address in its own field.
    void addressFieldsReadByOthers_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields"); // street, city, region, postal code, country
        // The same two addresses are tried in 2.1 and 3.0; addRow formats the version into each
        // row name.
        for (const QByteArray& version : {QByteArray("2.1"), QByteArray("3.0")}) {
            QTest::addRow("%s region and code", version.constData())
                << version << "1 Main St, Suite 5\nSpringfield, IL 62701\nUSA"
                << QStringList{"1 Main St, Suite 5", "Springfield", "IL", "62701", "USA"};
            QTest::addRow("%s code without region", version.constData())
                << version << QStringLiteral("Straße 1\nKöln, 50667\nDeutschland")
                << QStringList{QStringLiteral("Straße 1"), QStringLiteral("Köln"), "", "50667",
                               "Deutschland"};
        }
    }
    // Sets the business address from free text and checks that KContacts finds each part in its
    // own field of the work address.
    void addressFieldsReadByOthers()
    {
        QFETCH(QByteArray, version);
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        const auto contact = parse("FN:x\r\n", version);
        QVERIFY(contact);
        contact->setBusinessAddress(text);
        // The text splits by line: the first is the street, the second is "city, region code" and
        // the last the country, e.g. "Springfield, IL 62701" gives city "Springfield", region "IL"
        // and code "62701", while "Köln, 50667" leaves the region empty.
        const KContacts::Addressee read =
            KContacts::VCardConverter().parseVCard(contact->vcard().serialize());
        const KContacts::Address a = read.address(KContacts::Address::Work);
        QCOMPARE((QStringList{a.street(), a.locality(), a.region(), a.postalCode(), a.country()}),
                 fields);
        // The contact still reads the address back as the text it was given, whatever field split
        // was written.
        QCOMPARE(contact->businessAddress(), text);
    }

    // vCard 2.1 cannot escape a line break, so a changed note goes out in quoted-printable.
    void bodyWithLineBreaks_data() { untouchedLinesSurviveSave_data(); }
    // The body mixes a non-ASCII letter, a comma, a semicolon, a line break and a trailing
    // backslash, which every version must round-trip.
    void bodyWithLineBreaks()
    {
        QFETCH(QString, file);
        StoreFixture fx;
        const QString path = fx.copyFixture(file);
        const QString body = QStringLiteral("Erste Zeile, ü\nSecond; line\\");
        {
            outlook::PimStore pim(fx.root);
            const auto contact = onlyContact(pim);
            QVERIFY(contact);
            contact->setBody(body);
            contact->save();
        }
        // Only 2.1 files must carry the break as =0D=0A; the other fixtures are checked by reading
        // back alone.
        if (file.contains(QLatin1String("v21")))
            QVERIFY(StoreFixture::read(path).contains("=0D=0A"));
        outlook::PimStore pim(fx.root);
        const auto contact = onlyContact(pim);
        QVERIFY(contact);
        QCOMPARE(contact->body(), body);
    }

    void telephoneRole_data()
    {
        QTest::addColumn<QString>("property");
        // One row per telephone role, named after the role.
        for (const QString& name : outlook::ContactItem::telephoneProperties())
            QTest::newRow(qPrintable(name)) << name;
    }
    // Each role comes back as itself from our own file and from the file as a
    // KContacts-based program rewrites it; no other role picks the number up.
    void telephoneRole()
    {
        QFETCH(QString, property);
        StoreFixture fx;
        QString path;
        {
            outlook::PimStore pim(fx.root);
            // A new contact gets one number in one role; its path is taken after save so the later
            // passes can rewrite the same file.
            const auto contact = StoreFixture::contacts(pim)->createContact();
            contact->setFullName(QStringLiteral("Phone Owner"));
            contact->setProperty(property, QStringLiteral("+1 555 0199"));
            contact->save();
            path = contact->filePath();
        }
        // Pass 0 reads our own file and pass 1 reads it as KContacts rewrote it at the end of pass
        // 0; the rewrite made at the end of pass 1 is not read.
        for (int pass = 0; pass < 2; ++pass) {
            outlook::PimStore pim(fx.root);
            const auto contact = onlyContact(pim);
            QVERIFY(contact);
            // Every other role must read empty, so a number copied into a second role fails as
            // surely as a lost one.
            for (const QString& other : outlook::ContactItem::telephoneProperties())
                QCOMPARE(contact->property(other),
                         other == property ? QStringLiteral("+1 555 0199") : QString());
            KContacts::VCardConverter converter;
            const QByteArray rewritten = converter.createVCard(
                converter.parseVCard(StoreFixture::read(path)), KContacts::VCardConverter::v3_0);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(rewritten);
        }
    }

    // Each of the seventeen keeps its own number when any other is cleared.
    void allSeventeenOnOneContact_data() { telephoneRole_data(); }
    void allSeventeenOnOneContact()
    {
        QFETCH(QString, property);
        StoreFixture fx;
        const QStringList names = outlook::ContactItem::telephoneProperties();
        QHash<QString, QString> expected;
        QString path;
        {
            outlook::PimStore pim(fx.root);
            const auto contact = StoreFixture::contacts(pim)->createContact();
            // Each role gets a distinct number from its index, padded to two digits: index 3 gives
            // "+1 555 0103", so any number that moves shows up as a mismatch.
            for (int i = 0; i < names.size(); ++i) {
                expected.insert(names.at(i),
                                QStringLiteral("+1 555 01%1").arg(i, 2, 10, QLatin1Char('0')));
                contact->setTelephone(names.at(i), expected.value(names.at(i)));
            }
            contact->save();
            path = contact->filePath();
        }
        {
            outlook::PimStore pim(fx.root);
            const auto contact = onlyContact(pim);
            QVERIFY(contact);
            QCOMPARE(telephones(*contact), expected);
            // Clearing uses an empty string; the expected entry is emptied, not removed, because
            // telephones() keeps a key for every role.
            contact->setTelephone(property, QString());
            expected[property].clear();
            // Checked before saving too, so the in-memory state and the saved file are tested
            // separately.
            QCOMPARE(telephones(*contact), expected);
            contact->save();
        }
        // Same two passes as telephoneRole: our file, then the KContacts rewrite of it.
        for (int pass = 0; pass < 2; ++pass) {
            outlook::PimStore pim(fx.root);
            const auto contact = onlyContact(pim);
            QVERIFY(contact);
            QCOMPARE(telephones(*contact), expected);
            rewriteWithKContacts(path);
        }
    }

    // Clearing a number on a card another program wrote, with two numbers of
    // several types, moves no other number into the emptied box.
    void clearingANumberMovesNoOther_data()
    {
        QTest::addColumn<QString>("property");
        // Only roles that the many-numbers fixture fills; the slot verifies each one is non-empty
        // before clearing it.
        for (const char* name :
             {"BusinessTelephoneNumber", "Business2TelephoneNumber", "HomeTelephoneNumber",
              "Home2TelephoneNumber", "MobileTelephoneNumber", "BusinessFaxNumber",
              "OtherFaxNumber", "PagerNumber", "OtherTelephoneNumber"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void clearingANumberMovesNoOther()
    {
        QFETCH(QString, property);
        StoreFixture fx;
        const QString path = fx.copyFixture(QStringLiteral("contact-v30-many.vcf"));
        const QByteArray before = StoreFixture::read(path);
        QHash<QString, QString> expected;
        {
            outlook::PimStore pim(fx.root);
            const auto contact = onlyContact(pim);
            QVERIFY(contact);
            // The starting numbers are whatever the fixture yields, so the test depends only on
            // the emptied role changing.
            expected = telephones(*contact);
            QVERIFY(!expected.value(property).isEmpty());
            contact->setTelephone(property, QString());
            expected[property].clear();
            QCOMPARE(telephones(*contact), expected);
            contact->save();
        }
        // The cleared number goes, and at most one other is marked to keep its role.
        const QList<QByteArray> afterLines = physicalLines(StoreFixture::read(path));
        // Lines of the original that appear nowhere in the new file, in any order; a rewritten TEL
        // line counts as lost.
        QList<QByteArray> lost;
        for (const QByteArray& line : physicalLines(before))
            if (!afterLines.contains(line))
                lost.append(line);
        // At most two lost lines, all starting with TEL; on failure the message lists them,
        // separated by " | ".
        QVERIFY2(lost.size() <= 2 &&
                     std::all_of(lost.cbegin(), lost.cend(),
                                 [](const QByteArray& l) { return l.startsWith("TEL"); }),
                 lost.join(" | ").constData());
        // Reads the saved file, then the KContacts rewrite of it, expecting the same numbers both
        // times.
        for (int pass = 0; pass < 2; ++pass) {
            outlook::PimStore pim(fx.root);
            const auto contact = onlyContact(pim);
            QVERIFY(contact);
            QCOMPARE(telephones(*contact), expected);
            rewriteWithKContacts(path);
        }
    }

    // E-mail 1 to 3 are boxes: an address stays in the box it was typed
    // into, whatever happens to the others.
    void emailBoxes_data()
    {
        QTest::addColumn<QByteArray>("lines");    // the addresses as another program wrote them
        QTest::addColumn<QStringList>("changes"); // "n=address", in order
        QTest::addColumn<QStringList>("boxes");   // E-mail 1 to 3 afterwards
        // Cards as another program writes them: one address, or three in order, each with only the
        // INTERNET type.
        const QByteArray one = "EMAIL;TYPE=INTERNET:a@example.com\r\n";
        const QByteArray three = one + "EMAIL;TYPE=INTERNET:b@example.com\r\n"
                                       "EMAIL;TYPE=INTERNET:c@example.com\r\n";
        QTest::newRow("third on a card with one")
            << one << QStringList{"3=c@example.com"}
            << QStringList{"a@example.com", "", "c@example.com"};
        QTest::newRow("third, then second")
            << one << QStringList{"3=c@example.com", "2=b@example.com"}
            << QStringList{"a@example.com", "b@example.com", "c@example.com"};
        QTest::newRow("clearing the second keeps the third")
            << three << QStringList{"2="} << QStringList{"a@example.com", "", "c@example.com"};
        QTest::newRow("clearing the first")
            << three << QStringList{"1="} << QStringList{"", "b@example.com", "c@example.com"};
        QTest::newRow("cleared box filled again")
            << three << QStringList{"2=", "2=x@example.com"}
            << QStringList{"a@example.com", "x@example.com", "c@example.com"};
        QTest::newRow("changed after a clear") << three << QStringList{"2=", "3=z@example.com"}
                                               << QStringList{"a@example.com", "", "z@example.com"};
        // As the new-contact window fills a contact: all three boxes in turn.
        QTest::newRow("new contact with the third only")
            << QByteArray() << QStringList{"1=", "2=", "3=c@example.com"}
            << QStringList{"", "", "c@example.com"};
        // A fourth address on the card must not move into box 2 when box 2 is cleared.
        QTest::newRow("a fourth address fills no cleared box")
            << three + "EMAIL;TYPE=INTERNET:d@example.com\r\n"
            << QStringList{"2="} << QStringList{"a@example.com", "", "c@example.com"};
    }
    void emailBoxes()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QStringList, changes);
        QFETCH(QStringList, boxes);
        // No version argument, so these cards are 3.0.
        const auto contact = parse("FN:x\r\n" + lines);
        QVERIFY(contact);
        for (const QString& change : changes)
            contact->setEmailAddress(change.left(1).toInt(), change.mid(2));
        QCOMPARE(boxesOf(*contact), boxes);
        const QByteArray written = contact->vcard().serialize();
        // The written card must read back into the same boxes, so gaps must survive serializing.
        const auto reread = outlook::ContactItem::fromData(nullptr, written);
        QVERIFY(reread);
        QCOMPARE(boxesOf(*reread), boxes);

        // Other programs get the addresses in box order, and keep the boxes.
        QStringList filled = boxes;
        filled.removeAll(QString());
        KContacts::VCardConverter converter;
        const KContacts::Addressee other = converter.parseVCard(written);
        QCOMPARE(other.emails().mid(0, filled.size()), filled);
        // After KContacts rewrites the card as 3.0, our reader must still place each address in
        // its original box.
        const auto rewritten = outlook::ContactItem::fromData(
            nullptr, converter.createVCard(other, KContacts::VCardConverter::v3_0));
        QVERIFY(rewritten);
        QCOMPARE(boxesOf(*rewritten), boxes);
    }

    void fileAs_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("expected");
        // File-as is derived in order: a stored value, then the N line as "family, given middle"
        // without prefix or suffix, then FN, then the first ORG field, then the first e-mail, else
        // empty.
        QTest::newRow("family, given middle")
            << QByteArray("N:Smith;John;Paul;Dr.;Jr.\r\nFN:x\r\n") << "Smith, John Paul";
        QTest::newRow("family only") << QByteArray("N:Smith;;;;\r\nFN:x\r\n") << "Smith";
        QTest::newRow("given only") << QByteArray("N:;John;;;\r\nFN:x\r\n") << "John";
        // A middle name alone does not make a file-as from N, so FN is used.
        QTest::newRow("middle without given or family")
            << QByteArray("N:;;Paul;;\r\nFN:Paul Person\r\n") << "Paul Person";
        QTest::newRow("empty N falls to FN")
            << QByteArray("N:;;;;\r\nFN:Jo Bloggs\r\n") << "Jo Bloggs";
        QTest::newRow("organisation")
            << QByteArray("ORG:Acme Inc.;Sales\r\nEMAIL:a@b.c\r\n") << "Acme Inc.";
        QTest::newRow("e-mail last") << QByteArray("EMAIL:a@b.c\r\nEMAIL:d@e.f\r\n") << "a@b.c";
        // The stored value has an escaped comma and wins over the N line; it reads back unescaped
        // as "Acme, Smith".
        QTest::newRow("stored wins")
            << QByteArray("X-KESTROVA-FILE-AS:Acme\\, Smith\r\nN:Smith;John;;;\r\n")
            << "Acme, Smith";
        QTest::newRow("nothing") << QByteArray("NOTE:hello\r\n") << "";
    }
    void fileAs()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, expected);
        const auto contact = parse(lines);
        QVERIFY(contact);
        QCOMPARE(contact->fileAs(), expected);
    }

    // A file-as equal to the derived one is not stored; a different one is, and setting the
    // derived value again removes the stored line.
    void setFileAsStoresOnlyWhatDiffersFromDerived()
    {
        // N "Smith;John" derives "Smith, John", the value set first and last below.
        const auto contact = parse("N:Smith;John;;;\r\n");
        contact->setFileAs(QStringLiteral("Smith, John"));
        QCOMPARE(contact->vcard().indexOf(QStringLiteral("X-KESTROVA-FILE-AS")), -1);
        contact->setFileAs(QStringLiteral("Johnny"));
        QCOMPARE(contact->fileAs(), QStringLiteral("Johnny"));
        contact->setFileAs(QStringLiteral("Smith, John"));
        QCOMPARE(contact->vcard().indexOf(QStringLiteral("X-KESTROVA-FILE-AS")), -1);
    }

    void addressRoundTrip_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("text");
        QTest::newRow("business, ZIP+4, country")
            << "BusinessAddress"
            << "1 Main St\nSuite 5\nSpringfield, IL 62701-1234\nUSA";
        QTest::newRow("home without country") << "HomeAddress"
                                              << "22 Elm Road\nRiverside, CA 92501";
        // Text that does not follow the street, city and country pattern must still come back
        // unchanged.
        QTest::newRow("other, free text") << "OtherAddress"
                                          << "Somewhere; over the rainbow";
        // Setting the mailing address on a contact without any address creates one, which must
        // read back as the mailing address.
        QTest::newRow("mailing creates one") << "MailingAddress"
                                             << "PO Box 7\nDover, DE 19901";
    }
    // Saves a new contact with one address, reopens it, then clears the address in memory and
    // expects empty.
    void addressRoundTrip()
    {
        QFETCH(QString, property);
        QFETCH(QString, text);
        StoreFixture fx;
        {
            outlook::PimStore pim(fx.root);
            const auto contact = StoreFixture::contacts(pim)->createContact();
            contact->setProperty(property, text);
            contact->save();
        }
        outlook::PimStore pim(fx.root);
        const auto contact = onlyContact(pim);
        QVERIFY(contact);
        QCOMPARE(contact->property(property), text);
        contact->setProperty(property, QString());
        QCOMPARE(contact->property(property), QString());
    }

    // A changed line is written anew from its parameters; it has to read back
    // with the same ones.
    void parametersWrittenAnew_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("written");
        // Rows pair an input line with how it is written anew; a quoted value containing ':' comes
        // out unchanged.
        QTest::newRow("quoted value with a colon") << QByteArray("TEL;X-NOTE=\"a:b\";TYPE=work:1")
                                                   << QByteArray("TEL;X-NOTE=\"a:b\";TYPE=work:1");
        // A bare parameter is written back as a TYPE value, kept in quotes because it contains
        // ':'.
        QTest::newRow("bare parameter in quotes")
            << QByteArray("ADR;\"a:b\":;;1 Main St") << QByteArray("ADR;TYPE=\"a:b\":;;1 Main St");
        // Quote characters inside a value are dropped and the value is quoted as a whole because
        // it contains ';': a"b;c" becomes "ab;c".
        QTest::newRow("quotes inside a value")
            << QByteArray("TEL;X-P=a\"b;c\":1") << QByteArray("TEL;X-P=\"ab;c\":1");
    }
    void parametersWrittenAnew()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, written);
        // Each row is one content line; the parser returns an optional list, and anything but
        // exactly one line fails.
        std::optional<QList<outlook::VCardLine>> read =
            outlook::VCard::parseContentLines(line + "\r\n");
        QVERIFY(read && read->size() == 1);
        outlook::VCardLine changed = read->first();
        // With raw emptied, the expected output differs from the input, so the line is built from
        // its parsed name, parameters and value.
        changed.raw.clear();
        const QByteArray out = outlook::VCard::serializeLine(changed, QStringLiteral("3.0"));
        QCOMPARE(out, written + "\r\n");
        std::optional<QList<outlook::VCardLine>> again = outlook::VCard::parseContentLines(out);
        QVERIFY(again && again->size() == 1);
        // The rewritten line must parse to the same parameter count with the same values in the
        // same order.
        QCOMPARE(again->first().params.size(), changed.params.size());
        for (int i = 0; i < changed.params.size(); ++i)
            QCOMPARE(again->first().params.at(i).value, changed.params.at(i).value);
    }

    void emailsAndUnknownNames()
    {
        const auto contact = parse("FN:x\r\n");
        // Box 1 is set twice; the second value replaces the first while box 2 keeps its own
        // address.
        contact->setProperty(QStringLiteral("Email1Address"), QStringLiteral("one@example.com"));
        contact->setProperty(QStringLiteral("Email2Address"), QStringLiteral("two@example.com"));
        contact->setProperty(QStringLiteral("Email1Address"), QStringLiteral("uno@example.com"));
        QCOMPARE(contact->emailAddress(1), QStringLiteral("uno@example.com"));
        QCOMPARE(contact->emailAddress(2), QStringLiteral("two@example.com"));
        // A filled box reports type SMTP, unlike an empty box, which reads empty in the 2.1
        // fixture test.
        QCOMPARE(contact->property(QStringLiteral("Email2AddressType")), QStringLiteral("SMTP"));
        // Unknown property names throw OutlookError on both read and write, not an empty result.
        QVERIFY_EXCEPTION_THROWN(contact->property(QStringLiteral("NoSuchThing")),
                                 outlook::OutlookError);
        QVERIFY_EXCEPTION_THROWN(contact->setProperty(QStringLiteral("Phone"), {}),
                                 outlook::OutlookError);
        // A bare "FaxNumber" is not a telephone role.
        QVERIFY(!outlook::ContactItem::isTelephoneProperty(QStringLiteral("FaxNumber")));
    }
};

// The moc include after the main macro provides the meta-object code for the Q_OBJECT class
// declared in this source file.
KESTROVA_TEST_MAIN(ContactsTest)
#include "ContactsTest.moc"
