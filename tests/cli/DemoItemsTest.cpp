// kestrova-tool demo and items, run as separate programs on stores in
// temporary folders; what demo writes is read back through the store library.

#include "ToolRun.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/Application.h"
#include "platform/outlook/AppointmentItem.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/JournalItem.h"
#include "platform/outlook/MailItem.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/TaskItem.h"
#include "support/TestMain.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <algorithm>

namespace {

// Every demo run is given this day as --today, and inRange counts offsets from it, so the date
// checks do not depend on when the tests run.
const QDate today(2026, 12, 13);
const QString storeName = QStringLiteral("Personal Folders");

using Run = ToolRun;

Run tool(const QStringList& arguments)
{
    return runTool(arguments);
}

// A demo run on a fixed day, with counts small enough for a quick test but
// large enough that every kind of value shows up.
QStringList demoArguments(const QString& root, const QString& seed)
{
    // The counts total 200 + 60 + 45 + 20 + 10 = 335 item files, the figure
    // sameSeedWritesTheSameItems checks; --store keeps each run inside the given root and out of
    // the program's configured one.
    return {QStringLiteral("demo"),
            QStringLiteral("--contacts"),
            QStringLiteral("200"),
            QStringLiteral("--tasks"),
            QStringLiteral("60"),
            QStringLiteral("--events"),
            QStringLiteral("45"),
            QStringLiteral("--mails"),
            QStringLiteral("20"),
            QStringLiteral("--journal"),
            QStringLiteral("10"),
            QStringLiteral("--seed"),
            seed,
            QStringLiteral("--today"),
            today.toString(Qt::ISODate),
            QStringLiteral("--store"),
            root};
}

// Every file below root with its content, by path inside root. The store's
// identity file is left out: it names the store, not its items.
QMap<QString, QByteArray> itemFiles(const QString& root)
{
    QMap<QString, QByteArray> files;
    // Hidden files are included so dot-files are compared too; keys are paths relative to root, so
    // two stores in different temporary folders compare equal when their contents are the same.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.fileName().endsWith(QLatin1String(".kestrova-store-id")))
            continue;
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(root).relativeFilePath(file.fileName()), file.readAll());
    }
    return files;
}

// Resolves a folder directly below the one store these tests use.
outlook::Folder* folder(outlook::PimStore& pim, const QString& name)
{
    return pim.folders(storeName)->folders(name);
}

template <typename T>
std::vector<std::shared_ptr<T>> itemsOf(outlook::PimStore& pim, const QString& name)
{
    // A failed cast is logged but the null pointer is still appended, so the list keeps the
    // folder's count and the caller's QVERIFY on each item fails on the item of the wrong kind.
    std::vector<std::shared_ptr<T>> list;
    for (const auto& item : folder(pim, name)->items()) {
        auto typed = std::dynamic_pointer_cast<T>(item);
        if (!typed)
            qWarning() << "not of the folder's kind:" << item->fileName();
        list.push_back(typed);
    }
    return list;
}

// Both ends are inclusive; for example, inRange(d, -30, 45) accepts 2026-11-13 through 2027-01-27.
bool inRange(const QDate& day, int from, int to)
{
    return day >= today.addDays(from) && day <= today.addDays(to);
}

} // namespace

class DemoItemsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void itemsListsEveryItem_data();
    void itemsListsEveryItem();
    void sameSeedWritesTheSameItems();
    void otherSeedWritesOtherItems();
    void contactsReadBackThroughTheStore();
    void tasksCoverEveryStatusAndImportance();
    void eventsSpreadOverTheWeeksAroundToday();
    void mailAndJournalReadBack();
    void demoUsesTheProgramsStoreRoot_data();
    void demoUsesTheProgramsStoreRoot();
    void unresolvablePathsFail_data();
    void unresolvablePathsFail();
    void demoAddsOnlyNewFiles();
    void demoRefusesARootItCannotMake();
    void commandLine_data();
    void commandLine();

private:
    QString lines(const QString& root, const QString& path, bool withFolderPart = true) const;

    QTemporaryDir m_dir;
    QString m_root; // filled once by demo with seed 7; the tests only read it
};

