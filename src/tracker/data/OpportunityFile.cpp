/*
 * Gives access to the opportunities record file. The path comes from settings or the data folder,
 * and the open falls back to read-only and creates the file when it is missing. Each operation
 * opens the file through the private Use guard when the caller has not. Reads go by record key
 * (index 0) or contact key (index 1), and writes flush before they report success. New record keys
 * are day numbers built from a moment, with a numbered suffix on a collision. The static helpers
 * handle grid link cells, the file-choosing settings and the window caption.
 */
#include "tracker/data/OpportunityFile.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/records/RecordFile.h"
#include "tracker/data/TrackerLogging.h"

#include <QDir>
#include <QFileInfo>

using namespace records;

namespace K = SettingKeys;

// Opens the file for one operation when the caller has not opened it, and
// closes it again at the end of that operation.
class OpportunityFile::Use
{
public:
    // Only a closed file is opened here. A Use nested inside another operation, such as
    // newRecordKey inside add, reuses the open handle and leaves closing to whoever opened it.
    explicit Use(OpportunityFile& file) : m_file(file)
    {
        if (!file.isOpen()) {
            // A failed open leaves m_opened false, so the destructor closes nothing; callers check
            // answer() before using operator->.
            m_answer = file.OpenOpportunitiesFile();
            m_opened = m_answer == Ok;
        }
    }
    ~Use()
    {
        if (m_opened)
            m_file.close();
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    Answer answer() const { return m_answer; }
    // Reaches the record file through the owning object, so the pointer is null when the open
    // failed.
    RecordFile* operator->() const { return m_file.m_file.get(); }

private:
    OpportunityFile& m_file;
    Answer m_answer = Ok;
    bool m_opened = false;
};

QString OpportunityFile::configuredPath()
{
    // An empty setting falls back to the default file in the data folder.
    const QString setting = ReadSetting(K::App::Tracker, K::Section::Main, K::DbOpenFile);
    return setting.isEmpty() ? defaultPath() : setting;
}

QString OpportunityFile::defaultPath()
{
    return QDir(AppPaths::dataFolder()).filePath(QStringLiteral("SalesOpps"));
}

OpportunityFile::OpportunityFile(const QString& path) : m_path(path) {}

OpportunityFile::~OpportunityFile()
{
    close();
}

Answer OpportunityFile::OpenOpportunitiesFile()
{
    // Any previous handle is closed first, so calling this again reopens from scratch.
    close();
    Answer answer = RecordFile::open(m_path, Access::ReadWrite, m_file);
    // CannotWrite leads to a read-only retry, and isWritable() then tells the two cases apart.
    if (answer == CannotWrite)
        answer = RecordFile::open(m_path, Access::ReadOnly, m_file);
    if (answer == NoSuchFile) {
        // The file is created with the Layout string and then opened like an existing one, with
        // the same read-only fallback.
        answer = RecordFile::create(m_path, QString::fromLatin1(Layout));
        // AlreadyExists: another writer made it meanwhile; theirs will do.
        if (answer == Ok || answer == AlreadyExists) {
            answer = RecordFile::open(m_path, Access::ReadWrite, m_file);
            if (answer == CannotWrite)
                answer = RecordFile::open(m_path, Access::ReadOnly, m_file);
        }
    }
    if (answer != Ok) {
        qCWarning(lcTracker) << "cannot open the opportunities file" << m_path << ":"
                             << describe(answer);
        // On any failure m_file is reset, so isOpen() answers false.
        m_file.reset();
        return answer;
    }
    // A file made for something else would hand back fields of the wrong
    // kind, and writes into it would fail one by one.
    if (m_file->layout().fieldCount() != 10 || !m_file->layout().hasIndex(1)) {
        // Ten fields and an index 1 are what Layout describes; any other file is answered as
        // NotRecordFile and left closed.
        qCWarning(lcTracker) << m_path << "is a record file of another layout";
        m_file.reset();
        return NotRecordFile;
    }
    return Ok;
}

void OpportunityFile::close()
{
    if (m_file)
        m_file->close();
    m_file.reset();
}

bool OpportunityFile::isWritable() const
{
    return m_file && m_file->isWritable();
}

Answer OpportunityFile::scan(const QString& contactKeyOrAll, const Visitor& visit)
{
    // An empty key returns Ok without opening the file, so an empty fill shows no rows rather than
    // an error.
    if (contactKeyOrAll.isEmpty())
        return Ok;
    Use file(*this);
    if (file.answer() != Ok)
        return file.answer();
    const bool all = contactKeyOrAll == QLatin1String(AllContacts);
    // Index 1 holds at most 100 characters of the contact key, so longer keys are cut to match;
    // for AllContacts the search value is empty.
    const QString value = all ? QString() : contactKeyOrAll.left(100);
    QString key;
    Record record;
    file->bof(1);
    // When nothing matches the answer is still Ok, and the visitor is never called.
    if (file->get(1, GetEqual, value, key, record) != Ok)
        return Ok;
    // After the first match is found, the cursor steps back one record so the loop's first call
    // comes to that match and visits it along with the rest.
    file->get(1, GetPrevious, value, key, record);
    // For one contact, GetNextEqual ends after that contact's last record; for all contacts,
    // GetNext runs to the end of the file.
    const GetOp next = all ? GetNext : GetNextEqual;
    while (file->get(1, next, value, key, record) == Ok) {
        if (!visit(key, OpportunityRecord::fromRecord(record)))
            break;
    }
    return Ok;
}

std::vector<OpportunityFile::Entry> OpportunityFile::entries(const QString& contactKeyOrAll)
{
    std::vector<Entry> result;
    scan(contactKeyOrAll, [&result](const QString& key, const OpportunityRecord& record) {
        result.push_back({key, record});
        return true;
    });
    return result;
}

std::optional<OpportunityRecord> OpportunityFile::readOne(const QString& recordKey)
{
    if (recordKey.isEmpty())
        return std::nullopt;
    Use file(*this);
    if (file.answer() != Ok)
        return std::nullopt;
    QString key;
    Record record;
    // Index 0 is the record key itself.
    if (file->get(0, GetEqual, recordKey, key, record) != Ok)
        return std::nullopt;
    return OpportunityRecord::fromRecord(record);
}

Answer OpportunityFile::write(const QString& recordKey, const OpportunityRecord& record)
{
    if (recordKey.isEmpty())
        return BadArgument;
    Use file(*this);
    if (file.answer() != Ok)
        return file.answer();
    // put replaces the record or adds it. Success is reported only after the flush, so Ok means
    // the write reached the disk.
    const Answer answer = file->put(recordKey, record.toRecord());
    if (answer != Ok)
        return answer;
    return file->flush();
}

Answer OpportunityFile::add(const OpportunityRecord& record, QString& key, const QDateTime& moment,
                            bool durable)
{
    Use file(*this);
    if (file.answer() != Ok)
        return file.answer();
    // Another writer may take the key between the look and the insert; the
    // insert refuses then and the next free key is tried.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Each attempt asks newRecordKey afresh, and that reads the keys taken now, so a key
        // another writer has just inserted leads to a higher suffix.
        const QString candidate = newRecordKey(moment);
        const Answer answer = file->insert(candidate, record.toRecord());
        if (answer == AlreadyExists)
            continue;
        if (answer != Ok)
            return answer;
        key = candidate;
        // With durable false the record is in the file but not yet flushed, and the caller's later
        // flush() has to cover it.
        return durable ? file->flush() : Ok;
    }
    // After 100 collisions in a row the add gives up with AlreadyExists and leaves key unchanged.
    return AlreadyExists;
}

