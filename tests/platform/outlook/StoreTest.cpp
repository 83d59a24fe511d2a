/*
 * Exercises a directory-backed PIM store: each subdirectory of a root becomes a store, each store
 * holds a folder tree, and vCard files in a Contacts folder are exposed as items. Each test builds
 * a temporary tree, mostly through StoreFixture, opens a PimStore on it and checks several
 * behaviours: folder lookup and its errors, entry identifiers that survive reopening, file names
 * chosen for saved items, files skipped with or without a warning, re-reading only changed files
 * (counted by filesRead), and symlinked trees. Two tests reopen the root in a fresh PimStore after
 * the first is destroyed, so identifiers must resolve from disk rather than from memory.
 */
#include "StoreFixture.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/OutlookError.h"
#include "support/TestMain.h"

#include <QRegularExpression>

namespace {

// Builds a minimal vCard 3.0 with CRLF line endings. A null uid omits the UID line, which is how
// tests make a card without one; an empty but non-null uid would still write a bare "UID:" line.
// For example, card("uid-a", "Ann") yields BEGIN, VERSION, FN:Ann, UID:uid-a and END lines.
QByteArray card(const QString& uid, const QString& fn)
{
    QByteArray data = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + fn.toUtf8() + "\r\n";
    if (!uid.isNull())
        data += "UID:" + uid.toUtf8() + "\r\n";
    return data + "END:VCARD\r\n";
}

// Yields a null QString for a null pointer or a non-contact item, so a failed lookup makes the
// comparison fail instead of dereferencing null.
QString fileAsOf(const std::shared_ptr<outlook::Item>& item)
{
    const auto contact = std::dynamic_pointer_cast<outlook::ContactItem>(item);
    return contact ? contact->fileAs() : QString();
}

// Moves the modification time ahead so a rewrite is seen as a change even if it lands within the
// same timestamp as the first write. A failing QVERIFY here returns only from this helper, not
// from the calling test.
void setModified(const QString& path, int secondsAhead)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(secondsAhead),
                          QFileDevice::FileModificationTime));
}

} // namespace

class StoreTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultStoreAndFolders()
    {
        // The "stores" subdirectory does not exist yet, so ensureDefaultStore has to create the
        // root as well as the default store.
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("stores"));
        outlook::PimStore pim(root);
        pim.ensureDefaultStore();
        QCOMPARE(pim.folderCount(), 1);
        outlook::Folder* personal = pim.folder(1);
        QCOMPARE(personal->name(), QStringLiteral("Personal Folders"));
        // The default store gets five subfolders, and the check below expects them at 1-based
        // indices in alphabetical order.
        QCOMPARE(personal->folderCount(), 5);
        QStringList names;
        for (int i = 1; i <= personal->folderCount(); ++i)
            names.append(personal->folder(i)->name());
        QCOMPARE(names, (QStringList{"Calendar", "Contacts", "Inbox", "Journal", "Tasks"}));
        QCOMPARE(personal->folders(QStringLiteral("Contacts"))->items().count(), 0);
        // Unknown names, index 0 and an index past the count all throw, as does item(1) on the
        // store's top folder, which holds no items.
        QVERIFY_EXCEPTION_THROWN(personal->folders(QStringLiteral("Nope")), outlook::OutlookError);
        QVERIFY_EXCEPTION_THROWN(pim.folders(QStringLiteral("Nope")), outlook::OutlookError);
        QVERIFY_EXCEPTION_THROWN(personal->folder(0), outlook::OutlookError);
        QVERIFY_EXCEPTION_THROWN(personal->folder(6), outlook::OutlookError);
        QVERIFY_EXCEPTION_THROWN(personal->items().item(1), outlook::OutlookError);

        // A root that already has a store is left alone.
        QDir(root).mkpath(QStringLiteral("Work"));
        QDir(root).rename(QStringLiteral("Personal Folders"), QStringLiteral("Old"));
        outlook::PimStore again(root);
        again.ensureDefaultStore();
        QCOMPARE(again.folderCount(), 2);
        QVERIFY_EXCEPTION_THROWN(again.folders(QStringLiteral("Personal Folders")),
                                 outlook::OutlookError);
    }

    void identifiersStableAcrossInstances()
    {
        StoreFixture fx;
        fx.write(QStringLiteral("a.vcf"), card(QStringLiteral("uid-a"), QStringLiteral("Ann")));
        fx.write(QStringLiteral("b.vcf"), card(QString(), QStringLiteral("Bob")));
        // The ids are captured inside a scope so the first PimStore is destroyed before the root
        // is reopened below.
        QString storeId, idA, idB, idNew;
        {
            outlook::PimStore pim(fx.root);
            outlook::Folder* contacts = StoreFixture::contacts(pim);
            const auto created = contacts->createContact();
            created->setFullName(QStringLiteral("Cy New"));
            // A new item has no entry id until it is saved.
            QVERIFY(created->entryId().isEmpty());
            created->save();
            idNew = created->entryId();
            const outlook::Items items = contacts->items();
            QCOMPARE(items.count(), 3);
            for (const auto& item : items) {
                if (fileAsOf(item) == QLatin1String("Ann"))
                    idA = item->entryId();
                else if (fileAsOf(item) == QLatin1String("Bob"))
                    idB = item->entryId();
            }
            storeId = contacts->storeId();
            QCOMPARE(pim.folders(QStringLiteral("Personal Folders"))->storeId(), storeId);
        }
        // An entry id is 120 uppercase hex digits: the first 80 are shared by every item of a
        // folder (its entryIdPrefix) and the last 40 tell the items apart, whether or not the card
        // had a UID.
        static const QRegularExpression hex120(QStringLiteral("^[0-9A-F]{120}$"));
        for (const QString& id : {idA, idB, idNew})
            QVERIFY2(hex120.match(id).hasMatch(), qPrintable(id));
        QCOMPARE(idA.left(80), idB.left(80));
        QCOMPARE(idA.left(80), idNew.left(80));
        QVERIFY(idA != idB && idA != idNew);

        outlook::PimStore pim(fx.root);
        QCOMPARE(StoreFixture::contacts(pim)->storeId(), storeId);
        QCOMPARE(fileAsOf(pim.getItemFromID(idA, storeId)), QStringLiteral("Ann"));
        QCOMPARE(fileAsOf(pim.getItemFromID(idB, storeId)), QStringLiteral("Bob"));
        // A lower-cased id still resolves, and the full name "Cy New" is filed as "New, Cy".
        QCOMPARE(fileAsOf(pim.getItemFromID(idNew.toLower(), storeId)), QStringLiteral("New, Cy"));
        // Another folder of the same store has another prefix.
        const QString tasksPrefix = pim.folders(QStringLiteral("Personal Folders"))
                                        ->folders(QStringLiteral("Tasks"))
                                        ->entryIdPrefix();
        QVERIFY(tasksPrefix != idA.left(80));
        // A wrong store id, an id one digit short, a valid item suffix behind another folder's
        // prefix and non-hex text must each throw instead of returning some item.
        QVERIFY_EXCEPTION_THROWN(pim.getItemFromID(idA, QStringLiteral("0123")),
                                 outlook::OutlookError);
        QVERIFY_EXCEPTION_THROWN(pim.getItemFromID(idA.left(119), storeId), outlook::OutlookError);
        QVERIFY_EXCEPTION_THROWN(pim.getItemFromID(tasksPrefix + idA.mid(80), storeId),
                                 outlook::OutlookError);
        QVERIFY_EXCEPTION_THROWN(pim.getItemFromID(QString(120, QLatin1Char('Z')), storeId),
                                 outlook::OutlookError);
    }

    // Two cards share one UID, so identifiers cannot be derived from the UID alone.
    void duplicateUidsGetDistinctIdentifiers()
    {
        StoreFixture fx;
        fx.write(QStringLiteral("one.vcf"), card(QStringLiteral("same"), QStringLiteral("One")));
        fx.write(QStringLiteral("two.vcf"), card(QStringLiteral("same"), QStringLiteral("Two")));
        fx.write(QStringLiteral("three.vcf"),
                 card(QStringLiteral("unique"), QStringLiteral("Three")));
        outlook::PimStore pim(fx.root);
        outlook::Folder* contacts = StoreFixture::contacts(pim);
        const outlook::Items items = contacts->items();
        QCOMPARE(items.count(), 3);
        QSet<QString> ids;
        for (const auto& item : items) {
            ids.insert(item->entryId());
            // A lookup by id returns the very same shared object the folder listed.
            QCOMPARE(pim.getItemFromID(item->entryId(), contacts->storeId()), item);
        }
        QCOMPARE(ids.size(), 3);
    }

    // An empty expected value means only the general checks below apply, because the exact name
    // for hostile or empty UIDs is not fixed. Dots, slashes, spaces and control characters each
    // become an underscore, as in "a b\nc" giving "a_b_c.vcf".
    void newItemGetsSafeFileName_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("expected"); // empty: any safe name
        QTest::newRow("plain") << "ab12-cd@host"
                               << "ab12-cd@host.vcf";
        QTest::newRow("dots are replaced") << "a.b"
                                           << "a_b.vcf";
        QTest::newRow("parent folder") << "../../evil"
                                       << "";
        QTest::newRow("only dots") << ".."
                                   << "";
        QTest::newRow("slash") << "a/b"
                               << "a_b.vcf";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("very long") << QString(300, QLatin1Char('x')) << "";
        QTest::newRow("control and space") << "a b\nc"
                                           << "a_b_c.vcf";
    }
    void newItemGetsSafeFileName()
    {
        QFETCH(QString, uid);
        QFETCH(QString, expected);
        StoreFixture fx;
        outlook::PimStore pim(fx.root);
        outlook::Folder* contacts = StoreFixture::contacts(pim);
        // The UID is passed in directly so the file name is derived from it.
        const auto contact = outlook::ContactItem::create(contacts, uid);
        contact->setFullName(QStringLiteral("Hostile"));
        contact->save();
        const QStringList files = QDir(fx.contactsPath()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString name = files.first();
        QCOMPARE(contact->fileName(), name);
        // A leading dot would hide the file or point at a parent folder. The length bound covers
        // the 300-character UID, which must be shortened.
        QVERIFY(!name.startsWith(QLatin1Char('.')));
        QVERIFY(name.endsWith(QLatin1String(".vcf")));
        QVERIFY(name.size() < 100);
        if (!expected.isEmpty())
            QCOMPARE(name, expected);
        // Saved again, it keeps its name; a second item with the same UID gets another one.
        contact->save();
        outlook::ContactItem::create(contacts, uid)->save();
        QCOMPARE(QDir(fx.contactsPath()).entryList(QDir::Files).size(), 2);
        QVERIFY(QDir(fx.contactsPath()).entryList(QDir::Files).contains(name));
    }

    void badAndForeignFilesAreLeftAlone()
    {
        StoreFixture fx;
        const QString malformed = fx.copyFixture(QStringLiteral("malformed.vcf"));
        const QByteArray malformedBytes = StoreFixture::read(malformed);
        fx.write(QStringLiteral("good.vcf"), card(QStringLiteral("good"), QStringLiteral("Good")));
        fx.write(QStringLiteral("empty.vcf"), QByteArray());
        // The explicit length is needed because the data starts with a NUL byte.
        fx.write(QStringLiteral("binary.vcf"), QByteArray("\0\xff\xfe BEGIN:VCARD", 16));
        fx.write(QStringLiteral(".hidden.vcf"),
                 card(QStringLiteral("h"), QStringLiteral("Hidden")));
        fx.write(QStringLiteral("partial.vcf.tmp"),
                 card(QStringLiteral("t"), QStringLiteral("Temp")));
        fx.write(QStringLiteral("readme.txt"), "BEGIN:VCARD\r\nFN:Text\r\nEND:VCARD\r\n");
        QDir(fx.contactsPath()).mkpath(QStringLiteral("Sub"));

        outlook::PimStore pim(fx.root);
        outlook::Folder* contacts = StoreFixture::contacts(pim);
        // Only these three files warn. The hidden file, the .tmp and .txt files and the Sub
        // directory are skipped silently. The expected messages must be registered before items()
        // reads the folder.
        for (const char* bad : {"binary.vcf", "empty.vcf", "malformed.vcf"})
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(QStringLiteral("Skipping malformed.*") + QLatin1String(bad)));
        // Only good.vcf yields an item.
        QCOMPARE(contacts->items().count(), 1);
        const auto good =
            std::dynamic_pointer_cast<outlook::ContactItem>(contacts->items().item(1));
        good->setJobTitle(QStringLiteral("Boss"));
        good->save();
        const auto extra = contacts->createContact();
        extra->save();
        extra->Delete();
        // After Delete the file is gone, or the item never had a path.
        QVERIFY(!QFile::exists(extra->filePath()) || extra->filePath().isEmpty());
        QCOMPARE(contacts->items().count(), 1);
        QCOMPARE(StoreFixture::read(malformed), malformedBytes);
        // Seven files remain: the six written plus malformed.vcf. The created-and-deleted contact
        // leaves none, and QDir::Hidden is needed to count .hidden.vcf.
        QCOMPARE(QDir(fx.contactsPath()).entryList(QDir::Files | QDir::Hidden).size(), 7);
    }

    void onlyChangedFilesAreReadAgain()
    {
        StoreFixture fx;
        for (const char* name : {"a", "b", "c"})
            fx.write(QLatin1String(name) + QStringLiteral(".vcf"),
                     card(QLatin1String(name), QLatin1String(name)));
        outlook::PimStore pim(fx.root);
        outlook::Folder* contacts = StoreFixture::contacts(pim);
        const QString storeId = contacts->storeId();
        const outlook::Items first = contacts->items();
        // The first listing reads each of the three files once.
        QCOMPARE(pim.filesRead(), 3);
        const QString idC = first.item(3)->entryId();
        QCOMPARE(contacts->items().count(), 3);
        QCOMPARE(pim.filesRead(), 3);
        // An unchanged file keeps its cached item object.
        QCOMPARE(contacts->items().item(1), first.item(1)); // the same object, not a copy

        fx.write(QStringLiteral("b.vcf"), card(QStringLiteral("b"), QStringLiteral("Bee")));
        setModified(QDir(fx.contactsPath()).filePath(QStringLiteral("b.vcf")), 5);
        const outlook::Items second = contacts->items();
        // Only b.vcf is read again, raising the count from 3 to 4. The test relies on items
        // following file-name order, so b is item 2.
        QCOMPARE(pim.filesRead(), 4);
        QCOMPARE(fileAsOf(second.item(2)), QStringLiteral("Bee"));
        QCOMPARE(second.item(1), first.item(1));

        // A save of ours is not read back as a change.
        std::dynamic_pointer_cast<outlook::ContactItem>(second.item(1))
            ->setJobTitle(QStringLiteral("Chief"));
        // Saving updates the file's time, yet the store must not treat its own write as a change,
        // so the count stays at 4.
        second.item(1)->save();
        contacts->items();
        QCOMPARE(pim.filesRead(), 4);

        // Removing a file drops its item from the listing, and its id stops resolving.
        QVERIFY(QFile::remove(QDir(fx.contactsPath()).filePath(QStringLiteral("c.vcf"))));
        QCOMPARE(contacts->items().count(), 2);
        QVERIFY_EXCEPTION_THROWN(pim.getItemFromID(idC, storeId), outlook::OutlookError);
        fx.write(QStringLiteral("d.vcf"), card(QStringLiteral("d"), QStringLiteral("Dee")));
        QCOMPARE(contacts->items().count(), 3);
        // The new file d.vcf is the only extra read, taking the count to 5.
        QCOMPARE(pim.filesRead(), 5);
    }

    // Symlinks into the root and back into a tree must be recognised instead of being walked
    // forever.
    void symlinkedTreesAreStoresWithoutLoops()
    {
        StoreFixture fx;
        const QString vdir = fx.dir.filePath(QStringLiteral("vdir"));
        QDir(vdir).mkpath(QStringLiteral("addressbook/Sub"));
        // The symlink Synced becomes a store of its own. Loop points at the root itself and Back
        // points from inside vdir at vdir, so both must be refused with a warning.
        QFile::link(vdir, QDir(fx.root).filePath(QStringLiteral("Synced")));
        QFile::link(fx.root, QDir(fx.root).filePath(QStringLiteral("Loop")));
        QFile::link(vdir, QDir(vdir).filePath(QStringLiteral("addressbook/Back")));
        QFile f(QDir(vdir).filePath(QStringLiteral("addressbook/x.vcf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(card(QStringLiteral("x"), QStringLiteral("Synced Person")));
        f.close();

        QString entryId, storeId;
        {
            outlook::PimStore pim(fx.root);
            // The warning is expected when folderCount first scans the root, so it is registered
            // before that call.
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("back into the root")));
            QCOMPARE(pim.folderCount(), 2);
            outlook::Folder* synced = pim.folders(QStringLiteral("Synced"));
            QVERIFY(synced->storeId() !=
                    pim.folders(QStringLiteral("Personal Folders"))->storeId());
            outlook::Folder* book = synced->folders(QStringLiteral("addressbook"));
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("leads back into itself")));
            // Back is refused, leaving Sub as the only subfolder.
            QCOMPARE(book->folderCount(), 1);
            QCOMPARE(book->folder(1)->name(), QStringLiteral("Sub"));
            QList<outlook::Folder*> all;
            synced->collectFolders(all);
            // Two collected folders show that the Back link is not followed.
            QCOMPARE(all.size(), 2);
            QCOMPARE(book->items().count(), 1);
            entryId = book->items().item(1)->entryId();
            storeId = synced->storeId();
        }
        // No marker file is written into the linked tree, yet the item's identifiers must still
        // resolve from a freshly opened store.
        QVERIFY(!QFile::exists(QDir(vdir).filePath(QStringLiteral(".kestrova-store-id"))));
        outlook::PimStore pim(fx.root);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("back into the root")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("leads back into itself")));
        QCOMPARE(fileAsOf(pim.getItemFromID(entryId, storeId)), QStringLiteral("Synced Person"));
    }
};

KESTROVA_TEST_MAIN(StoreTest)
#include "StoreTest.moc"