// Runs once before every test function, so the seed-7 store at m_root is shared; tests that write
// anything use temporary folders of their own.
void DemoItemsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_root = m_dir.filePath(QStringLiteral("stores"));
    // err is compared before exitCode so a failing run reports the tool's own message.
    const Run run = tool(demoArguments(m_root, QStringLiteral("7")));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("200 contacts in Personal Folders/Contacts")),
             qPrintable(run.out));
    QVERIFY(run.out.contains(QStringLiteral("10 journal entries in Personal Folders/Journal")));
}

// The listing of a folder; without the folder part of the identifiers (which
// comes from the store's own identity) when withFolderPart is false.
QString DemoItemsTest::lines(const QString& root, const QString& path, bool withFolderPart) const
{
    // A failed run returns its error as the listing, so a comparison built on it fails and shows
    // why, instead of comparing two empty outputs.
    const Run run = tool({QStringLiteral("items"), QStringLiteral("--store"), root, path});
    if (run.exitCode != 0)
        return QStringLiteral("failed: ") + run.err;
    if (withFolderPart)
        return run.out;
    QStringList result;
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        result.append(line.mid(80));
    return result.join(QLatin1Char('\n'));
}

void DemoItemsTest::itemsListsEveryItem_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("count");

    // Counts match those passed in demoArguments.
    QTest::newRow("contacts") << "Contacts"
                              << "contact" << 200;
    QTest::newRow("tasks") << "Tasks"
                           << "task" << 60;
    QTest::newRow("calendar") << "Calendar"
                              << "appointment" << 45;
    QTest::newRow("inbox") << "Inbox"
                           << "mail" << 20;
    QTest::newRow("journal") << "Journal"
                             << "journal" << 10;
}

void DemoItemsTest::itemsListsEveryItem()
{
    QFETCH(QString, folderName);
    QFETCH(QString, kind);
    QFETCH(int, count);

    // Names match in any case, as in the program's folder settings.
    const Run run = tool({QStringLiteral("items"), QStringLiteral("--store"), m_root,
                          storeName.toLower() + QLatin1Char('/') + folderName.toUpper()});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line per item; SkipEmptyParts drops the empty piece after the final newline.
    QCOMPARE(lines.size(), count);
    // Every file written is an item the store reads: none was skipped as malformed.
    QCOMPARE(QDir(m_root + QLatin1Char('/') + storeName + QLatin1Char('/') + folderName)
                 .entryList(QDir::Files)
                 .size(),
             count);

    // An identifier is 120 upper-case hex digits; a file-as is "Last, First" with an optional
    // middle initial, such as "Dunn, Di A.".
    static const QRegularExpression entryId(QStringLiteral("^[0-9A-F]{120}$"));
    static const QRegularExpression fileAs(QStringLiteral("^[^,]+, \\S+( [A-Z]\\.)?$"));
    QSet<QString> ids;
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 3);
        QVERIFY2(entryId.match(fields[0]).hasMatch(), qPrintable(line));
        QCOMPARE(fields[0].left(80), lines.first().left(80)); // one folder
        QCOMPARE(fields[1], kind);
        QVERIFY2(!fields[2].isEmpty(), qPrintable(line));
        if (kind == QLatin1String("contact"))
            QVERIFY2(fileAs.match(fields[2]).hasMatch(), qPrintable(fields[2]));
        ids.insert(fields[0]);
    }
    // Distinct identifiers, one per item, show no two items share one.
    QCOMPARE(ids.size(), count);

    // The identifiers listed open the items they name.
    outlook::PimStore pim(m_root);
    // The folder's store id is passed with each identifier; only the first and last lines are
    // opened, which is enough to show listed ids resolve.
    const QString storeId = folder(pim, folderName)->storeId();
    for (const QString& line : {lines.first(), lines.last()}) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        const auto item = pim.getItemFromID(fields[0], storeId);
        const auto* contact = dynamic_cast<const outlook::ContactItem*>(item.get());
        // The listing shows a contact's file-as and any other item's subject, so the same property
        // is read back here.
        QCOMPARE(contact ? contact->fileAs() : item->subject(), fields[2]);
    }
}

