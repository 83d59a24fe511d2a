// kestrova-tool's listings end to end, process start included, over the
// demo store at full size (10,000 contacts, 5,000 tasks, 20,000 events),
// beside the peers a person would otherwise use on the same files: khal for
// the week's agenda, todoman for the tasks, khard for the contacts. Every
// program runs with HOME and the XDG folders inside the run's temporary
// folder, so nothing touches the real home. "warm" runs find the program's
// cache made by an earlier run; "cold" ones have it removed first. The
// program itself starts offscreen over the same store and quits as soon as
// its window is filled and idle; its largest resident size is reported.
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/demo/DemoFill.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Seeds the demo data and serves as the date passed to the calendar listings, so runs see the same
// week.
const QDate day(2026, 6, 15);

struct Data
{
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("store"));
    QString home = dir.filePath(QStringLiteral("home"));
    // Replaced at the end of the constructor, after HOME and the XDG variables change, so that
    // child processes inherit those values.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    QString folder(const char* name) const
    {
        return root + QStringLiteral("/Personal Folders/") + QLatin1String(name);
    }
    // The XDG_CACHE_HOME set below; cold runs delete this folder.
    QString cache() const { return home + QStringLiteral("/.cache"); }

    void writeFile(const QString& path, const QString& text) const
    {
        // Creates the parent folders first. A failed open or write is only reported.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }

    Data()
    {
        // This process too: the settings written below are the tool's.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qunsetenv(name);
        // Has to come before the WriteSetting calls so that the settings land in the temporary
        // config folder.
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache()));
        namespace K = SettingKeys;
        WriteSetting(K::App::Main, K::Section::Main, QLatin1String(K::ContactFolder),
                     QStringLiteral("Personal Folders/Contacts"));
        WriteSetting(K::App::Main, K::Section::Main, QLatin1String(K::NotesDbFile),
                     home + QStringLiteral("/notes/QN Contact Notes.isd"));
        WriteSetting(K::App::Main, K::Section::Main, QLatin1String(K::StoreRoot), root);
        // Maps each of these keys to "Personal Folders/" followed by its name.
        const std::pair<const char*, const char*> folders[] = {{K::TaskFolder, "Tasks"},
                                                               {K::CalendarFolder, "Calendar"},
                                                               {K::InboxFolder, "Inbox"},
                                                               {K::JournalFolder, "Journal"}};
        for (const auto& [key, name] : folders)
            WriteSetting(K::App::Main, K::Section::Main, QLatin1String(key),
                         QStringLiteral("Personal Folders/") + QLatin1String(name));
        QDir().mkpath(home + QStringLiteral("/notes"));
        std::fprintf(stderr, "Writing the demo store into %s (a minute or so)...\n",
                     qPrintable(root));
        // 10,000 contacts, 5,000 tasks and 20,000 events, with the last two counts zero; seed 1
        // and the fixed day make the store the same each run.
        demo::Counts counts{10000, 5000, 20000, 0, 0};
        demo::fill(root, demo::Generator(1, day, counts), counts);
        // Taken again here, after the qputenv calls, so the copy carries the temporary HOME and
        // XDG paths.
        environment = QProcessEnvironment::systemEnvironment();
        // A fixed C.UTF-8 locale keeps dates and output from every child program independent of
        // the machine.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString runtime = home + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        // Owner-only access, as XDG_RUNTIME_DIR requires.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        const QString config = home + QStringLiteral("/.config");
        // Points khal's single calendar at the store's Calendar folder and sets ISO-style dates.
        // arg replaces only the numbered %1, so %H, %M, %Y and %m stay in the file as written.
        writeFile(config + QStringLiteral("/khal/config"),
                  QStringLiteral("[calendars]\n[[demo]]\npath = %1\ntype = calendar\n"
                                 "[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                                 "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
                                 "longdatetimeformat = %Y-%m-%d %H:%M\n")
                      .arg(folder("Calendar")));
        writeFile(config + QStringLiteral("/todoman/config.py"),
                  QStringLiteral("path = \"%1\"\ndate_format = \"%Y-%m-%d\"\n"
                                 "time_format = \"%H:%M\"\n")
                      .arg(folder("Tasks")));
        // khard's single address book is the store's Contacts folder, and it lists by default.
        writeFile(config + QStringLiteral("/khard/khard.conf"),
                  QStringLiteral("[addressbooks]\n[[contacts]]\npath = %1\n[general]\n"
                                 "default_action = list\neditor = true\nmerge_editor = true\n")
                      .arg(folder("Contacts")));
    }
};

