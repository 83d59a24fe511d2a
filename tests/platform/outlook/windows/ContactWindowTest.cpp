/*
 * Drives the contact window the way a person would: typing into line and text edits, ticking date
 * boxes, and choosing a picture through scripted file dialogs. It then checks what lands in the
 * card file. Cards written by another program are put into the fixture's Contacts folder, opened
 * with ItemWindow::display and filled by fillAndSave. The result is then checked four ways: line
 * by line against the original, reread through the store, parsed by KContacts and, when installed,
 * read by khard. Further tests cover clearing fields, how the full name and File As are derived,
 * the question asked on close, keyboard reach and tab order, the remembered window size and
 * refused pictures.
 */
#include "platform/outlook/windows/ContactWindow.h"

#include "WindowsFixture.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/windows/ContactDateBox.h"
#include "platform/outlook/windows/ContactPhotoBox.h"
#include "support/TestMain.h"

#include <KContacts/Addressee>
#include <KContacts/Picture>
#include <KContacts/VCardConverter>
#include <QCheckBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>

namespace {

// What a person types into the window, by property; dates are set in
// their boxes, the picture is chosen from a file.
const QList<QPair<QString, QString>>& typedValues()
{
    // Built once as a function-local static. The keys are the property names that
    // ContactWindow::field takes. Several values carry separators on purpose: "Sales, East" holds
    // a comma, "Golf; Club" holds a semicolon and must stay one category, and the two-line
    // IMAddress must become two IMPP entries. The home street keeps its newline.
    static const QList<QPair<QString, QString>> values{
        {QStringLiteral("Title"), QStringLiteral("Dr.")},
        {QStringLiteral("FirstName"), QStringLiteral("Annette")},
        {QStringLiteral("MiddleName"), QStringLiteral("Q.")},
        {QStringLiteral("LastName"), QStringLiteral("Able-Smith")},
        {QStringLiteral("Suffix"), QStringLiteral("Jr.")},
        {QStringLiteral("NickName"), QStringLiteral("Annie")},
        {QStringLiteral("Department"), QStringLiteral("Sales, East")},
        {QStringLiteral("OfficeLocation"), QStringLiteral("B-12")},
        {QStringLiteral("ManagerName"), QStringLiteral("Carl Chief")},
        {QStringLiteral("AssistantName"), QStringLiteral("Dee Deputy")},
        {QStringLiteral("Categories"), QStringLiteral("Friends, Golf; Club")},
        {QStringLiteral("IMAddress"), QStringLiteral("xmpp:ann@example.org\nsip:ann@voip.example")},
        {QStringLiteral("BusinessAddressStreet"), QStringLiteral("1 New Road")},
        {QStringLiteral("BusinessAddressCity"), QStringLiteral("Newtown")},
        {QStringLiteral("BusinessAddressState"), QStringLiteral("NS")},
        {QStringLiteral("BusinessAddressPostalCode"), QStringLiteral("22222")},
        {QStringLiteral("BusinessAddressCountry"), QStringLiteral("Newland")},
        {QStringLiteral("HomeAddressStreet"), QStringLiteral("9 Elm Street\nFlat 2")},
        {QStringLiteral("HomeAddressCity"), QStringLiteral("Hometown")},
        {QStringLiteral("HomeAddressState"), QStringLiteral("HS")},
        {QStringLiteral("HomeAddressPostalCode"), QStringLiteral("33333")},
        {QStringLiteral("HomeAddressCountry"), QStringLiteral("Homeland")},
        {QStringLiteral("OtherAddressStreet"), QStringLiteral("5 Far Lane")},
        {QStringLiteral("OtherAddressCity"), QStringLiteral("Faraway")},
        {QStringLiteral("OtherAddressState"), QStringLiteral("FS")},
        {QStringLiteral("OtherAddressPostalCode"), QStringLiteral("44444")},
        {QStringLiteral("OtherAddressCountry"), QStringLiteral("Farland")},
    };
    return values;
}

// Fixed dates, used both to set the date boxes and to check every reader afterwards.
const QDate birthday(1970, 5, 6);
const QDate anniversary(2001, 2, 3);

// The lines of the card this test changes; every other line of a card from
// another program must come back byte for byte.
const QStringList changedNames{
    QStringLiteral("N"),           QStringLiteral("FN"),         QStringLiteral("ORG"),
    QStringLiteral("ADR"),         QStringLiteral("NICKNAME"),   QStringLiteral("BDAY"),
    QStringLiteral("ANNIVERSARY"), QStringLiteral("CATEGORIES"), QStringLiteral("IMPP"),
    QStringLiteral("PHOTO"),
};

// For a line edit it selects everything and types over it. Empty text sends Delete instead,
// because keyClicks with an empty string types nothing and would leave the old text. For a plain
// text edit, insertPlainText replaces the selection directly, so newlines go in as text. Any other
// widget type is left untouched.
void typeInto(QWidget* w, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->selectAll();
        if (text.isEmpty())
            QTest::keyClick(line, Qt::Key_Delete);
        else
            QTest::keyClicks(line, text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->selectAll();
        plain->insertPlainText(text);
    }
}

// A valid date ticks the box and sets the date. An invalid QDate only unticks the box and leaves
// the date edit as it was.
void setDate(QWidget* w, const QDate& date)
{
    auto* box = qobject_cast<ContactDateBox*>(w);
    QVERIFY(box);
    box->checkBox()->setChecked(date.isValid());
    if (date.isValid())
        box->dateEdit()->setDate(date);
}

// Returns an empty array when the file cannot be opened, which callers test with isEmpty.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The physical lines of a card (folded ones with their continuations), CRLF kept.
QList<QByteArray> rawLines(const QByteArray& card)
{
    // Splitting on '\n' leaves the '\r' at the end of each piece, so adding '\n' back restores the
    // CRLF. A piece starting with a space or tab continues a folded line and is joined to the
    // previous entry. For example, "NOTE:a\r\n b\r\n" yields the single entry "NOTE:a\r\n b\r\n".
    // Empty pieces, such as the one after the final '\n', are dropped.
    QList<QByteArray> lines;
    for (const QByteArray& l : card.split('\n')) {
        if (l.isEmpty())
            continue;
        if ((l.startsWith(' ') || l.startsWith('\t')) && !lines.isEmpty())
            lines.last() += l + '\n';
        else
            lines.append(l + '\n');
    }
    return lines;
}

QByteArray nameOf(const QByteArray& line)
{
    // Keeps the text before the first ':' and then before the first ';', drops any group prefix up
    // to the last '.', and upper-cases it. For example, "item1.adr;TYPE=work:..." gives "ADR",
    // which can then be matched against changedNames.
    QByteArray head = line.left(line.indexOf(':')).split(';').first();
    return head.mid(head.lastIndexOf('.') + 1).toUpper();
}

QString pngFile(const QTemporaryDir& dir)
{
    // A 3×2 red image. The later checks look for exactly this size to show the picture made it
    // through.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("face.png"));
    image.save(path, "PNG");
    return path;
}

// Fills every new field of the window and saves.
void fillAndSave(WindowsFixture& f, ContactWindow* w, const QString& picture)
{
    // QVERIFY2 names the property whose field is missing, so a failure points at it.
    for (const auto& [property, value] : typedValues()) {
        QVERIFY2(w->field(property), qPrintable(property));
        typeInto(w->field(property), value);
    }
    setDate(w->field(QStringLiteral("Birthday")), birthday);
    setDate(w->field(QStringLiteral("Anniversary")), anniversary);
    // The file name is queued before the click, so the scripted dialog returns it when ChangePhoto
    // opens the file chooser.
    f.dialogs->expectOpenFileName(picture);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("ChangePhoto")), Qt::LeftButton);
    // The window must count as modified before saving and as unmodified after a successful save.
    QVERIFY(w->isModified());
    QVERIFY(w->save());
    QVERIFY(!w->isModified());
}