void DemoItemsTest::sameSeedWritesTheSameItems()
{
    QTemporaryDir other;
    const QString root = other.filePath(QStringLiteral("stores"));
    QCOMPARE(tool(demoArguments(root, QStringLiteral("7"))).exitCode, 0);

    const QMap<QString, QByteArray> files = itemFiles(root);
    // Same seed, same file names and same bytes; the identity file is outside this comparison.
    QCOMPARE(files.size(), 200 + 60 + 45 + 20 + 10);
    QVERIFY(files == itemFiles(m_root));
    // The item parts of the identifiers come from the UIDs and match; the folder
    // parts come from each store's identity.
    for (const char* name : {"Contacts", "Tasks", "Calendar", "Inbox", "Journal"}) {
        const QString path = storeName + QLatin1Char('/') + QLatin1String(name);
        // Each store has its own identity, so full identifiers differ; only the item parts, kinds
        // and names must match.
        QCOMPARE(lines(root, path, false), lines(m_root, path, false));
    }
}

void DemoItemsTest::otherSeedWritesOtherItems()
{
    QTemporaryDir other;
    const QString root = other.filePath(QStringLiteral("stores"));
    QCOMPARE(tool(demoArguments(root, QStringLiteral("8"))).exitCode, 0);

    const QMap<QString, QByteArray> files = itemFiles(root);
    const QMap<QString, QByteArray> seven = itemFiles(m_root);
    // Same number of files, yet no path is shared, so the file names depend on the seed.
    QCOMPARE(files.size(), seven.size());
    for (auto it = files.begin(); it != files.end(); ++it)
        QVERIFY2(!seven.contains(it.key()), qPrintable(it.key()));
    // Other people, not the same people under other names.
    auto names = [](const QString& listing) {
        QStringList result;
        for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            result.append(line.section(QLatin1Char('\t'), 2));
        result.sort();
        return result;
    };
    const QString contacts = storeName + QStringLiteral("/Contacts");
    QVERIFY(names(lines(root, contacts)) != names(lines(m_root, contacts)));
}

void DemoItemsTest::contactsReadBackThroughTheStore()
{
    outlook::PimStore pim(m_root);
    const auto contacts = itemsOf<outlook::ContactItem>(pim, QStringLiteral("Contacts"));
    // size_t because itemsOf returns a std::vector.
    QCOMPARE(contacts.size(), size_t(200));

    // Every address ends in "City, ST 12345-6789".
    static const QRegularExpression zipPlus4(
        QStringLiteral("\\n[^\\n,]+, [A-Z]{2} \\d{5}-\\d{4}$"));
    static const QRegularExpression phone(QStringLiteral("^\\(\\d{3}\\) 555-01\\d\\d$"));
    // Made-up data must never reach a real mailbox or web site.
    static const QRegularExpression reserved(QStringLiteral("(^|[.@])example(\\.(com|net|org))?$"));
    QHash<QString, int> perCompany;
    QSet<QString> phoneKinds;
    int withoutCompany = 0, titles = 0, webPages = 0, business = 0, home = 0, other = 0;
    for (const auto& c : contacts) {
        QVERIFY(c);
        const QString who = c->fileAs();
        QVERIFY2(!c->fullName().isEmpty(), qPrintable(who));
        int phones = 0;
        for (const QString& property : outlook::ContactItem::telephoneProperties()) {
            const QString number = c->telephone(property);
            if (number.isEmpty())
                continue;
            QVERIFY2(phone.match(number).hasMatch(), qPrintable(who + QLatin1Char(' ') + number));
            phoneKinds.insert(property);
            ++phones;
        }
        // Every contact has at least two numbers in the fixed format.
        QVERIFY2(phones >= 2, qPrintable(who));
        const QStringList addresses =
            QStringList{c->businessAddress(), c->homeAddress(), c->otherAddress()};
        // Each contact has at least one of the three addresses.
        QVERIFY2(!addresses.join(QString()).isEmpty(), qPrintable(who));
        for (const QString& address : addresses)
            QVERIFY2(address.isEmpty() || zipPlus4.match(address).hasMatch(), qPrintable(address));
        // Each bool adds 0 or 1, counting how many contacts have each kind of address.
        business += !c->businessAddress().isEmpty();
        home += !c->homeAddress().isEmpty();
        other += !c->otherAddress().isEmpty();
        // Mail goes to the office of those who have one.
        QCOMPARE(c->mailingAddress(),
                 c->companyName().isEmpty() ? c->homeAddress() : c->businessAddress());
        // The first e-mail type is checked on every contact, even where no address is set.
        QCOMPARE(c->emailAddressType(1), QStringLiteral("SMTP"));
        for (int n = 1; n <= 3; ++n)
            if (const QString address = c->emailAddress(n); !address.isEmpty())
                QVERIFY2(reserved.match(address).hasMatch(), qPrintable(address));
        if (!c->webPage().isEmpty()) {
            ++webPages;
            QVERIFY2(reserved.match(QUrl(c->webPage()).host()).hasMatch(),
                     qPrintable(c->webPage()));
        }
        if (c->companyName().isEmpty())
            ++withoutCompany;
        else
            ++perCompany[c->companyName()];
        titles += !c->jobTitle().isEmpty();
    }
    // Every telephone property, the seven with the store's own role marker included.
    QCOMPARE(phoneKinds.size(), outlook::ContactItem::telephoneProperties().size());
    QVERIFY(business > 0 && home > 0 && other > 0);
    // Some, but fewer than half of the 200, have no company.
    QVERIFY(withoutCompany > 0 && withoutCompany < 100);
    QVERIFY(titles > 0 && webPages > 0);
    // Several people per company.
    const int colleagues = int(std::count_if(perCompany.begin(), perCompany.end(),
                                             [](int people) { return people >= 2; }));
    // At least half the companies have two or more people; with 40 companies, 20 must.
    QVERIFY2(colleagues >= perCompany.size() / 2, qPrintable(QString::number(colleagues)));
    // The largest company has at least four people.
    QVERIFY(*std::max_element(perCompany.begin(), perCompany.end()) >= 4);
}

