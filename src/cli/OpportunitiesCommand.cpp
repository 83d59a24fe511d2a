// kestrova-tool opportunities: list the tracker's opportunities as its grid
// shows them, export them, and make demo ones.

#include "cli/Command.h"
#include "contacts/ContactsCache.h"
#include "core/AppPaths.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"
#include "platform/records/RecordFile.h"
#include "session/OutlookSession.h"
#include "tracker/data/Currency.h"
#include "tracker/data/DemoOpportunities.h"
#include "tracker/data/ExportFile.h"
#include "tracker/data/OpportunityFile.h"
#include "tracker/data/OpportunityModel.h"
#include "tracker/data/WksWriter.h"
#include "tracker/data/XlsxExport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace cli {

// Declared here, outside the anonymous namespace, so the definitions below have external linkage.
int opportunitiesCommand(const QStringList& arguments);
int addDemoOpportunities(const QString& root, const QString& path, int count, quint64 seed,
                         const QDate& today);

namespace {

namespace K = SettingKeys;
using namespace OpportunityColumns;

// Help for both the listing and export forms. %1 is the configured opportunities file.
QString usage()
{
    return QStringLiteral(
               "Usage: kestrova-tool opportunities [--contact KEY] [--project P] [--status S]\n"
               "                                   [--file FILE]\n"
               "       kestrova-tool opportunities export (--wks FILE | --xlsx FILE | --csv FILE)\n"
               "                                   [--replace] [the same choices]\n"
               "\n"
               "List the opportunities of the tracker's file as its grid shows them with\n"
               "every date: one row a line, the grid's columns separated by tabs (the\n"
               "record key and contact key joined by \"|\", customer, project, status,\n"
               "date, item, comment, quantity, unit price, item total; amounts with four\n"
               "decimals), sorted by customer in the tracker's sort direction, then the\n"
               "totals line. Inside a text a tab, line feed, carriage return and backslash\n"
               "are written \\t, \\n, \\r and \\\\. Customers are named from the contacts\n"
               "cache, else by the name stored with the opportunity.\n"
               "\n"
               "  --contact KEY  only the opportunities of this contact key (default: all)\n"
               "  --project P    only this project (exact)\n"
               "  --status S     only this sales status (exact)\n"
               "  --file FILE    the opportunities file (default: the tracker's, now %1)\n"
               "\n"
               "export writes the same rows with the header and totals rows as the grid\n"
               "shows them: a Lotus 1-2-3 worksheet (--wks), an Excel workbook (--xlsx) or\n"
               "CSV (--csv). An existing file is replaced only with --replace.\n"
               "\n"
               "Exit status: 0 success, 1 the file could not be read or written, 2 wrong\n"
               "usage.\n")
        .arg(QDir::toNativeSeparators(OpportunityFile::configuredPath()));
}

// Reports a usage problem with the opportunities help and returns usageError's result.
int wrongUsage(const QString& problem)
{
    return usageError("opportunities", problem, usage());
}

// contact key -> File As from the contacts cache of the program's contacts
// folder; empty when there is none (a reading command builds nothing).
QHash<QString, QString> cachedNames()
{
    // An unset contact folder setting, or a cache that is missing or unusable, gives an empty map.
    // Identities that fail to parse are skipped. If two entries share a key, the later one wins.
    QHash<QString, QString> names;
    const QString folder = ReadSetting(K::App::Main, K::Section::Main, K::ContactFolder);
    if (folder.isEmpty())
        return names;
    const ContactsCache cache(
        ContactsCache::fileFor(AppPaths::folderOf(AppPaths::notesFile()), folder));
    if (!cache.exists() || !cache.isUsable())
        return names;
    for (const CachedContact& contact : cache.load()) {
        ContactIdentity identity;
        if (ContactIdentity::parse(contact.identity, identity))
            names.insert(identity.contactKey, contact.fileAs);
    }
    return names;
}

// The options as parsed. contact starts as OpportunityFile::AllContacts, and file starts as the
// configured path.
struct Choices
{
    QString contact = QLatin1String(OpportunityFile::AllContacts);
    QString project;
    QString status;
    QString file = OpportunityFile::configuredPath();
    QString wks;
    QString xlsx;
    QString csv;
    bool replace = false;
};

int list(const Choices& choices, bool exporting)
{
    // A listing must not make a file where there was none.
    if (!QFileInfo::exists(choices.file)) {
        // An export needs real data and fails. A listing prints only a totals line with a zero
        // amount.
        if (exporting) {
            complain(QStringLiteral("opportunities: there is no opportunities file %1")
                         .arg(QDir::toNativeSeparators(choices.file)));
            return Failure;
        }
        // The label sits in the second column and the amount in the tenth: eight tabs move from
        // customer to item total.
        print(QStringLiteral("\t%1\t\t\t\t\t\t\t\t%2\n")
                  .arg(OpportunityModel::totalsLabel(), CurrencyText::plain(0)));
        return Success;
    }
    OpportunityFile file(choices.file);
    if (const records::Answer answer = file.OpenOpportunitiesFile(); answer != records::Ok) {
        complain(QStringLiteral("opportunities: cannot read %1: %2")
                     .arg(QDir::toNativeSeparators(choices.file), records::describe(answer)));
        return Failure;
    }
    const QHash<QString, QString> names = cachedNames();
    OpportunityModel model;
    // The lookup returns an empty string for a contact key the cache does not hold.
    const records::Answer answer = model.load(
        file, choices.contact, [&names](const QString& key) { return names.value(key); });
    // The file is closed as soon as the model is loaded, before the load result is checked.
    file.close();
    if (answer != records::Ok) {
        complain(QStringLiteral("opportunities: reading %1 failed: %2")
                     .arg(QDir::toNativeSeparators(choices.file), records::describe(answer)));
        return Failure;
    }
    OpportunityFilterModel grid;
    grid.setOpportunityModel(&model);
    // Filters only by project and status; every date is kept.
    grid.setFilters(choices.project, choices.status, DateFilter::All, std::nullopt, std::nullopt);
    // Only the setting value "D" sorts descending. The default "A" and any other value sort
    // ascending.
    const bool descending = ReadSetting(K::App::Tracker, K::Section::Main, K::SortDirection,
                                        QStringLiteral("A")) == QLatin1String("D");
    grid.sort(Customer, descending ? Qt::DescendingOrder : Qt::AscendingOrder);

    if (exporting) {
        // opportunitiesCommand has ensured that exactly one of wks, xlsx and csv is set. The same
        // priority, wks then xlsx then csv, chooses both the writer and the target named in the
        // messages.
        const std::vector<QStringList> cells = OpportunityGrid::cells(grid);
        QString error;
        const bool written = !choices.wks.isEmpty()
                                 ? WksWriter::write(choices.wks, cells, choices.replace, error)
                             : !choices.xlsx.isEmpty()
                                 ? XlsxExport::write(choices.xlsx, cells, choices.replace, error)
                                 : ExportFile::writeCsv(choices.csv, cells, choices.replace, error);
        const QString target = !choices.wks.isEmpty()    ? choices.wks
                               : !choices.xlsx.isEmpty() ? choices.xlsx
                                                         : choices.csv;
        if (!written) {
            complain(QStringLiteral("opportunities: %1 was not written: %2")
                         .arg(QDir::toNativeSeparators(target), error));
            return Failure;
        }
        // Reports the grid's data-row count, not the number of exported rows including the header
        // and totals.
        print(QStringLiteral("%1 opportunities written to %2\n")
                  .arg(grid.shownDataRows())
                  .arg(QDir::toNativeSeparators(target)));
        return Success;
    }

    QString out;
    qint64 total = 0;
    // The grid's own totals row is skipped. The listing adds up the amounts itself and appends its
    // own totals line.
    for (int row = 0; row < grid.rowCount(); ++row) {
        if (grid.isTotalsRow(row))
            continue;
        // Maps the sorted and filtered grid row back to its row in the model.
        const OpportunityModel::Row& data = model.rowAt(grid.mapToSource(grid.index(row, 0)).row());
        QStringList cells;
        // Unit price and item total are formatted from the record's stored integers with
        // CurrencyText::plain. Every other column uses the model's cell text.
        for (int column = RecordNumber; column < Count; ++column)
            cells << escaped(column == UnitPrice   ? CurrencyText::plain(data.record.unitPrice)
                             : column == ItemTotal ? CurrencyText::plain(data.record.amount)
                                                   : data.cells[column]);
        out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        // Beyond 64 bits the sum is no amount the file could hold either.
        if (__builtin_add_overflow(total, data.record.amount, &total)) {
            complain(QStringLiteral("opportunities: the total is beyond what an amount holds"));
            return Failure;
        }
        if (out.size() > 65536) {
            print(out);
            out.clear();
        }
    }
    // The totals line uses the same column layout as the one printed when there is no file.
    out += QStringLiteral("\t%1\t\t\t\t\t\t\t\t%2\n")
               .arg(OpportunityModel::totalsLabel(), CurrencyText::plain(total));
    print(out);
    return Success;
}

} // namespace