// Returns the first address with the given city, or a default-constructed Address when none has
// it.
KContacts::Address addressIn(const KContacts::Addressee& a, const QString& city)
{
    for (const KContacts::Address& address : a.addresses())
        if (address.locality() == city)
            return address;
    return {};
}

} // namespace

class ContactWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Closes every window after each test, so no window or registry entry carries into the next
    // test.
    void cleanup() { WindowsFixture::closeAll(); }

    // The same fields are tried on a vCard 3.0 card and a 4.0 card. The picture line differs by
    // version: inline ENCODING=b in 3.0, and a base64 data URI in 4.0.
    void everyFieldReachesTheFile_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QByteArray>("photoLine"); // how the picture starts in the card
        QTest::newRow("vCard 3.0")
            << "other-program-3.0.vcf" << QByteArray("PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgo");
        QTest::newRow("vCard 4.0")
            << "other-program-4.0.vcf"
            << QByteArray("PHOTO;VALUE=uri:data:image/png;base64,iVBORw0KGgo");
    }
    // Every new field, typed into the window of a card another program
    // wrote, reads back the same through the store, through KContacts and
    // through khard, and the card's other lines stay as they were.
    void everyFieldReachesTheFile()
    {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, photoLine);
        const QByteArray original =
            readFile(QStringLiteral(KESTROVA_TEST_DATA "/contacts/") + fixture);
        // Guards against a missing fixture file, since readFile gives an empty array instead of
        // failing.
        QVERIFY(!original.isEmpty());
        WindowsFixture f;
        f.write(QStringLiteral("Contacts"), fixture, original);
        auto* w = qobject_cast<ContactWindow*>(
            ItemWindow::display(f.item<outlook::ContactItem>(QStringLiteral("Contacts"), fixture)));
        QVERIFY(w);
        fillAndSave(f, w, pngFile(f.dir));
        const QString path = f.folderPath(QStringLiteral("Contacts")) + QLatin1Char('/') + fixture;
        const QByteArray written = readFile(path);

        // Every physical line of the original whose property is not one this test changes must
        // appear in the written file byte for byte, folding included.
        for (const QByteArray& line : rawLines(original))
            if (!changedNames.contains(QString::fromLatin1(nameOf(line))))
                QVERIFY2(written.contains(line), line.constData());
        QVERIFY2(written.contains(photoLine), written.constData());
        // The PO box and extended address that the window does not show stay.
        QVERIFY(written.contains("PO Box 7;Suite 3;1 New Road;Newtown;NS;22222;Newland"));

        // The store, read afresh.
        const auto fresh = f.reread(QStringLiteral("Contacts"), fixture);
        const auto* contact = fresh.as<outlook::ContactItem>();
        QVERIFY(contact);
        for (const auto& [property, value] : typedValues())
            QCOMPARE(contact->property(property), value);
        QCOMPARE(contact->birthday(), birthday);
        QCOMPARE(contact->anniversary(), anniversary);
        // The full name is made from the parts in the order prefix, given, additional, family,
        // suffix. File As is "family, given additional", without prefix or suffix.
        QCOMPARE(contact->fullName(), QStringLiteral("Dr. Annette Q. Able-Smith Jr."));
        QCOMPARE(contact->fileAs(), QStringLiteral("Able-Smith, Annette Q."));
        // The company was never typed; it comes from the fixture card and must survive the save.
        QCOMPARE(contact->companyName(), QStringLiteral("Acme Widgets"));
        QCOMPARE(QImage::fromData(contact->photo()).size(), QSize(3, 2));

        // KContacts.
        const KContacts::Addressee a = KContacts::VCardConverter().parseVCard(written);
        QCOMPARE(a.prefix(), QStringLiteral("Dr."));
        QCOMPARE(a.givenName(), QStringLiteral("Annette"));
        QCOMPARE(a.additionalName(), QStringLiteral("Q."));
        QCOMPARE(a.familyName(), QStringLiteral("Able-Smith"));
        QCOMPARE(a.suffix(), QStringLiteral("Jr."));
        QCOMPARE(a.formattedName(), QStringLiteral("Dr. Annette Q. Able-Smith Jr."));
        QCOMPARE(a.nickName(), QStringLiteral("Annie"));
        QCOMPARE(a.birthday().date(), birthday);
        QCOMPARE(a.anniversary(), anniversary);
        // Categories are split on commas only, so "Golf; Club" stays one entry.
        QCOMPARE(a.categories(),
                 (QStringList{QStringLiteral("Friends"), QStringLiteral("Golf; Club")}));
        QCOMPARE(a.organization(), QStringLiteral("Acme Widgets"));
        QCOMPARE(a.department(), QStringLiteral("Sales, East"));
        QCOMPARE(a.office(), QStringLiteral("B-12"));
        QCOMPARE(a.managersName(), QStringLiteral("Carl Chief"));
        QCOMPARE(a.assistantsName(), QStringLiteral("Dee Deputy"));
        QStringList impps;
        for (const KContacts::Impp& impp : a.imppList())
            impps.append(impp.address().toString());
        QCOMPARE(impps, (QStringList{QStringLiteral("xmpp:ann@example.org"),
                                     QStringLiteral("sip:ann@voip.example")}));
        const KContacts::Address work = addressIn(a, QStringLiteral("Newtown"));
        QVERIFY(work.type() & KContacts::Address::Work);
        QCOMPARE(work.street(), QStringLiteral("1 New Road"));
        QCOMPARE(work.region(), QStringLiteral("NS"));
        QCOMPARE(work.postalCode(), QStringLiteral("22222"));
        QCOMPARE(work.country(), QStringLiteral("Newland"));
        QCOMPARE(work.postOfficeBox(), QStringLiteral("PO Box 7"));
        const KContacts::Address home = addressIn(a, QStringLiteral("Hometown"));
        QVERIFY(home.type() & KContacts::Address::Home);
        QCOMPARE(home.street(), QStringLiteral("9 Elm Street\nFlat 2"));
        QCOMPARE(home.country(), QStringLiteral("Homeland"));
        const KContacts::Address other = addressIn(a, QStringLiteral("Faraway"));
        // The third address must carry neither the Home nor the Work type.
        QVERIFY(!(other.type() & (KContacts::Address::Home | KContacts::Address::Work)));
        QCOMPARE(other.postalCode(), QStringLiteral("44444"));
        // KContacts keeps a data: URI as a link without decoding it.
        const KContacts::Picture photo = a.photo();
        // A picture stored inside the card is used as it is. Otherwise the part of the data URI
        // after the first comma is base64-decoded into an image.
        const QImage shown = photo.isIntern()
                                 ? photo.data()
                                 : QImage::fromData(QByteArray::fromBase64(
                                       photo.url().section(QLatin1Char(','), 1).toLatin1()));
        QCOMPARE(shown.size(), QSize(3, 2));

        // khard, with a configuration of its own pointing at the folder.
        const QString khard = QStandardPaths::findExecutable(QStringLiteral("khard"));
        // QSKIP marks the test as skipped, but every check above it has already run and counted.
        if (khard.isEmpty())
            QSKIP("khard is not installed: the khard half of this check did not run");
        const QString config = f.dir.filePath(QStringLiteral("khard.conf"));
        QFile conf(config);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // A throwaway khard configuration with one address book pointing at the Contacts folder.
        // The private_objects setting lists the three KADDRESSBOOK-X- names so that khard shows
        // them in its output.
        conf.write("[addressbooks]\n[[cards]]\npath = " +
                   f.folderPath(QStringLiteral("Contacts")).toUtf8() +
                   "\n[general]\ndefault_action = list\n[contact table]\n[vcard]\n"
                   "private_objects = KADDRESSBOOK-X-ManagersName, "
                   "KADDRESSBOOK-X-AssistantsName, KADDRESSBOOK-X-Office\n");
        conf.close();
        QProcess run;
        run.start(khard,
                  {QStringLiteral("-c"), config, QStringLiteral("show"), QStringLiteral("--format"),
                   QStringLiteral("yaml"), QStringLiteral("Able-Smith")});
        // Waits up to 60000 ms for khard. On a non-zero exit code, its error output becomes the
        // failure message.
        QVERIFY(run.waitForFinished(60000));
        const QString yaml = QString::fromUtf8(run.readAllStandardOutput());
        QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
        // Each fragment must appear in khard's YAML output. The organisation shows as a nested
        // list holding the company and then the department.
        for (const char* expected : {"Prefix: Dr.",
                                     "First name: Annette",
                                     "Additional: Q.",
                                     "Last name: Able-Smith",
                                     "Suffix: Jr.",
                                     "Nickname: Annie",
                                     "Birthday: '1970-05-06'",
                                     "Anniversary: '2001-02-03'",
                                     "  - Friends\n",
                                     "  - Golf; Club\n",
                                     "  -   - Acme Widgets\n      - Sales, East\n",
                                     "KADDRESSBOOK-X-ManagersName: Carl Chief",
                                     "KADDRESSBOOK-X-AssistantsName: Dee Deputy",
                                     "KADDRESSBOOK-X-Office: B-12",
                                     "Street: 1 New Road",
                                     "City: Newtown",
                                     "Region: NS",
                                     "Code: '22222'",
                                     "Country: Newland",
                                     "City: Faraway",
                                     "Box: PO Box 7"})
            QVERIFY2(yaml.contains(QLatin1String(expected)),
                     qPrintable(expected + QStringLiteral("\n") + yaml));
    }

    // Emptying the fields takes out what they had put in, and only that.
    void clearingTakesTheLinesOut_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("vCard 3.0") << "other-program-3.0.vcf";
        QTest::newRow("vCard 4.0") << "other-program-4.0.vcf";
    }
    // Fills every field first, so there is something to remove. It then clears all fields except
    // the five name parts, leaving N and FN in the card.
    void clearingTakesTheLinesOut()
    {
        QFETCH(QString, fixture);
        const QByteArray original =
            readFile(QStringLiteral(KESTROVA_TEST_DATA "/contacts/") + fixture);
        WindowsFixture f;
        f.write(QStringLiteral("Contacts"), fixture, original);
        auto* w = qobject_cast<ContactWindow*>(
            ItemWindow::display(f.item<outlook::ContactItem>(QStringLiteral("Contacts"), fixture)));
        fillAndSave(f, w, pngFile(f.dir));

        const QStringList nameParts{QStringLiteral("Title"), QStringLiteral("FirstName"),
                                    QStringLiteral("MiddleName"), QStringLiteral("LastName"),
                                    QStringLiteral("Suffix")};
        for (const auto& [property, value] : typedValues())
            if (!nameParts.contains(property))
                typeInto(w->field(property), QString());
        setDate(w->field(QStringLiteral("Birthday")), QDate());
        setDate(w->field(QStringLiteral("Anniversary")), QDate());
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("RemovePhoto")),
                          Qt::LeftButton);
        QVERIFY(w->save());

        const QByteArray written =
            readFile(f.folderPath(QStringLiteral("Contacts")) + QLatin1Char('/') + fixture);
        // None of these texts may remain anywhere in the file, including the X-KADDRESSBOOK lines
        // and the three cities.
        for (const char* gone : {"NICKNAME", "BDAY", "ANNIVERSARY", "CATEGORIES", "IMPP", "PHOTO",
                                 "X-KADDRESSBOOK", "Newtown", "Hometown", "Faraway"})
            QVERIFY2(!written.contains(gone), gone);
        // The company stays; the business address keeps what the window does not show.
        QVERIFY(written.contains("\r\nORG:Acme Widgets\r\n"));
        // The business address line keeps the PO box and the extended address, and its other five
        // parts are now empty.
        QVERIFY(written.contains("PO Box 7;Suite 3;;;;;"));
        const KContacts::Addressee a = KContacts::VCardConverter().parseVCard(written);
        QVERIFY(a.department().isEmpty());
        QVERIFY(!a.birthday().isValid());
        QVERIFY(a.photo().isEmpty());
        // Clearing must also leave every unchanged line of the original byte for byte.
        for (const QByteArray& line : rawLines(original))
            if (!changedNames.contains(QString::fromLatin1(nameOf(line))))
                QVERIFY2(written.contains(line), line.constData());
    }

    // The full name follows its parts while the two agree; one typed by
    // hand is left alone. "File As" follows the parts unless set.
    void fullNameFollowsItsParts_data()
    {
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("fileAs");
        // In inStep the FN matches N, in byHand it was typed by hand, and filedAs carries its own
        // X-KESTROVA-FILE-AS. For example, the prefix row gives "Ms. Ann Able" but File As "Able,
        // Ann", since the prefix stays out of File As. The typed-full-name row keeps "Annie of
        // Acme" while File As still follows to "Baker, Ann".
        const QByteArray inStep = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:n\r\nN:Able;Ann;;;\r\n"
                                  "FN:Ann Able\r\nEND:VCARD\r\n";
        const QByteArray byHand = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:n\r\nN:Able;Ann;;;\r\n"
                                  "FN:Annie of Acme\r\nEND:VCARD\r\n";
        const QByteArray filedAs = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:n\r\nN:Able;Ann;;;\r\n"
                                   "FN:Ann Able\r\nX-KESTROVA-FILE-AS:Acme contact\r\n"
                                   "END:VCARD\r\n";
        QTest::newRow("prefix") << inStep << "Title"
                                << "Ms."
                                << "Ms. Ann Able"
                                << "Able, Ann";
        QTest::newRow("family") << inStep << "LastName"
                                << "Baker"
                                << "Ann Baker"
                                << "Baker, Ann";
        QTest::newRow("typed full name stays") << byHand << "LastName"
                                               << "Baker"
                                               << "Annie of Acme"
                                               << "Baker, Ann";
        QTest::newRow("set File As stays") << filedAs << "FirstName"
                                           << "Bea"
                                           << "Bea Able"
                                           << "Acme contact";
    }
    void fullNameFollowsItsParts()
    {
        QFETCH(QByteArray, card);
        QFETCH(QString, property);
        QFETCH(QString, value);
        QFETCH(QString, fullName);
        QFETCH(QString, fileAs);
        WindowsFixture f;
        f.write(QStringLiteral("Contacts"), QStringLiteral("n.vcf"), card);
        auto* w = qobject_cast<ContactWindow*>(ItemWindow::display(
            f.item<outlook::ContactItem>(QStringLiteral("Contacts"), QStringLiteral("n.vcf"))));
        typeInto(w->field(property), value);
        QVERIFY(w->save());
        // The window shows what the store made of it.
        QCOMPARE(qobject_cast<QLineEdit*>(w->field(QStringLiteral("FullName")))->text(), fullName);
        const auto fresh = f.reread(QStringLiteral("Contacts"), QStringLiteral("n.vcf"));
        // The store gives the full name back as the item's subject, and File As is read from the
        // reread card.
        QCOMPARE(fresh.item->subject(), fullName);
        QCOMPARE(fresh.as<outlook::ContactItem>()->fileAs(), fileAs);
    }

    void closingAsksAboutUnsavedChanges_data()
    {
        // Each row gives the answer to the close question, whether the window should then be gone,
        // and whether the birthday should be in the file. Escape in the question behaves like
        // Cancel.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Yes saves") << "Yes" << true << true;
        QTest::newRow("No discards") << "No" << true << false;
        QTest::newRow("Cancel stays") << "Cancel" << false << false;
        QTest::newRow("Esc in the question stays")
            << ScriptedDialogs::PressEscape << false << false;
    }
    // A date ticked on the details page counts as a change like any text.
    void closingAsksAboutUnsavedChanges()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        WindowsFixture f;
        f.write(QStringLiteral("Contacts"), QStringLiteral("c.vcf"),
                readFile(QStringLiteral(KESTROVA_TEST_DATA "/contacts/other-program-3.0.vcf")));
        QPointer<ContactWindow> w = qobject_cast<ContactWindow*>(ItemWindow::display(
            f.item<outlook::ContactItem>(QStringLiteral("Contacts"), QStringLiteral("c.vcf"))));
        // Waits until the window is active, so the Escape key press reaches it.
        QVERIFY(QTest::qWaitForWindowActive(w));
        setDate(w->field(QStringLiteral("Birthday")), birthday);
        QVERIFY(w->isModified());
        f.dialogs->expectMessageBox(answer);
        // Escape asks the window to close, which must raise exactly one question because the date
        // was ticked.
        QTest::keyClick(w, Qt::Key_Escape);
        QCOMPARE(f.dialogs->messageBoxes().size(), 1);
        if (closed) {
            // The window is deleted later, not at once, so QTRY waits until the QPointer turns
            // null.
            QTRY_VERIFY(w.isNull());
        } else {
            QVERIFY(w->isVisible());
            // After Cancel the window stays open and the ticked birthday is still there.
            QCOMPARE(qobject_cast<ContactDateBox*>(w->field(QStringLiteral("Birthday")))->date(),
                     birthday);
        }
        const auto fresh = f.reread(QStringLiteral("Contacts"), QStringLiteral("c.vcf"));
        // Rereading the file shows whether the birthday was written, which happens only for Yes.
        QCOMPARE(fresh.as<outlook::ContactItem>()->birthday(), saved ? birthday : QDate());
    }

    // Every field can be reached from the keyboard: a label with a mnemonic
    // names it (a date's check box is its own label), and it takes focus by Tab.
    void everyFieldHasAKeyboardWay()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Contacts"), QStringLiteral("c.vcf"),
                readFile(QStringLiteral(KESTROVA_TEST_DATA "/contacts/other-program-3.0.vcf")));
        auto* w = qobject_cast<ContactWindow*>(ItemWindow::display(
            f.item<outlook::ContactItem>(QStringLiteral("Contacts"), QStringLiteral("c.vcf"))));
        QSet<QWidget*> named;
        // Collects the editors that some label names with an '&' mnemonic, so that a shortcut key
        // moves focus to them.
        for (QLabel* label : w->findChildren<QLabel*>())
            if (label->buddy() && label->text().contains(QLatin1Char('&')))
                named.insert(label->buddy());
        QStringList properties{QStringLiteral("Birthday"), QStringLiteral("Anniversary")};
        for (const auto& [property, value] : typedValues())
            properties.append(property);
        for (const QString& property : properties) {
            QWidget* editor = w->field(property);
            QVERIFY2(editor, qPrintable(property));
            // A date box has no separate label. Its check box text must carry the mnemonic, and
            // its date edit must take Tab focus.
            if (auto* date = qobject_cast<ContactDateBox*>(editor)) {
                QVERIFY(date->checkBox()->text().contains(QLatin1Char('&')));
                QVERIFY(date->dateEdit()->focusPolicy() & Qt::TabFocus);
                continue;
            }
            QVERIFY2(named.contains(editor), qPrintable(property));
            QVERIFY2(editor->focusPolicy() & Qt::TabFocus, qPrintable(property));
        }
        // The two picture buttons must have mnemonics too.
        for (const char* button : {"ChangePhoto", "RemovePhoto"})
            QVERIFY(w->findChild<QPushButton*>(QLatin1String(button))
                        ->text()
                        .contains(QLatin1Char('&')));
    }

    // Tab walks the details page in reading order: the name, work, dates,
    // categories, messaging, then the picture's button (Remove is off while
    // there is no picture).
    void tabFollowsTheDetailsPage()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Contacts"), QStringLiteral("c.vcf"),
                readFile(QStringLiteral(KESTROVA_TEST_DATA "/contacts/other-program-3.0.vcf")));
        auto* w = qobject_cast<ContactWindow*>(ItemWindow::display(
            f.item<outlook::ContactItem>(QStringLiteral("Contacts"), QStringLiteral("c.vcf"))));
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* pages = w->findChild<QTabWidget*>(QStringLiteral("Pages"));
        // Switches to the details page, which is index 2 of the "Pages" tab widget.
        pages->setCurrentIndex(2);
        auto* birthdayBox = qobject_cast<ContactDateBox*>(w->field(QStringLiteral("Birthday")));
        // Only the birthday is ticked. The anniversary's date edit stays out of the tab chain,
        // which is why only "AnniversarySet" appears in the expected list.
        birthdayBox->checkBox()->setChecked(true); // its date box takes part only when ticked
        w->field(QStringLiteral("Title"))->setFocus();
        // Within a date box Tab steps through year, month and day first.
        QStringList order;
        // Stops once ChangePhoto is reached, when no widget has focus, or after 30 presses, so a
        // broken tab chain cannot loop forever.
        for (int i = 0; i < 30 && QApplication::focusWidget() &&
                        order.value(order.size() - 1) != QLatin1String("ChangePhoto");
             ++i) {
            const QString name = QApplication::focusWidget()->objectName();
            // Repeated names are collapsed, because the date edit keeps focus over several Tab
            // presses and would otherwise show up once per press.
            if (order.isEmpty() || order.last() != name)
                order.append(name);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        const QStringList expected{
            "Title",          "FirstName",     "MiddleName",  "LastName",
            "Suffix",         "NickName",      "Department",  "OfficeLocation",
            "ManagerName",    "AssistantName", "BirthdaySet", "BirthdayDate",
            "AnniversarySet", "Categories",    "IMAddress",   "ChangePhoto"};
        QCOMPARE(order, expected);
    }

    // The window opens at the size it had when last closed.
    void theWindowKeepsItsSize()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Contacts"), QStringLiteral("c.vcf"),
                readFile(QStringLiteral(KESTROVA_TEST_DATA "/contacts/other-program-3.0.vcf")));
        const auto contact =
            f.item<outlook::ContactItem>(QStringLiteral("Contacts"), QStringLiteral("c.vcf"));
        QPointer<ItemWindow> w = ItemWindow::display(contact);
        // An unusual size, 801×603, so a match cannot come from a default.
        w->resize(801, 603);
        QVERIFY(w->close());
        // Waits for the old window to be deleted, so the next display builds a new window instead
        // of reusing the old one.
        QTRY_VERIFY(w.isNull());
        w = ItemWindow::display(contact);
        QCOMPARE(w->size(), QSize(801, 603));
    }

    // A file that is no picture is refused with a message; the card keeps its own.
    void aFileThatIsNoPictureIsRefused()
    {
        WindowsFixture f;
        f.write(QStringLiteral("Contacts"), QStringLiteral("c.vcf"),
                readFile(QStringLiteral(KESTROVA_TEST_DATA "/contacts/other-program-3.0.vcf")));
        auto* w = qobject_cast<ContactWindow*>(ItemWindow::display(
            f.item<outlook::ContactItem>(QStringLiteral("Contacts"), QStringLiteral("c.vcf"))));
        const QString notPicture = f.dir.filePath(QStringLiteral("notes.txt"));
        QFile text(notPicture);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        f.dialogs->expectOpenFileName(notPicture);
        f.dialogs->expectMessageBox(QStringLiteral("OK"));
        // choose must return false after showing one message, and it must leave both the picture
        // and the modified flag untouched.
        QVERIFY(!w->photoBox()->choose());
        QCOMPARE(f.dialogs->messageBoxes().size(), 1);
        QVERIFY(w->photoBox()->photo().isEmpty());
        QVERIFY(!w->isModified());
        // Other pictures Qt reads are kept as PNG, which every card reader shows.
        QImage bmp(4, 4, QImage::Format_RGB32);
        bmp.fill(Qt::blue);
        const QString bmpPath = f.dir.filePath(QStringLiteral("face.bmp"));
        QVERIFY(bmp.save(bmpPath, "BMP"));
        f.dialogs->expectOpenFileName(bmpPath);
        QVERIFY(w->photoBox()->choose());
        // The chosen BMP must be stored as PNG data, which starts with the PNG file signature.
        QVERIFY(w->photoBox()->photo().startsWith("\x89PNG"));
    }
};

KESTROVA_TEST_MAIN(ContactWindowTest)
#include "ContactWindowTest.moc"
