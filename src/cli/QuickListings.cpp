// The calendar and task listings answered from the store index alone. They
// read what the panes read of each item, and give the lines the panes'
// listings give; they link no calendar, card or widget library, so that a
// listing costs little more than starting a small program.

#include "calendar/PairedList.h"
#include "calendar/PlannerForms.h"
#include "calendar/TaskListing.h"
#include "calendar/TaskStatus.h"
#include "cli/Listings.h"
#include "core/SettingKeys.h"
#include "core/SettingValues.h"
#include "core/Settings.h"
#include "platform/outlook/FolderFiles.h"
#include "platform/outlook/Item.h"
#include "platform/outlook/ItemFields.h"
#include "platform/outlook/StoreIndex.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <functional>
#include <memory>

namespace cli {

namespace K = SettingKeys;

int calendarWindowDays()
{
    return SettingValues::wholeNumber(
               SettingValues::leadingNumber(ReadSetting(
                   K::App::Main, K::Section::Main, K::CalendarWindowDays, QStringLiteral("1"))))
        .toInt();
}

double taskWindowDays()
{
    return SettingValues::leadingNumber(
        ReadSetting(K::App::Main, K::Section::Main, K::TaskWindowDays, QStringLiteral("5")));
}

namespace quick {

namespace {

using outlook::IndexedRow;
using outlook::ItemKind;
using outlook::StoreIndex;

// A folder's index, open, when it can answer for the folder as it stands.
struct Answerable
{
    std::unique_ptr<StoreIndex> index;
    QString key;
};

// The folder's directory, when each name of the path is the one entry its
// parent has by that name in any letter case (the store finds folders so);
// else an empty text.
QString directoryOf(const QString& root, const QString& folderPath)
{
    const QStringList names = folderPath.split(QLatin1Char('/'));
    if (names.size() < 2)
        return QString();
    QString path = root;
    for (const QString& name : names) {
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return QString();
        const QStringList entries = QDir(path).entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
        if (entries.count(name) != 1 ||
            std::count_if(entries.begin(), entries.end(), [&](const QString& entry) {
                return entry.compare(name, Qt::CaseInsensitive) == 0;
            }) != 1)
            return QString();
        path += QLatin1Char('/') + name;
    }
    return QFileInfo(path).isDir() ? path : QString();
}

std::optional<Answerable> answerable(const QString& root, const QString& folderPath)
{
    const QString path = directoryOf(root, folderPath);
    if (path.isEmpty() || outlook::folderfiles::isMaildir(path))
        return std::nullopt;
    // Only an index that is there already: making one is the full listing's work.
    const QString file = StoreIndex::defaultPathFor(root);
    if (!QFileInfo::exists(file))
        return std::nullopt;
    Answerable found{std::make_unique<StoreIndex>(file, outlook::IndexCheck::FolderTime),
                     QDir(root).relativeFilePath(path)};
    if (!found.index->usable())
        return std::nullopt;
    const outlook::FolderChanges changes = found.index->changesOf(found.key, path);
    // A skipped file is told about by the full listing.
    if (!changes.listingSame || !changes.changed.isEmpty() ||
        !found.index->problems(found.key).empty())
        return std::nullopt;
    return found;
}

// Hands the folder's rows to take one at a time, until it answers false.
// False when they cannot be had so, and when any is a card, whose items are
// made from their files only.
bool eachRow(Answerable& folder, const std::optional<StoreIndex::Range>& starts,
             const std::function<bool(const IndexedRow&)>& take)
{
    return folder.index->visitListed(folder.key, starts, [&](const IndexedRow& row) {
        return ItemKind(row.item.kind) != ItemKind::Contact && take(row);
    });
}

// A line listed, with the place of its item.
struct Line
{
    QString file;
    int position = 0;
    QString text;
    QDateTime occurrence;
};

// The lines sorted as the panes' listings sort them: they add lines in the
// order of the folder's items (an item's own in the order they came), and
// lines equal but for letter case keep that order.
PairedList sorted(std::vector<Line>& lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return outlook::folderfiles::placeOrder(a.file, a.position, b.file, b.position);
    });
    PairedList list;
    for (const Line& line : lines)
        list.add(line.text, QString(), line.occurrence);
    list.sort();
    return list;
}

} // namespace

std::optional<PairedList> calendar(const QString& root, const QString& folderPath,
                                   const QDate& first, int days)
{
    std::optional<Answerable> folder = answerable(root, folderPath);
    if (!folder)
        return std::nullopt;
    if (!first.isValid() || days < 1)
        return PairedList();
    const QDateTime from(first, QTime(0, 0));
    const QDateTime to(first.addDays(days - 1), QTime(23, 59, 59, 999));
    std::vector<Line> lines;
    const bool listed = eachRow(
        *folder, StoreIndex::Range{from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch()},
        [&](const IndexedRow& row) {
            const outlook::ItemSummary& event = row.item;
            if (ItemKind(event.kind) != ItemKind::Appointment)
                return true;
            if (event.recurs) {
                // Outside the years its starts were worked out for, a series
                // needs its rule read: the full listing's work.
                const std::optional<QList<QDateTime>> starts = outlook::itemfields::storedStarts(
                    event.occurrences, event.occurrencesFrom, event.occurrencesTo, from, to);
                if (!starts)
                    return false;
                for (const QDateTime& start : *starts)
                    lines.push_back({row.fileName, event.position,
                                     PlannerForms::eventLine(start, event.subject, days), start});
                return true;
            }
            if (!event.start)
                return true;
            const QDateTime start = QDateTime::fromMSecsSinceEpoch(*event.start);
            if (start.date() >= from.date() && start.date() <= to.date())
                lines.push_back({row.fileName,
                                 event.position,
                                 PlannerForms::eventLine(start, event.subject, days),
                                 {}});
            return true;
        });
    if (!listed)
        return std::nullopt;
    return sorted(lines);
}

std::optional<PairedList> tasks(const QString& root, const QString& folderPath, int code,
                                const QDateTime& now, double days)
{
    std::optional<Answerable> folder = answerable(root, folderPath);
    if (!folder)
        return std::nullopt;
    std::vector<Line> lines;
    QHash<qint64, QDateTime> dues;
    const double horizon = TaskListing::horizonDay(now, days);
    const bool listed = eachRow(*folder, std::nullopt, [&](const IndexedRow& row) {
        const outlook::ItemSummary& task = row.item;
        if (ItemKind(task.kind) != ItemKind::Task)
            return true;
        const int status = outlook::itemfields::taskStatus(task.status, task.ownStatus);
        if (code == TaskStatus::NotComplete ? status == TaskStatus::Complete
                                            : code != TaskStatus::Any && status != code)
            return true;
        // Many tasks fall due at the same moment: each worked out in local time once.
        QDateTime due = outlook::itemfields::noDate();
        if (task.hasDue && task.due) {
            auto known = dues.find(*task.due);
            if (known == dues.end())
                known = dues.insert(*task.due, QDateTime::fromMSecsSinceEpoch(*task.due));
            due = *known;
        }
        if (TaskListing::withinHorizon(due, horizon))
            lines.push_back({row.fileName,
                             task.position,
                             PlannerForms::taskLine(outlook::itemfields::importance(task.priority),
                                                    due, task.subject, now.date()),
                             {}});
        return true;
    });
    if (!listed)
        return std::nullopt;
    return sorted(lines);
}

} // namespace quick

} // namespace cli