// "export" counts only as the first argument. Elsewhere it is an unknown argument and is refused.
int opportunitiesCommand(const QStringList& arguments)
{
    Choices choices;
    QStringList rest = arguments;
    const bool exporting = !rest.isEmpty() && rest.first() == QLatin1String("export");
    if (exporting)
        rest.removeFirst();
    for (int i = 0; i < rest.size(); ++i) {
        const QString& option = rest.at(i);
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            print(usage());
            return Success;
        }
        // --replace is accepted only when exporting. Otherwise it matches no option and is
        // refused.
        if (exporting && option == QLatin1String("--replace")) {
            choices.replace = true;
            continue;
        }
        // Every other known option takes the next argument as its value. A missing or empty value
        // is refused, and if an option is repeated its last value wins.
        QString* value = option == QLatin1String("--contact")             ? &choices.contact
                         : option == QLatin1String("--project")           ? &choices.project
                         : option == QLatin1String("--status")            ? &choices.status
                         : option == QLatin1String("--file")              ? &choices.file
                         : exporting && option == QLatin1String("--wks")  ? &choices.wks
                         : exporting && option == QLatin1String("--xlsx") ? &choices.xlsx
                         : exporting && option == QLatin1String("--csv")  ? &choices.csv
                                                                          : nullptr;
        if (!value)
            return wrongUsage(QStringLiteral("cannot understand \"%1\"").arg(option));
        if (++i >= rest.size() || rest.at(i).isEmpty())
            return wrongUsage(QStringLiteral("%1 needs a value").arg(option));
        *value = rest.at(i);
    }
    // Exactly one export format must be given. For example, "--wks a --csv b" counts 2 and is
    // refused.
    if (exporting &&
        int(!choices.wks.isEmpty()) + int(!choices.xlsx.isEmpty()) + int(!choices.csv.isEmpty()) !=
            1)
        return wrongUsage(QStringLiteral("export needs exactly one of --wks, --xlsx and --csv"));
    return list(choices, exporting);
}