Answer OpportunityFile::flush()
{
    // Unlike the other operations, flush does not open the file; on a closed file it answers
    // NotOpen.
    return m_file ? m_file->flush() : NotOpen;
}

Answer OpportunityFile::remove(const QString& recordKey)
{
    // An empty key answers NotFound without opening the file.
    if (recordKey.isEmpty())
        return NotFound;
    Use file(*this);
    if (file.answer() != Ok)
        return file.answer();
    const Answer answer = file->remove(recordKey);
    if (answer != Ok)
        return answer;
    return file->flush();
}

bool OpportunityFile::SalesDollars(const QString& contactKey)
{
    // An empty value would find the first record of anyone.
    if (contactKey.isEmpty())
        return false;
    Use file(*this);
    if (file.answer() != Ok)
        return false;
    QString key;
    Record record;
    file->bof(1);
    // Uses the same 100-character cut as scan(), so a long contact key still finds its records.
    return file->get(1, GetEqual, contactKey.left(100), key, record) == Ok;
}

QString OpportunityFile::recordKeyFor(const QDateTime& moment)
{
    // This is day zero of the count. A moment at 06:00:00.750 on day zero gives 21600750 ms, which
    // becomes 21600 s after the milliseconds are dropped, and that is 0.25 days.
    static const QDate dayZero(1899, 12, 30);
    const QTime time = moment.time();
    const double days = double(dayZero.daysTo(moment.date())) +
                        double(time.msecsSinceStartOfDay() / 1000) / 86400.0;
    const QString number = QString::number(days, 'g', 15);
    // Day zero and later days get a leading space, as in " 0.25"; earlier moments keep their minus
    // sign with no space.
    return days >= 0 ? QLatin1Char(' ') + number : number;
}