void DemoItemsTest::tasksCoverEveryStatusAndImportance()
{
    outlook::PimStore pim(m_root);
    const auto tasks = itemsOf<outlook::TaskItem>(pim, QStringLiteral("Tasks"));
    // Status and importance pairs; 5 * 3 distinct pairs are required below.
    QSet<QPair<int, int>> seen;
    int undated = 0, overdue = 0, ahead = 0, complete = 0;
    for (const auto& t : tasks) {
        QVERIFY(t);
        QVERIFY(!t->subject().isEmpty());
        seen.insert({t->status(), t->importance()});
        // Status 2 is the value the "[Status] <> 2" filter below leaves out, so the two counts
        // agree.
        complete += t->status() == 2;
        const QDate due = t->dueDate().date();
        // An undated task reports TaskItem::noDate(), so dates are compared with its date.
        if (due == outlook::TaskItem::noDate().date())
            ++undated;
        else if (due < today)
            ++overdue;
        else if (due > today)
            ++ahead;
        QVERIFY2(due == outlook::TaskItem::noDate().date() || inRange(due, -30, 45),
                 qPrintable(due.toString()));
    }
    QCOMPARE(seen.size(), 5 * 3);
    QVERIFY(undated > 0 && overdue > 0 && ahead > 0);
    // The task pane's filter sees the same statuses.
    QCOMPARE(folder(pim, QStringLiteral("Tasks"))
                 ->items()
                 .restrict(QStringLiteral("[Status] <> 2"))
                 .count(),
             60 - complete);
}

void DemoItemsTest::eventsSpreadOverTheWeeksAroundToday()
{
    outlook::PimStore pim(m_root);
    const auto events = itemsOf<outlook::AppointmentItem>(pim, QStringLiteral("Calendar"));
    QHash<QDate, int> perDay;
    int before = 0, after = 0;
    for (const auto& e : events) {
        QVERIFY(e);
        const QDateTime start = e->start();
        // Every start falls between 22 days before and 36 days after today.
        QVERIFY2(inRange(start.date(), -22, 36), qPrintable(start.toString()));
        // A start at midnight is taken as all day; any other is a timed event.
        if (start.time() == QTime(0, 0)) {
            // All day: the store reports the last day itself as the end.
            QVERIFY2(e->end() >= start && e->end().time() == QTime(0, 0), qPrintable(e->subject()));
        } else {
            // Times are the same clock time in any zone: office hours here too.
            QVERIFY2(start.time() >= QTime(8, 0) && start.time() <= QTime(16, 45),
                     qPrintable(start.toString()));
            // Timed events end after they start and last at most two hours.
            QVERIFY2(e->end() > start && e->end() <= start.addSecs(2 * 3600),
                     qPrintable(e->subject()));
        }
        ++perDay[start.date()];
        before += start.date() < today;
        after += start.date() > today;
    }
    QVERIFY(before > 0 && after > 0);
    // Some day holds at least two events, so overlapping days occur.
    QVERIFY(*std::max_element(perDay.begin(), perDay.end()) >= 2);
}