// Collects the contact key and File As of each item in Personal Folders/Contacts of the store at
// root, then lets DemoOpportunities::fill write count opportunities for them. A store error or an
// empty folder returns -1. Otherwise fill's result is returned.
int addDemoOpportunities(const QString& root, const QString& path, int count, quint64 seed,
                         const QDate& today)
{
    std::vector<DemoOpportunities::Customer> customers;
    try {
        outlook::PimStore store(root);
        const outlook::Items items = store.folders(QStringLiteral("Personal Folders"))
                                         ->folders(QStringLiteral("Contacts"))
                                         ->items();
        for (const auto& item : items) {
            // Each item of the folder is treated as a contact.
            const auto& contact = static_cast<const outlook::ContactItem&>(*item);
            customers.push_back(
                {OutlookSession::contactKeyOf(contact.entryId()), contact.fileAs()});
        }
    } catch (const outlook::OutlookError& error) {
        complain(error.message());
        return -1;
    }
    if (customers.empty()) {
        complain(QStringLiteral("the Contacts folder has no contacts to add opportunities for"));
        return -1;
    }
    OpportunityFile file(path);
    // A negative result from fill is reported here and passed on unchanged.
    const int written = DemoOpportunities::fill(file, customers, count, seed, today);
    if (written < 0)
        complain(QStringLiteral("writing the opportunities file \"%1\" failed")
                     .arg(QDir::toNativeSeparators(path)));
    return written;
}

} // namespace cli