const Data& data()
{
    static const Data generated;
    return generated;
}

// Runs a program to its end; the lines it printed, or -1 when it failed.
int linesOf(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(data().environment);
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        // Prints at most the first 400 bytes of the failed program's error output, for diagnosis.
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     process.readAllStandardError().left(400).constData());
        return -1;
    }
    return int(process.readAllStandardOutput().count('\n'));
}

// Returns the user plus system time, in milliseconds, of every child waited for so far. For
// example, 1 s of user time and 250,000 µs of system time give 1,250 ms. The total only grows, so
// callers take the difference around a run.
double childCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Times program with arguments; cold runs remove the cache folder first
// (outside the timing). Reports the processor time the runs took too,
// which a busy machine does not inflate as it does the real time.
void runTimed(benchmark::State& state, const QString& program, const QStringList& arguments,
              bool cold, int minLines)
{
    if (program.isEmpty()) {
        state.SkipWithError("not installed: no comparison");
        return;
    }
    // A warm run first makes one untimed run so that the caches exist. Cold runs skip it because
    // their caches are deleted anyway.
    if (!cold && linesOf(program, arguments) < minLines) {
        state.SkipWithError("the first run failed or listed too little");
        return;
    }
    double cpu = 0;
    int lines = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            // Deleted with the timer paused; khal's folder under the data home goes as well.
            QDir(data().cache()).removeRecursively();
            QDir(data().home + QStringLiteral("/.local/share/khal")).removeRecursively();
            state.ResumeTiming();
        }
        const double before = childCpuMs();
        lines = linesOf(program, arguments);
        // Only this run's share of the child processor time is added.
        cpu += childCpuMs() - before;
        // A failed run gives -1, which is below every minLines used here, so a failure always
        // skips.
        if (lines < minLines) {
            state.SkipWithError("the run failed or listed too little");
            break;
        }
    }
    // kAvgIterations divides the total by the iteration count: five runs totalling 900 ms report
    // 180 ms.
    state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    // Reports the line count of the last run only.
    state.counters["lines"] = lines;
}

QString tool()
{
    return QStringLiteral(KESTROVA_TOOL);
}

// /0 warm, /1 cold.
void BM_ToolCalendar7Days(benchmark::State& state)
{
    // The date uses the C locale's short form, and the week's agenda must print at least 1,000
    // lines to count.
    runTimed(state, tool(),
             {QStringLiteral("calendar"), QStringLiteral("--store"), data().root,
              QStringLiteral("--date"), QLocale::c().toString(day, QLocale::ShortFormat),
              QStringLiteral("--days"), QStringLiteral("7")},
             state.range(0) != 0, 1000);
}

void BM_ToolTasks(benchmark::State& state)
{
    runTimed(state, tool(), {QStringLiteral("tasks"), QStringLiteral("--store"), data().root},
             state.range(0) != 0, 1);
}

void BM_ToolContactsRescan(benchmark::State& state)
{
    // Always warm. --rescan runs inside each timed run, which must print at least one line per
    // generated contact.
    runTimed(state, tool(),
             {QStringLiteral("contacts"), QStringLiteral("--store"), data().root,
              QStringLiteral("--rescan")},
             false, 10000);
}