void DemoItemsTest::mailAndJournalReadBack()
{
    outlook::PimStore pim(m_root);
    QSet<QString> people;
    // Full names of contacts, to tell which senders are contacts.
    for (const auto& c : itemsOf<outlook::ContactItem>(pim, QStringLiteral("Contacts")))
        people.insert(c->fullName());
    int fromContacts = 0;
    for (const auto& m : itemsOf<outlook::MailItem>(pim, QStringLiteral("Inbox"))) {
        QVERIFY(m);
        QVERIFY(!m->senderName().isEmpty());
        fromContacts += people.contains(m->senderName());
        // Subjects must be decoded: no encoded-word "=?" marker may remain.
        QVERIFY2(!m->subject().isEmpty() && !m->subject().contains(QLatin1String("=?")),
                 qPrintable(m->subject()));
        QVERIFY(!m->body().trimmed().isEmpty());
        QCOMPARE(m->to(), QStringLiteral("you@example.com"));
        // Received from 22 days before today up to the day after.
        QVERIFY2(inRange(m->receivedTime().date(), -22, 1), qPrintable(m->subject()));
    }
    QVERIFY(fromContacts > 0);
    for (const auto& j : itemsOf<outlook::JournalItem>(pim, QStringLiteral("Journal"))) {
        QVERIFY(j);
        QVERIFY(!j->subject().isEmpty() && !j->body().isEmpty());
        // Journal entries lie in the 30 days up to and including today.
        QVERIFY2(inRange(j->start().date(), -30, 0), qPrintable(j->start().toString()));
    }
}

void DemoItemsTest::demoUsesTheProgramsStoreRoot_data()
{
    QTest::addColumn<QString>("setting"); // "<folder>": a folder of the test's; null: none
    QTest::newRow("Store Root setting") << "<folder>";
    QTest::newRow("no setting: the default root") << QString();
    // As in the program: empty means the default place, not the current folder.
    QTest::newRow("empty setting: the default root") << "";
}

void DemoItemsTest::demoUsesTheProgramsStoreRoot()
{
    QFETCH(QString, setting);
    namespace K = SettingKeys;
    QTemporaryDir elsewhere;
    const bool configured = setting == QLatin1String("<folder>");
    // Rows without a configured folder use the default root, which the tool is expected to fill.
    const QString root = configured ? elsewhere.filePath(QStringLiteral("my stores"))
                                    : outlook::Application::defaultStoreRoot();
    if (!configured)
        QVERIFY(QDir(root).removeRecursively()); // what an earlier row left there
    {
        // Scoped so the removal is written when this QSettings is destroyed, before WriteSetting
        // writes to the same file.
        QSettings settings(SettingsFilePath(), QSettings::IniFormat);
        settings.remove(QStringLiteral("Main/Store Root"));
    }
    // A null setting writes nothing; the empty one writes an empty value, which must still mean
    // the default root.
    if (!setting.isNull())
        QVERIFY(WriteSetting(QLatin1String(K::App::Main), QLatin1String(K::Section::Main),
                             QLatin1String(K::StoreRoot), configured ? root : setting));

    QTemporaryDir workingFolder;
    // No --store: the root must come from the settings or the default; counts of 3 and 0 keep the
    // run quick.
    const Run run =
        runTool({QStringLiteral("demo"), QStringLiteral("--contacts"), QStringLiteral("3"),
                 QStringLiteral("--tasks"), QStringLiteral("0"), QStringLiteral("--events"),
                 QStringLiteral("0"), QStringLiteral("--mails"), QStringLiteral("0"),
                 QStringLiteral("--journal"), QStringLiteral("0")},
                QProcessEnvironment::systemEnvironment(), workingFolder.path());
    QCOMPARE(run.exitCode, 0);
    // The tool names the root it used in its output.
    QVERIFY2(run.out.contains(root), qPrintable(run.out));
    // An empty root got the whole default store, and the items read back from it.
    for (const char* name : {"Contacts", "Tasks", "Calendar", "Inbox", "Journal"})
        QVERIFY(QDir(root + QLatin1Char('/') + storeName).exists(QLatin1String(name)));
    // items without --store must resolve the same root and find exactly the three contacts.
    const Run items = runTool({QStringLiteral("items"), storeName + QStringLiteral("/Contacts")},
                              QProcessEnvironment::systemEnvironment(), workingFolder.path());
    QCOMPARE(items.exitCode, 0);
    QCOMPARE(items.out.count(QLatin1Char('\n')), 3);
    // Nothing went into the folder the tool ran in.
    QCOMPARE(QDir(workingFolder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
    // Removes the setting so later rows and tests start without it.
    QSettings(SettingsFilePath(), QSettings::IniFormat).remove(QStringLiteral("Main/Store Root"));
}

void DemoItemsTest::unresolvablePathsFail_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");

    // An empty root means the seed-7 store; every row fails with exit 1 and a message naming the
    // path.
    QTest::newRow("no folder, only a store") << ""
                                             << "Personal Folders"
                                             << "names no folder";
    QTest::newRow("a missing store") << ""
                                     << "Public Folders/Contacts"
                                     << "The folder \"Public Folders\" does not exist.";
    QTest::newRow("a missing folder") << ""
                                      << "Personal Folders/Notes"
                                      << "The folder \"Notes\" does not exist in";
    QTest::newRow("a folder below an item folder") << ""
                                                   << "Personal Folders/Contacts/Friends"
                                                   << "\"Friends\" does not exist in \"Contacts\"";
    QTest::newRow("an empty folder name") << ""
                                          << "Personal Folders//Contacts"
                                          << "The folder \"\" does not exist";
    QTest::newRow("a missing store root") << "absent"
                                          << "Personal Folders/Contacts"
                                          << "there is no store root at";
}

void DemoItemsTest::unresolvablePathsFail()
{
    QFETCH(QString, root);
    QFETCH(QString, path);
    QFETCH(QString, message);

    const QString storeRoot = root.isEmpty() ? m_root : m_dir.filePath(root);
    const Run run = tool({QStringLiteral("items"), QStringLiteral("--store"), storeRoot, path});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    // The error starts with the tool's name and the quoted path as given.
    QVERIFY2(run.err.startsWith(QStringLiteral("kestrova-tool: \"") + path + QLatin1Char('"')) &&
                 run.err.contains(message),
             qPrintable(run.err));
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1); // one clear line, no library log
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("absent"))));
}