QString OpportunityFile::newRecordKey(const QDateTime& moment)
{
    // An invalid moment is replaced by the clock's current time.
    const QString base = recordKeyFor(moment.isValid() ? moment : Clock::now());
    Use file(*this);
    QStringList taken;
    // When the file cannot be opened no key is known to be taken, so the plain base is returned.
    if (file.answer() == Ok)
        file->keysStartingWith(base, taken);
    if (!taken.contains(base))
        return base;
    for (int n = 2;; ++n) {
        // n = 2 gives base + "#002"; the loop ends at the first suffix that is not taken yet.
        const QString key = base + QStringLiteral("#%1").arg(n, 3, 10, QLatin1Char('0'));
        if (!taken.contains(key))
            return key;
    }
}

QString OpportunityFile::gridLink(const QString& recordKey, const QString& contactKey)
{
    // Example: record key " 36526.5" and contact key "C1" give " 36526.5|C1".
    return recordKey + QLatin1Char('|') + contactKey;
}

std::optional<std::pair<QString, QString>> OpportunityFile::splitGridLink(const QString& cell)
{
    const int bar = cell.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return std::nullopt;
    // The split is at the first bar, so a contact key that contains "|" stays whole.
    return std::make_pair(cell.left(bar), cell.mid(bar + 1));
}

QString OpportunityFile::chooseDialogFolder()
{
    const QString folder = ReadSetting(K::App::Tracker, K::Section::Main, K::DbOpenDir);
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

bool OpportunityFile::choose(const QString& chosenPath)
{
    if (chosenPath.isEmpty())
        return false;
    // "/data/x.Isd" gives "/data/"; a path without any "/" gives an empty folder, because
    // lastIndexOf answers -1.
    const QString folder = chosenPath.left(chosenPath.lastIndexOf(QLatin1Char('/')) + 1);
    const QString oldFolder = ReadSetting(K::App::Tracker, K::Section::Main, K::DbOpenDir);
    if (!WriteSetting(K::App::Tracker, K::Section::Main, K::DbOpenDir, folder))
        return false;
    // When the file setting cannot be written, the folder setting is written back to its old
    // value.
    if (!WriteSetting(K::App::Tracker, K::Section::Main, K::DbOpenFile, chosenPath)) {
        WriteSetting(K::App::Tracker, K::Section::Main, K::DbOpenDir, oldFolder);
        return false;
    }
    return true;
}

QString OpportunityFile::caption(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot that starts the name (".hidden") is no extension either.
    const bool hasExtension = dot > slash + 1;
    return (hasExtension ? path.left(dot) : path) + QStringLiteral(" - ") + trackerTitle();
}