// The program from start to its filled, idle window, through time(1),
// which prints the program's largest resident size in kilobytes last.
void BM_ProgramStart(benchmark::State& state)
{
    // Searched for only in /usr/bin.
    const QString time =
        QStandardPaths::findExecutable(QStringLiteral("time"), {QStringLiteral("/usr/bin")});
    if (time.isEmpty()) {
        state.SkipWithError("/usr/bin/time is not installed");
        return;
    }
    const bool cold = state.range(0) != 0;
    double rss = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            QDir(data().cache()).removeRecursively();
            state.ResumeTiming();
        }
        QProcess process;
        process.setProcessEnvironment(data().environment);
        process.start(time,
                      {QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral(KESTROVA_PROGRAM),
                       QStringLiteral("--quit-after-start")});
        // Returns rather than breaks, so a failure ends the benchmark without setting the counter.
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            state.SkipWithError("the program did not start and quit");
            return;
        }
        // time(1) writes %M as the last line of error output, in kilobytes. Dividing by 1,024
        // gives megabytes, so 184,320 KB becomes 180, and the largest value over the iterations is
        // kept.
        const QList<QByteArray> lines = process.readAllStandardError().trimmed().split('\n');
        rss = std::max(rss, lines.last().toDouble() / 1024);
    }
    state.counters["max_rss_mb"] = rss;
}

void BM_KhalList7Days(benchmark::State& state)
{
    runTimed(state, QStandardPaths::findExecutable(QStringLiteral("khal")),
             {QStringLiteral("list"), day.toString(Qt::ISODate), QStringLiteral("7d")},
             state.range(0) != 0, 1000);
}

void BM_TodomanList(benchmark::State& state)
{
    runTimed(state, QStandardPaths::findExecutable(QStringLiteral("todoman")),
             {QStringLiteral("list")}, state.range(0) != 0, 1);
}

void BM_KhardList(benchmark::State& state)
{
    runTimed(state, QStandardPaths::findExecutable(QStringLiteral("khard")),
             {QStringLiteral("list")}, false, 10000);
}

// /0 warm: several runs per measurement; /1 cold: one run, every cache built anew.
void timing(benchmark::internal::Benchmark* b, int cold, int iterations)
{
    // A fixed iteration count stops the framework from choosing its own number of slow process
    // runs: warm runs use 2 to 5, cold runs use 1.
    b->Arg(cold)->Iterations(iterations)->Unit(benchmark::kMillisecond)->UseRealTime();
    b->Repetitions(3)->ReportAggregatesOnly(true);
}

// Each benchmark is registered once per argument, and each registration gets its own iteration
// count.
BENCHMARK(BM_ToolCalendar7Days)->Apply([](auto* b) { timing(b, 0, 5); });
BENCHMARK(BM_ToolCalendar7Days)->Apply([](auto* b) { timing(b, 1, 1); });
BENCHMARK(BM_KhalList7Days)->Apply([](auto* b) { timing(b, 0, 2); });
BENCHMARK(BM_KhalList7Days)->Apply([](auto* b) { timing(b, 1, 1); });
BENCHMARK(BM_ToolTasks)->Apply([](auto* b) { timing(b, 0, 5); });
BENCHMARK(BM_ToolTasks)->Apply([](auto* b) { timing(b, 1, 1); });
BENCHMARK(BM_TodomanList)->Apply([](auto* b) { timing(b, 0, 2); });
BENCHMARK(BM_TodomanList)->Apply([](auto* b) { timing(b, 1, 1); });
BENCHMARK(BM_ToolContactsRescan)->Apply([](auto* b) { timing(b, 0, 2); });
BENCHMARK(BM_ProgramStart)->Apply([](auto* b) { timing(b, 0, 3); });
BENCHMARK(BM_ProgramStart)->Apply([](auto* b) { timing(b, 1, 1); });
BENCHMARK(BM_KhardList)->Apply([](auto* b) { timing(b, 0, 1); });

} // namespace

int main(int argc, char** argv)
{
    // No window is made here; the program runs only in child processes, which get the offscreen
    // platform from their environment.
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kestrova.*=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Writes the store, which takes about a minute, before any benchmark runs, so none of them
    // times it.
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