void DemoItemsTest::demoAddsOnlyNewFiles()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("stores"));
    // A store of someone's own, with a folder in other case and an item of theirs.
    QVERIFY(QDir().mkpath(root + QStringLiteral("/Personal Folders/CONTACTS")));
    QFile own(root + QStringLiteral("/Personal Folders/CONTACTS/mine.vcf"));
    QVERIFY(own.open(QIODevice::WriteOnly));
    // A minimal vCard of theirs, with a UID the demo does not use.
    own.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Me\r\nN:;Me;;;\r\nUID:mine\r\nEND:VCARD\r\n");
    own.close();
    const QMap<QString, QByteArray> before = itemFiles(root);

    QStringList arguments = demoArguments(root, QStringLiteral("3"));
    const Run first = tool(arguments);
    QCOMPARE(first.exitCode, 0);
    QMap<QString, QByteArray> after = itemFiles(root);
    // Their file is as it was, the contacts went into their folder, and the
    // folders the store lacked were made.
    QCOMPARE(after.value(QStringLiteral("Personal Folders/CONTACTS/mine.vcf")),
             before.value(QStringLiteral("Personal Folders/CONTACTS/mine.vcf")));
    // 200 demo contacts plus their own file.
    QCOMPARE(
        QDir(root + QStringLiteral("/Personal Folders/CONTACTS")).entryList(QDir::Files).size(),
        201);
    // Their CONTACTS folder plus the four the store lacked: Tasks, Calendar, Inbox and Journal.
    QCOMPARE(QDir(root + QStringLiteral("/Personal Folders"))
                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                 .size(),
             5);

    // A run stopped part way (here: files of each kind missing) is completed
    // by the same command, file for file as one run would have written it.
    const QString contacts = root + QStringLiteral("/Personal Folders/CONTACTS/");
    const QString tasks = root + QStringLiteral("/Personal Folders/Tasks/");
    QStringList demoContacts =
        QDir(contacts).entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name);
    demoContacts.removeOne(QStringLiteral("mine.vcf"));
    const QStringList demoTasks = QDir(tasks).entryList(QDir::Files, QDir::Name);
    // Removes the last demo contact and the first task, by sorted name, to stand in for an
    // interrupted run.
    QVERIFY(QFile::remove(contacts + demoContacts.last()));
    QVERIFY(QFile::remove(tasks + demoTasks.first()));
    const Run resumed = tool(arguments);
    QCOMPARE(resumed.exitCode, 0);
    // The second run writes back only the missing files, and the store equals the one after the
    // first run.
    QVERIFY(itemFiles(root) == after);
    QCOMPARE(tool(arguments).exitCode, 0); // nothing missing: nothing written
    QVERIFY(itemFiles(root) == after);

    // A file of a demo name holding something else is someone's data:
    // refused before anything is written, saying how to start over.
    QFile changed(tasks + demoTasks.last());
    QVERIFY(changed.open(QIODevice::Append));
    changed.write("X-EDITED:yes\r\n");
    changed.close();
    QVERIFY(QFile::remove(tasks + demoTasks.first()));
    const QMap<QString, QByteArray> edited = itemFiles(root);
    const Run again = tool(arguments);
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains(QStringLiteral("to start over")), qPrintable(again.err));
    QCOMPARE(again.out, QString());
    // Refused before writing: the removed task is not restored, and every file is as it was.
    QVERIFY(itemFiles(root) == edited);
}

