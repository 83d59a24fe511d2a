#include "contacts/ContactsCache.h"

#include "core/Clock.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/records/RecordFile.h"

#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QSet>
#include <algorithm>
#include <exception>
#include <memory>

Q_LOGGING_CATEGORY(lcContactsCache, "kestrova.contacts.cache")

using records::Answer;
using records::RecordFile;

namespace {

const QString lineBreak = QStringLiteral("\r\n");
const QString thanks = QStringLiteral("             thanks !");
// Contacts a minute, for the time estimate of a build.
constexpr double contactsPerMinute = 600.0001;
constexpr int progressStep = 100;
constexpr qint64 msecsPerDay = 86400000;

// Characters (code points) of a text; a lone surrogate counts as one.
int characterCount(QStringView text)
{
    int characters = 0;
    for (int i = 0; i < text.size(); ++i, ++characters) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return characters;
}

// UTF-16 units taken by the first `characters` characters of a text, or -1
// when it has fewer.
int unitsOf(QStringView text, int characters)
{
    int units = 0;
    for (; characters > 0; --characters) {
        if (units >= text.size())
            return -1;
        const bool pair = text[units].isHighSurrogate() && units + 1 < text.size() &&
                          text[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return units;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Two ASCII digits at `at`, or -1.
int lengthAt(QStringView text, int at)
{
    if (at + 2 > text.size())
        return -1;
    const QChar tens = text[at];
    const QChar ones = text[at + 1];
    auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (!digit(tens) || !digit(ones))
        return -1;
    return (tens.unicode() - '0') * 10 + (ones.unicode() - '0');
}

// A count in the form "##,###": grouped, and nothing at all for 0.
QString groupedCount(int count)
{
    return count == 0 ? QString() : QLocale().toString(count);
}

// Minutes in the form "#0.00".
QString minutesText(int count)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(count / contactsPerMinute, 'f', 2);
}

// The text form of a number: a leading space for the sign of a positive one.
QString numberKey(double value)
{
    const QString digits = QString::number(value, 'g', 15);
    return value < 0 ? digits : QLatin1Char(' ') + digits;
}

bool isCacheLayout(const records::Layout& layout)
{
    return layout.fieldCount() == 3 && layout.fieldType(1) == records::FieldType::Text &&
           layout.fieldType(2) == records::FieldType::Text &&
           layout.fieldType(3) == records::FieldType::Text &&
           layout.indexes() == std::vector<int>{3} && layout.keyLength(3) == 100;
}

// Opens the cache for writing, or for reading when it cannot be written.
// With `create`, a missing file is made first. A file of another layout is
// closed again and answers NotRecordFile.
Answer openCache(const QString& path, std::unique_ptr<RecordFile>& file, bool create = false)
{
    Answer answer = RecordFile::open(path, records::Access::ReadWrite, file);
    if (answer == records::CannotWrite)
        answer = RecordFile::open(path, records::Access::ReadOnly, file);
    if (answer == records::NoSuchFile && create) {
        answer = RecordFile::create(path, QString::fromLatin1(ContactsCache::LayoutDescriptor));
        if (answer == records::Ok)
            return openCache(path, file);
    }
    if (answer == records::Ok && !isCacheLayout(file->layout())) {
        qCWarning(lcContactsCache) << path << "is a record file of layout"
                                   << file->layout().descriptor() << ", not a contacts cache";
        file.reset();
        return records::NotRecordFile;
    }
    if (answer != records::Ok && answer != records::NoSuchFile)
        qCWarning(lcContactsCache) << path << "cannot be opened:" << records::describe(answer);
    return answer;
}

records::Record recordOf(const QString& fileAs, const QString& company, const QString& identity)
{
    return records::Record({fileAs, company, identity});
}

} // namespace

QString ContactIdentity::toString() const
{
    const int keyLength = characterCount(contactKey);
    if (keyLength > MaxLength)
        return QString();
    const int companyLength = std::min(characterCount(company), MaxLength);
    return twoDigits(keyLength) + contactKey + twoDigits(companyLength) + company;
}

bool ContactIdentity::parse(const QString& text, ContactIdentity& out)
{
    const QStringView view(text);
    const int keyLength = lengthAt(view, 0);
    if (keyLength < 0)
        return false;
    const int keyUnits = unitsOf(view.mid(2), keyLength);
    if (keyUnits < 0)
        return false;
    const int companyAt = 2 + keyUnits;
    const int companyLength = lengthAt(view, companyAt);
    if (companyLength < 0)
        return false;
    const QStringView rest = view.mid(companyAt + 2);
    const int restLength = characterCount(rest);
    if (companyLength < MaxLength ? restLength != companyLength : restLength < MaxLength)
        return false;
    out.contactKey = view.mid(2, keyUnits).toString();
    out.company = rest.toString();
    return true;
}

QString ContactsCache::fileFor(const QString& notesFolder, const QString& folderPath)
{
    QString name = notesFolder;
    if (!name.isEmpty() && !name.endsWith(QLatin1Char('/')))
        name += QLatin1Char('/');
    return name + QString(folderPath).replace(QLatin1Char('/'), QLatin1Char('~')) +
           QStringLiteral(" KT.isd");
}

ContactsCache::ContactsCache(const QString& path) : m_path(path) {}

bool ContactsCache::exists() const
{
    return QFileInfo::exists(m_path);
}

bool ContactsCache::isUsable() const
{
    std::unique_ptr<RecordFile> file;
    return openCache(m_path, file) == records::Ok;
}

QString ContactsCache::startText(int count)
{
    return QStringList{QStringLiteral("Building KT Database ..."),
                       groupedCount(count) + QStringLiteral(" contact entries ..."),
                       QStringLiteral("about ") + minutesText(count) + QStringLiteral(" minutes"),
                       thanks}
        .join(lineBreak);
}

QString ContactsCache::continuingText(int remaining)
{
    return QStringList{
        QStringLiteral("Continuing ..."),
        groupedCount(remaining) + QStringLiteral(" entries remaining ..."),
        QStringLiteral("about ") + minutesText(remaining) + QStringLiteral(" minutes"), thanks}
        .join(lineBreak);
}

QString ContactsCache::momentKey(const QDateTime& moment)
{
    static const QDate dayZero(1899, 12, 30);
    const double days = double(dayZero.daysTo(moment.date())) +
                        double(moment.time().msecsSinceStartOfDay()) / double(msecsPerDay);
    return numberKey(days);
}

void ContactsCache::build(outlook::Folder* folder,
                          const std::function<QString(const QString& entryId)>& contactKeyOf,
                          const std::function<void(const QString& text)>& progress)
{
    // The rows come from the store index where it is up to date: the cards
    // themselves are read only where they changed.
    std::vector<outlook::Folder::ContactRow> rows;
    try {
        if (folder)
            rows = folder->contactRows();
    } catch (const std::exception& e) {
        qCWarning(lcContactsCache) << "cannot walk the contacts folder:" << e.what();
    }
    // A folder that cannot be listed (permissions, an unmounted disk) says
    // nothing about the contacts: the cache built from it before stays.
    if (folder && !folder->listable()) {
        qCWarning(lcContactsCache)
            << "contacts folder cannot be read; cache kept:" << folder->path();
        return;
    }

    RecordFile::kill(m_path);
    std::unique_ptr<RecordFile> file;
    if (openCache(m_path, file, true) != records::Ok || !file->isWritable())
        return;
    // Written in one transaction, or, where progress is shown, a hundred
    // records to a transaction, each step's records showing as its progress
    // text does: not one write to the log for every record.
    file->beginBatch();
    const int total = int(rows.size());
    int count = total;
    if (progress)
        progress(startText(count));

    int counter = 0;
    for (int j = 1; j <= total; ++j) {
        if (++counter > progressStep - 1) {
            count -= progressStep;
            counter = 0;
            if (progress) {
                file->commitBatch();
                file->beginBatch();
            }
            if (progress)
                progress(continuingText(count));
        }
        const outlook::Folder::ContactRow& contact = rows[size_t(j - 1)];
        if (!contact.isContact || contact.fileAs.isEmpty())
            continue;
        const QString key = contactKeyOf ? contactKeyOf(contact.entryId) : contact.entryId;
        const QString identity = ContactIdentity{key, contact.company}.toString();
        if (key.isEmpty() || identity.isEmpty()) {
            qCWarning(lcContactsCache) << "no identity for the contact" << contact.entryId;
            continue;
        }
        const Answer answer =
            file->put(numberKey(j), recordOf(contact.fileAs, contact.company, identity));
        if (answer != records::Ok)
            qCWarning(lcContactsCache)
                << "cannot write the contact" << j << ":" << records::describe(answer);
    }
    file->close();
}

std::vector<CachedContact> ContactsCache::load() const
{
    std::vector<CachedContact> contacts;
    std::unique_ptr<RecordFile> file;
    if (openCache(m_path, file) != records::Ok)
        return contacts;
    QString key;
    records::Record record;
    if (file->bof(0) == records::Ok) {
        while (file->get(0, records::GetNext, QString(), key, record) == records::Ok)
            contacts.push_back({record.text(1), record.text(2), record.text(3)});
    }
    file->close();
    return contacts;
}

QStringList ContactsCache::companiesOf(const std::vector<CachedContact>& contacts)
{
    QStringList companies;
    QSet<QString> known; // case-folded
    for (const CachedContact& contact : contacts) {
        if (contact.company.isEmpty())
            continue;
        const QString folded = contact.company.toCaseFolded();
        if (known.contains(folded))
            continue;
        known.insert(folded);
        companies.append(contact.company);
    }
    return companies;
}

bool ContactsCache::add(const QString& fileAs, const QString& company, const QString& contactKey)
{
    const QString identity = ContactIdentity{contactKey, company}.toString();
    if (contactKey.isEmpty() || identity.isEmpty())
        return false;
    std::unique_ptr<RecordFile> file;
    if (openCache(m_path, file) != records::Ok || !file->isWritable())
        return false;

    // Two contacts added within the same millisecond would share a key: the
    // later one moves on to the next free millisecond.
    QDateTime moment = Clock::now();
    QString key = momentKey(moment);
    QString foundKey;
    records::Record found;
    while (file->get(0, records::GetEqual, key, foundKey, found) == records::Ok) {
        moment = moment.addMSecs(1);
        key = momentKey(moment);
    }
    const Answer answer = file->put(key, recordOf(fileAs, company, identity));
    if (answer != records::Ok)
        qCWarning(lcContactsCache) << "cannot add the contact:" << records::describe(answer);
    return file->close() == records::Ok && answer == records::Ok;
}

bool ContactsCache::remove(const QString& identity)
{
    // The empty value would walk the whole index.
    if (identity.isEmpty())
        return false;
    std::unique_ptr<RecordFile> file;
    if (openCache(m_path, file) != records::Ok || !file->isWritable())
        return false;

    // The index holds the first 100 characters of the identity only: longer
    // identities that share them must not be taken for this one.
    QStringList keys;
    QString key;
    records::Record record;
    Answer answer = file->get(3, records::GetEqual, identity, key, record);
    while (answer == records::Ok) {
        if (record.text(3) == identity)
            keys.append(key);
        answer = file->get(3, records::GetNextEqual, identity, key, record);
    }
    bool removed = true;
    for (const QString& k : keys) {
        if (file->remove(k) != records::Ok)
            removed = false;
    }
    return file->close() == records::Ok && removed;
}

void ContactsCache::kill()
{
    RecordFile::kill(m_path);
}
