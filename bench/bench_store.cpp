// The PIM store at the sizes the program meets, on data from the demo
// generator: the first walk over 10,000 contacts (what the contacts cache
// build reads), finding an item by its entry identifier, walking again after
// a sync tool changed one file, and the task pane's filter over 5,000 tasks.
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/demo/DemoFill.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

constexpr int contactCount = 10000;
constexpr int taskCount = 5000;

// Two store roots, generated once per run: one with the contacts, one with the tasks.
struct Data
{
    QTemporaryDir dir;
    QString contacts = dir.filePath(QStringLiteral("contacts"));
    QString tasks = dir.filePath(QStringLiteral("tasks"));

    Data()
    {
        // A fixed day keeps the data, and so the figures, the same from run to run.
        const QDate day(2026, 6, 15);
        demo::Counts counts{contactCount, 0, 0, 0, 0};
        demo::fill(contacts, demo::Generator(1, day, counts), counts);
        counts = {0, taskCount, 0, 0, 0};
        demo::fill(tasks, demo::Generator(1, day, counts), counts);
    }
};

const Data& data()
{
    static const Data generated;
    return generated;
}

outlook::Folder* folder(outlook::PimStore& pim, const QString& name)
{
    return pim.folders(QStringLiteral("Personal Folders"))->folders(name);
}

// What the contacts cache build reads of every contact.
qsizetype walk(outlook::Folder* contacts, int& count)
{
    qsizetype characters = 0;
    const outlook::Items items = contacts->items();
    for (const auto& item : items) {
        const auto& contact = static_cast<const outlook::ContactItem&>(*item);
        characters +=
            contact.fileAs().size() + contact.companyName().size() + contact.entryId().size();
    }
    count = items.count();
    return characters;
}

// A store opened for the first time: every file is read and parsed.
void BM_FirstWalk10000(benchmark::State& state)
{
    const QString root = data().contacts;
    for (auto _ : state) {
        outlook::PimStore pim(root);
        int count = 0;
        benchmark::DoNotOptimize(walk(folder(pim, QStringLiteral("Contacts")), count));
        if (count != contactCount) {
            state.SkipWithError("the walk did not see every contact");
            break;
        }
    }
}
BENCHMARK(BM_FirstWalk10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// GetItemFromID on a store that has been walked once, identifiers in random order.
void BM_GetItemFromID(benchmark::State& state)
{
    outlook::PimStore pim(data().contacts);
    outlook::Folder* contacts = folder(pim, QStringLiteral("Contacts"));
    std::vector<QString> ids;
    for (const auto& item : contacts->items())
        ids.push_back(item->entryId());
    const QString storeId = contacts->storeId();
    std::mt19937 random(42);
    for (auto _ : state) {
        const auto item = pim.getItemFromID(ids[random() % ids.size()], storeId);
        benchmark::DoNotOptimize(item.get());
    }
}
BENCHMARK(BM_GetItemFromID)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The walk again after another program (a sync tool, say) rewrote one
// contact: only that file may be read again.
void BM_RewalkAfterOneChange(benchmark::State& state)
{
    outlook::PimStore pim(data().contacts);
    outlook::Folder* contacts = folder(pim, QStringLiteral("Contacts"));
    int count = 0;
    walk(contacts, count);
    const QString changed = contacts->items().item(count / 2)->filePath();
    QFile file(changed);
    file.open(QIODevice::ReadOnly);
    const QByteArray original = file.readAll();
    file.close();
    const QDateTime written = QFileInfo(changed).lastModified();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        QByteArray content = original;
        content.replace("END:VCARD",
                        "NOTE:Changed elsewhere " + QByteArray::number(round) + "\r\nEND:VCARD");
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        file.close();
        // A whole second later each time, however coarse the file system's clock.
        file.setFileTime(written.addSecs(round), QFileDevice::FileModificationTime);
        const qint64 readBefore = pim.filesRead();
        state.ResumeTiming();

        benchmark::DoNotOptimize(walk(contacts, count));

        state.PauseTiming();
        const qint64 readAgain = pim.filesRead() - readBefore;
        state.ResumeTiming();
        if (readAgain != 1 || count != contactCount) {
            state.SkipWithError(
                qPrintable(QStringLiteral("read %1 files again, saw %2 contacts; expected 1 and %3")
                               .arg(readAgain)
                               .arg(count)
                               .arg(contactCount)));
            break;
        }
    }
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(original);
}
BENCHMARK(BM_RewalkAfterOneChange)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The task pane's list of open tasks: /1 as the pane asks, the folder's Items
// (which checks the folder's files for changes) then Restrict; /0 Restrict
// alone on the Items already at hand.
void BM_Restrict5000Tasks(benchmark::State& state)
{
    outlook::PimStore pim(data().tasks);
    outlook::Folder* tasks = folder(pim, QStringLiteral("Tasks"));
    const outlook::Items all = tasks->items();
    const QString filter = QStringLiteral("[Status] <> 2");
    const bool fromFolder = state.range(0) != 0;
    for (auto _ : state) {
        const outlook::Items open = (fromFolder ? tasks->items() : all).restrict(filter);
        // Every fifth task the demo makes is complete.
        if (open.count() != taskCount / 5 * 4) {
            state.SkipWithError("the filter let the wrong tasks through");
            break;
        }
    }
}
BENCHMARK(BM_Restrict5000Tasks)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // The store logs what it reads; keep the report readable.
    QLoggingCategory::setFilterRules(QStringLiteral("kestrova.*=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