void DemoItemsTest::demoRefusesARootItCannotMake()
{
    QTemporaryDir dir;
    // The root path is an existing file, so the store folder cannot be made there.
    const QString root = dir.filePath(QStringLiteral("a file"));
    QFile file(root);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const Run run = tool(demoArguments(root, QStringLiteral("1")));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("kestrova-tool: Cannot create the store folder")),
             qPrintable(run.err));
    // The file is left in place and is still a file.
    QVERIFY(QFileInfo(root).isFile());
}

void DemoItemsTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("text"); // in the output, or in standard error when it fails

    // Both help rows use the same arguments; each checks one subcommand appears in the overview.
    QTest::newRow("--help lists demo") << QStringList{"--help"} << 0 << "Fill the PIM store";
    QTest::newRow("--help lists items")
        << QStringList{"--help"} << 0 << "List the items of a folder";
    QTest::newRow("demo --help") << QStringList{"demo", "--help"} << 0 << "--contacts N";
    QTest::newRow("items --help") << QStringList{"items", "--help"} << 0
                                  << "Usage: kestrova-tool items [--store DIR]";
    // Bad arguments exit 2; the message names the option and the value given.
    QTest::newRow("negative count") << QStringList{"demo", "--contacts", "-1"} << 2
                                    << "--contacts takes a count from 0 to 1000000, not \"-1\"";
    QTest::newRow("count too large")
        << QStringList{"demo", "--mails", "1000001"} << 2 << "--mails takes a count";
    QTest::newRow("count missing")
        << QStringList{"demo", "--tasks"} << 2 << "--tasks needs a value";
    QTest::newRow("seed not a number")
        << QStringList{"demo", "--seed", "abc"} << 2 << "--seed takes a whole number";
    // Month 13 does not exist, so the date is refused.
    QTest::newRow("no such day") << QStringList{"demo", "--today", "2026-13-01"} << 2
                                 << "--today takes a date as YYYY-MM-DD";
    QTest::newRow("unknown option")
        << QStringList{"demo", "--colour", "red"} << 2 << "cannot understand \"--colour\"";
    QTest::newRow("items without a path") << QStringList{"items"} << 2 << "say which folder";
    QTest::newRow("items with two paths")
        << QStringList{"items", "Personal Folders/Contacts", "Personal Folders/Tasks"} << 2
        << "cannot understand \"Personal Folders/Tasks\"";
    QTest::newRow("items --store without a value")
        << QStringList{"items", "--store"} << 2 << "--store needs a value";
}

void DemoItemsTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, text);

    // Pointed at a root that must stay unmade whatever goes wrong.
    const QString root = m_dir.filePath(QStringLiteral("never"));
    // --store goes right after the subcommand and only for demo rows; help and items rows run as
    // given.
    if (arguments.first() == QLatin1String("demo")) {
        arguments.insert(1, QStringLiteral("--store"));
        arguments.insert(2, root);
    }
    const Run run = tool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // Text of a successful run is looked for on standard output, that of a failed one on standard
    // error.
    const QString& where = exitCode == 0 ? run.out : run.err;
    QVERIFY2(where.contains(text), qPrintable(run.out + run.err));
    QVERIFY(!QFileInfo::exists(root));
}

KESTROVA_TEST_MAIN(DemoItemsTest)
#include "DemoItemsTest.moc"
