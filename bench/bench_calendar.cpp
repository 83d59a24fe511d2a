// The task and calendar panes at the sizes the program meets, on data from
// the demo generator: the task list over 5,000 tasks, the calendar list for
// a week over 20,000 events, a contact's tasks and events found by subject,
// and showing the sorted lines in a list box. /1 takes the folder's Items as
// the panes do (the store checks its files for changes), /0 the Items
// already at hand: the listing alone.
#include "calendar/CalendarListing.h"
#include "calendar/ContactMatch.h"
#include "calendar/PairedListView.h"
#include "calendar/TaskListing.h"
#include "calendar/TaskStatus.h"
#include "core/DateForms.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/demo/DemoFill.h"

#include <QApplication>
#include <QListWidget>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

constexpr int taskCount = 5000;
constexpr int eventCount = 20000;
// A fixed day keeps the data, and so the figures, the same from run to run.
const QDate day(2026, 6, 15);

struct Data
{
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("planner"));

    Data()
    {
        demo::Counts counts{200, taskCount, eventCount, 0, 0};
        demo::fill(root, demo::Generator(1, day, counts), counts);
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

// The store as the running program has it: every file read once.
struct Store
{
    outlook::PimStore pim{data().root};
    outlook::Folder* tasks = folder(pim, QStringLiteral("Tasks"));
    outlook::Folder* calendar = folder(pim, QStringLiteral("Calendar"));
    Store()
    {
        tasks->items();
        calendar->items();
    }
};

// FillTaskList for "Tasks Not Complete" with a 5-day horizon at 10:00: the
// folder's Items (which checks the files for changes), Restrict, the
// horizon, the lines and their sort.
void BM_FillTaskList5000(benchmark::State& state)
{
    Store store;
    const QDateTime now(day, QTime(10, 0));
    const outlook::Items all = store.tasks->items();
    const bool fromFolder = state.range(0) != 0;
    for (auto _ : state) {
        const PairedList list = TaskListing::fill(fromFolder ? store.tasks->items() : all,
                                                  TaskStatus::NotComplete, now, 5);
        benchmark::DoNotOptimize(list.count());
        state.counters["rows"] = list.count();
    }
}
BENCHMARK(BM_FillTaskList5000)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// FillCalendarList for a 7-day horizon over 20,000 events spread over eight
// weeks: Items, the range filter, the lines with dates, the sort.
void BM_FillCalendarList7Days20000(benchmark::State& state)
{
    Store store;
    const QString date = DateForms::shortDate(day);
    const outlook::Items all = store.calendar->items();
    const bool fromFolder = state.range(0) != 0;
    for (auto _ : state) {
        const PairedList list =
            CalendarListing::fill(fromFolder ? store.calendar->items() : all, date, 7);
        benchmark::DoNotOptimize(list.count());
        state.counters["rows"] = list.count();
    }
}
BENCHMARK(BM_FillCalendarList7Days20000)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// What a new process finds over a warm store index: a new store object
// whose Calendar (or Tasks) folder is answered from the index, no file
// read, then the week's calendar list (or "Tasks Not Complete" for 5 days).
// /0 calendar, /1 tasks. The index lives in the run's temporary folder.
void BM_FillFromWarmIndex(benchmark::State& state)
{
    const bool tasks = state.range(0) != 0;
    const QString index = data().dir.filePath(QStringLiteral("index.sqlite"));
    const QString name = tasks ? QStringLiteral("Tasks") : QStringLiteral("Calendar");
    // Files written just before they are indexed are looked at again next
    // time; the data is a few moments old by now.
    QThread::msleep(150);
    {
        outlook::PimStore warm(data().root);
        warm.useIndex(index);
        folder(warm, name)->items();
    }
    const QString date = DateForms::shortDate(day);
    const QDateTime now(day, QTime(10, 0));
    for (auto _ : state) {
        outlook::PimStore pim(data().root);
        pim.useIndex(index);
        const outlook::Items items = folder(pim, name)->items();
        const PairedList list = tasks ? TaskListing::fill(items, TaskStatus::NotComplete, now, 5)
                                      : CalendarListing::fill(items, date, 7);
        if (pim.filesRead() != 0) {
            state.SkipWithError("the warm index did not answer for every file");
            break;
        }
        state.counters["rows"] = list.count();
    }
}
BENCHMARK(BM_FillFromWarmIndex)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// A contact's listing of both panes: every subject of 5,000 tasks and
// 20,000 events searched for a name, the matches' lines built and sorted.
void BM_ContactListing(benchmark::State& state)
{
    Store store;
    // A company name of the demo data: it stands in many subjects.
    QString text;
    for (const auto& item : store.tasks->items()) {
        const QString subject = item->subject();
        if (subject.contains(QStringLiteral(" Inc")) || subject.contains(QStringLiteral(" Ltd"))) {
            text = subject.section(QLatin1Char(' '), -2);
            break;
        }
    }
    if (text.isEmpty())
        text = store.tasks->items().item(1)->subject().left(12);
    const outlook::Items allTasks = store.tasks->items();
    const outlook::Items allEvents = store.calendar->items();
    const bool fromFolder = state.range(0) != 0;
    for (auto _ : state) {
        const PairedList tasks =
            ContactMatch::tasksOf(fromFolder ? store.tasks->items() : allTasks, text, day);
        const PairedList events =
            ContactMatch::eventsOf(fromFolder ? store.calendar->items() : allEvents, text);
        benchmark::DoNotOptimize(tasks.count() + events.count());
        state.counters["rows"] = tasks.count() + events.count();
    }
}
BENCHMARK(BM_ContactListing)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The sorted lines of every one of the 5,000 tasks put into a list box, as
// the pane shows them (the window would wait for this).
void BM_ShowTaskRows5000(benchmark::State& state)
{
    Store store;
    const PairedList list =
        TaskListing::fill(store.tasks->items(), TaskStatus::Any, QDateTime(day, QTime(10, 0)), 1e6);
    QListWidget widget;
    PairedListView view(&widget);
    for (auto _ : state) {
        view.show(list);
        benchmark::DoNotOptimize(widget.count());
    }
    state.counters["rows"] = widget.count();
}
BENCHMARK(BM_ShowTaskRows5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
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
