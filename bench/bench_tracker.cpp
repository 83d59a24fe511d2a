// The opportunity tracker at the size of a busy sales desk: 10,000
// opportunities over 2,000 contacts. Loading them all into the grid's model,
// filtering, sorting a column, and the two exports of the whole grid.
#include "tracker/data/DemoOpportunities.h"
#include "tracker/data/OpportunityFile.h"
#include "tracker/data/OpportunityModel.h"
#include "tracker/data/WksWriter.h"
#include "tracker/data/XlsxExport.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// With 10,000 opportunities this averages five per contact.
constexpr int contactCount = 2000;
constexpr int opportunityCount = 10000;

struct Data
{
    QTemporaryDir dir;
    // The dir member is declared first, so the directory exists by the time this initialiser runs.
    QString path = dir.filePath(QStringLiteral("SalesOpps"));
    QHash<QString, QString> names;

    Data()
    {
        std::vector<DemoOpportunities::Customer> customers;
        for (int c = 0; c < contactCount; ++c) {
            // The key is the contact number in hex, padded with zeros to 40 characters; contact 26
            // becomes 38 zeros followed by "1a".
            const QString key = QStringLiteral("%1").arg(c, 40, 16, QLatin1Char('0'));
            const QString name = QStringLiteral("Name %1, Person").arg(c);
            customers.push_back({key, name});
            // A tenth of the contacts are gone from the store: their rows
            // show the stored name.
            if (c % 10 != 0)
                names.insert(key, name);
        }
        OpportunityFile file(path);
        // The fixed arguments keep the generated file, and so the figures, the same from run to
        // run.
        DemoOpportunities::fill(file, customers, opportunityCount, 1, QDate(2026, 6, 15));
    }

    // A key missing from names gives an empty string, which is the case for every contact whose
    // number is a multiple of 10: 200 of the 2,000.
    QString lookup(const QString& key) const { return names.value(key); }
};

// Generated once; main calls this before running, so building the file is never timed.
const Data& data()
{
    static const Data generated;
    return generated;
}

// A grid loaded with every opportunity, sorted by customer as after a fill.
struct Grid
{
    OpportunityModel model;
    OpportunityFilterModel proxy;

    Grid()
    {
        // Filters and sort are set up around the load, so the proxy filters and sorts the rows as
        // they arrive.
        proxy.setOpportunityModel(&model);
        proxy.setFilters(OpportunityFilterModel::allWord(), OpportunityFilterModel::allWord(),
                         DateFilter::All, std::nullopt, std::nullopt);
        OpportunityFile file(data().path);
        model.load(file, QString::fromLatin1(OpportunityFile::AllContacts),
                   [](const QString& key) { return data().lookup(key); });
        proxy.sort(OpportunityColumns::Customer, Qt::AscendingOrder);
    }
};

void BM_LoadAll(benchmark::State& state)
{
    OpportunityModel model;
    OpportunityFilterModel proxy;
    proxy.setOpportunityModel(&model);
    proxy.sort(OpportunityColumns::Customer, Qt::AscendingOrder);
    for (auto _ : state) {
        // The file is opened anew each iteration, so reading it is timed along with refilling the
        // same model.
        OpportunityFile file(data().path);
        model.load(file, QString::fromLatin1(OpportunityFile::AllContacts),
                   [](const QString& key) { return data().lookup(key); });
        benchmark::DoNotOptimize(proxy.rowCount());
    }
    // Reports how many rows passed the proxy after the last load, as a check on what was measured.
    state.counters["rows"] = proxy.rowCount();
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_Refilter(benchmark::State& state)
{
    Grid grid;
    bool narrow = false;
    for (auto _ : state) {
        // Alternating between Won and every status makes each setFilters change the rows that
        // pass, both narrowing and widening.
        narrow = !narrow;
        // A status pick, then back to every status, with a date range.
        grid.proxy.setFilters(OpportunityFilterModel::allWord(),
                              narrow ? QStringLiteral("Won") : OpportunityFilterModel::allWord(),
                              DateFilter::DateRange, QDate(2026, 1, 1), QDate(2026, 12, 31));
        benchmark::DoNotOptimize(grid.proxy.rowCount());
    }
}
BENCHMARK(BM_Refilter)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_SortColumn(benchmark::State& state)
{
    Grid grid;
    const int column = int(state.range(0));
    bool descending = false;
    for (auto _ : state) {
        // Flipping the order each iteration means no sort starts from rows already in the
        // requested order.
        descending = !descending;
        grid.proxy.sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        // Asking for an index touches the proxy after the sort.
        benchmark::DoNotOptimize(grid.proxy.index(0, 0));
    }
}
BENCHMARK(BM_SortColumn)
    ->Arg(OpportunityColumns::Customer)
    ->Arg(OpportunityColumns::Date)
    ->Arg(OpportunityColumns::Comment)
    ->Arg(OpportunityColumns::ItemTotal)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_ExportWks(benchmark::State& state)
{
    Grid grid;
    const QString path = data().dir.filePath(QStringLiteral("SalesOpp.WKS"));
    for (auto _ : state) {
        QString error;
        // The cells are collected inside the loop, so gathering the grid is timed with the write;
        // a failure is reported but the loop goes on.
        if (!WksWriter::write(path, OpportunityGrid::cells(grid.proxy), true, error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_ExportWks)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_ExportXlsx(benchmark::State& state)
{
    Grid grid;
    const QString path = data().dir.filePath(QStringLiteral("grid.xlsx"));
    for (auto _ : state) {
        QString error;
        if (!XlsxExport::write(path, OpportunityGrid::cells(grid.proxy), true, error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A fixed locale keeps formatted dates and numbers, and so the exported text, the same on
    // every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QLoggingCategory::setFilterRules(QStringLiteral("kestrova.*=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Generates the data before any benchmark starts.
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
