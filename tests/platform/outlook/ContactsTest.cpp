#include "StoreFixture.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/OutlookError.h"
#include "support/TestMain.h"

#include <KContacts/VCardConverter>

namespace {

std::shared_ptr<outlook::ContactItem> onlyContact(outlook::PimStore& pim)
{
    const outlook::Items items = StoreFixture::contacts(pim)->items();
    if (items.count() != 1)
        return nullptr;
    return std::dynamic_pointer_cast<outlook::ContactItem>(items.item(1));
}

std::shared_ptr<outlook::ContactItem> parse(const QByteArray& body)
{
    return outlook::ContactItem::fromData(nullptr, "BEGIN:VCARD\r\nVERSION:3.0\r\n" + body +
                                                       "END:VCARD\r\n");
}

QList<QByteArray> physicalLines(const QByteArray& data)
{
    QList<QByteArray> lines = data.split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

} // namespace

class ContactsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsFixture_data()
    {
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
    }
    void readsFixture()
    {
        QFETCH(QString, file);
        QFETCH(QString, property);
        QFETCH(QString, expected);
        StoreFixture fx;
        fx.copyFixture(file);
        outlook::PimStore pim(fx.root);
        const auto contact = onlyContact(pim);
        QVERIFY(contact);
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
    void untouchedLinesSurviveSave()
    {
        QFETCH(QString, file);
        StoreFixture fx;
        const QString path = fx.copyFixture(file, QStringLiteral("Keep This Name.vcf"));
        const QByteArray before = StoreFixture::read(path);
        {
            outlook::PimStore pim(fx.root);
            const auto contact = onlyContact(pim);
            QVERIFY(contact);
            contact->setFullName(QStringLiteral("Zoë Changed"));
            contact->setTelephone(QStringLiteral("MobileTelephoneNumber"),
                                  QStringLiteral("+1 999 0000"));
            contact->setTelephone(QStringLiteral("CallbackTelephoneNumber"),
                                  QStringLiteral("+1 999 0001"));
            contact->save();
        }
        const QByteArray after = StoreFixture::read(path);
        const QList<QByteArray> afterLines = physicalLines(after);
        qsizetype at = 0;
        for (const QByteArray& line : physicalLines(before)) {
            const QByteArray upper = line.toUpper();
            if (upper.startsWith("FN") || upper.startsWith("N:") || upper.startsWith("N;") ||
                upper.contains("CELL") || line.isEmpty())
                continue;
            const qsizetype found = afterLines.indexOf(line, at);
            QVERIFY2(found >= 0, line.constData());
            at = found + 1;
        }
        QCOMPARE(QDir(fx.contactsPath()).entryList(QDir::Files), QStringList{"Keep This Name.vcf"});

        outlook::PimStore again(fx.root);
        const auto contact = onlyContact(again);
        QVERIFY(contact);
        QCOMPARE(contact->fullName(), QStringLiteral("Zoë Changed"));
        QCOMPARE(contact->fileAs(), QStringLiteral("Changed, Zoë"));
        QCOMPARE(contact->telephone(QStringLiteral("MobileTelephoneNumber")), "+1 999 0000");
        QCOMPARE(contact->telephone(QStringLiteral("CallbackTelephoneNumber")), "+1 999 0001");
    }

    // vCard 2.1 cannot escape a line break, so a changed note goes out in quoted-printable.
    void bodyWithLineBreaks_data() { untouchedLinesSurviveSave_data(); }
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
            const auto contact = StoreFixture::contacts(pim)->createContact();
            contact->setFullName(QStringLiteral("Phone Owner"));
            contact->setProperty(property, QStringLiteral("+1 555 0199"));
            contact->save();
            path = contact->filePath();
        }
        for (int pass = 0; pass < 2; ++pass) {
            outlook::PimStore pim(fx.root);
            const auto contact = onlyContact(pim);
            QVERIFY(contact);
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

    void allSeventeenOnOneContact()
    {
        StoreFixture fx;
        const QStringList names = outlook::ContactItem::telephoneProperties();
        {
            outlook::PimStore pim(fx.root);
            const auto contact = StoreFixture::contacts(pim)->createContact();
            for (int i = 0; i < names.size(); ++i)
                contact->setTelephone(
                    names.at(i), QStringLiteral("+1 555 01%1").arg(i, 2, 10, QLatin1Char('0')));
            contact->save();
        }
        outlook::PimStore pim(fx.root);
        const auto contact = onlyContact(pim);
        QVERIFY(contact);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(contact->telephone(names.at(i)),
                     QStringLiteral("+1 555 01%1").arg(i, 2, 10, QLatin1Char('0')));
        contact->setTelephone(QStringLiteral("BusinessTelephoneNumber"), QString());
        QCOMPARE(contact->telephone(QStringLiteral("BusinessTelephoneNumber")), QString());
        QCOMPARE(contact->telephone(QStringLiteral("Business2TelephoneNumber")), "+1 555 0103");
    }

    void fileAs_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("family, given middle")
            << QByteArray("N:Smith;John;Paul;Dr.;Jr.\r\nFN:x\r\n") << "Smith, John Paul";
        QTest::newRow("family only") << QByteArray("N:Smith;;;;\r\nFN:x\r\n") << "Smith";
        QTest::newRow("given only") << QByteArray("N:;John;;;\r\nFN:x\r\n") << "John";
        QTest::newRow("middle without given or family")
            << QByteArray("N:;;Paul;;\r\nFN:Paul Person\r\n") << "Paul Person";
        QTest::newRow("empty N falls to FN")
            << QByteArray("N:;;;;\r\nFN:Jo Bloggs\r\n") << "Jo Bloggs";
        QTest::newRow("organisation")
            << QByteArray("ORG:Acme Inc.;Sales\r\nEMAIL:a@b.c\r\n") << "Acme Inc.";
        QTest::newRow("e-mail last") << QByteArray("EMAIL:a@b.c\r\nEMAIL:d@e.f\r\n") << "a@b.c";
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

    void setFileAsStoresOnlyWhatDiffersFromDerived()
    {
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
        QTest::newRow("other, free text") << "OtherAddress"
                                          << "Somewhere; over the rainbow";
        QTest::newRow("mailing creates one") << "MailingAddress"
                                             << "PO Box 7\nDover, DE 19901";
    }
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
        QTest::newRow("quoted value with a colon") << QByteArray("TEL;X-NOTE=\"a:b\";TYPE=work:1")
                                                   << QByteArray("TEL;X-NOTE=\"a:b\";TYPE=work:1");
        QTest::newRow("bare parameter in quotes")
            << QByteArray("ADR;\"a:b\":;;1 Main St") << QByteArray("ADR;TYPE=\"a:b\":;;1 Main St");
        QTest::newRow("quotes inside a value")
            << QByteArray("TEL;X-P=a\"b;c\":1") << QByteArray("TEL;X-P=\"ab;c\":1");
    }
    void parametersWrittenAnew()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, written);
        std::optional<QList<outlook::VCardLine>> read =
            outlook::VCard::parseContentLines(line + "\r\n");
        QVERIFY(read && read->size() == 1);
        outlook::VCardLine changed = read->first();
        changed.raw.clear();
        const QByteArray out = outlook::VCard::serializeLine(changed, QStringLiteral("3.0"));
        QCOMPARE(out, written + "\r\n");
        std::optional<QList<outlook::VCardLine>> again = outlook::VCard::parseContentLines(out);
        QVERIFY(again && again->size() == 1);
        QCOMPARE(again->first().params.size(), changed.params.size());
        for (int i = 0; i < changed.params.size(); ++i)
            QCOMPARE(again->first().params.at(i).value, changed.params.at(i).value);
    }

    void emailsAndUnknownNames()
    {
        const auto contact = parse("FN:x\r\n");
        contact->setProperty(QStringLiteral("Email1Address"), QStringLiteral("one@example.com"));
        contact->setProperty(QStringLiteral("Email2Address"), QStringLiteral("two@example.com"));
        contact->setProperty(QStringLiteral("Email1Address"), QStringLiteral("uno@example.com"));
        QCOMPARE(contact->emailAddress(1), QStringLiteral("uno@example.com"));
        QCOMPARE(contact->emailAddress(2), QStringLiteral("two@example.com"));
        QCOMPARE(contact->property(QStringLiteral("Email2AddressType")), QStringLiteral("SMTP"));
        QVERIFY_EXCEPTION_THROWN(contact->property(QStringLiteral("NoSuchThing")),
                                 outlook::OutlookError);
        QVERIFY_EXCEPTION_THROWN(contact->setProperty(QStringLiteral("Phone"), {}),
                                 outlook::OutlookError);
        QVERIFY(!outlook::ContactItem::isTelephoneProperty(QStringLiteral("FaxNumber")));
    }
};

KESTROVA_TEST_MAIN(ContactsTest)
#include "ContactsTest.moc"
