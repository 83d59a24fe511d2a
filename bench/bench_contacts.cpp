// The contacts pane at 10,000 contacts from the demo generator: building the
// contacts cache, filling the company and contact lists from it, choosing a
// company and selecting a contact, each through the running program's own
// window (offscreen), with the contacts pane as the program attaches it.
#include "contacts/ContactsCache.h"
#include "contacts/ContactsPane.h"
#include "contacts/CurrentContact.h"
#include "contacts/DetailsPane.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "frame/MainForm.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/demo/DemoFill.h"
#include "session/OutlookSession.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int contactCount = 10000;
const QString contactsPath = QStringLiteral("Personal Folders/Contacts");

// The store, the notes folder (where the cache goes) and the settings that
// point the program at them, made once per run.
struct Data
{
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("stores"));
    QString notes = dir.filePath(QStringLiteral("notes"));

    Data()
    {
        const QDate day(2026, 6, 15);
        const demo::Counts counts{contactCount, 0, 0, 0, 0};
        demo::fill(root, demo::Generator(1, day, counts), counts);
        QDir().mkpath(notes);
        namespace K = SettingKeys;
        const auto write = [](const char* key, const QString& value) {
            WriteSetting(K::App::Main, K::Section::Main, QLatin1String(key), value);
        };
        write(K::StoreRoot, root);
        write(K::NotesDbFile, notes + QStringLiteral("/QN Contact Notes.isd"));
        write(K::ContactFolder, contactsPath);
        write(K::TaskFolder, QStringLiteral("Personal Folders/Tasks"));
        write(K::CalendarFolder, QStringLiteral("Personal Folders/Calendar"));
        write(K::InboxFolder, QStringLiteral("Personal Folders/Inbox"));
        write(K::JournalFolder, QStringLiteral("Personal Folders/Journal"));
    }
    QString cacheFile() const { return ContactsCache::fileFor(notes, contactsPath); }
};

// The main window with the contacts pane and what it needs, attached as the
// program attaches them (without the other subsystems, which would only add
// their own work to every selection).
struct Window
{
    MainForm form;
    OutlookSession session;
    CurrentContact current;
    DetailsPane details{form, session, current};
    ContactsPane pane{form, session, current, details};

    Window()
    {
        pane.attach();
        form.hooks().outlookSetUp = [this] {
            return session.outlookSetUp() == OutlookSession::SetUpResult::Connected;
        };
    }
    ContactsPane& contactsPane() { return pane; }
    MainForm& mainForm() { return form; }
};

Data* data = nullptr;
Window* program = nullptr;

QString contactKeyOf(const QString& entryId)
{
    return entryId.size() > 100 ? entryId.mid(80) : entryId;
}

// Through the pane, as "Reload Contact List from Outlook Folder" builds it:
// the folder was read at start-up, the progress text shows every hundredth
// contact and lets pending events run. Reports the longest time the window
// went without running its events (max_gap_ms).
void BM_BuildContactsCache(benchmark::State& state)
{
    ContactsPane& pane = program->contactsPane();
    QPlainTextEdit* progress = program->mainForm().controls().businessAddress;
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    const auto connection = QObject::connect(progress, &QPlainTextEdit::textChanged, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    for (auto _ : state) {
        clock.start();
        last = 0;
        pane.buildContactsCache();
        longest = std::max(longest, clock.nsecsElapsed() - last);
    }
    QObject::disconnect(connection);
    state.counters["max_gap_ms"] = double(longest) / 1e6;
    if (ContactsCache(data->cacheFile()).load().size() != size_t(contactCount))
        state.SkipWithError("the cache does not hold every contact");
}
BENCHMARK(BM_BuildContactsCache)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same build on a store that has read nothing yet: every file is read and
// parsed as well (the first start on a large folder).
void BM_BuildContactsCacheFreshStore(benchmark::State& state)
{
    const QString file = QDir(data->dir.path()).filePath(QStringLiteral("fresh KT.isd"));
    for (auto _ : state) {
        outlook::PimStore pim(data->root);
        outlook::Folder* folder =
            pim.folders(QStringLiteral("Personal Folders"))->folders(QStringLiteral("Contacts"));
        ContactsCache(file).build(folder, &contactKeyOf);
    }
    if (ContactsCache(file).load().size() != size_t(contactCount))
        state.SkipWithError("the cache does not hold every contact");
}
BENCHMARK(BM_BuildContactsCacheFreshStore)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Both lists filled from the cache: read 10,000 records, sort, fill.
void BM_LoadContactLists(benchmark::State& state)
{
    ContactsPane& pane = program->contactsPane();
    QListWidget* list = program->mainForm().controls().contList;
    for (auto _ : state) {
        pane.loadContactLists();
        if (list->count() != contactCount) {
            state.SkipWithError("the list does not show every contact");
            break;
        }
    }
}
BENCHMARK(BM_LoadContactLists)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A company chosen in the drop-down: the list narrowed and its first contact
// selected. /0 the companies in turn, /1 "~Any" (all 10,000 rows again).
void BM_ChooseCompany(benchmark::State& state)
{
    ContactsPane& pane = program->contactsPane();
    pane.loadContactLists();
    QComboBox* companies = program->mainForm().controls().companyList;
    const bool any = state.range(0) != 0;
    int next = 2;
    for (auto _ : state) {
        const QString company = any ? QStringLiteral("~Any") : companies->itemText(next);
        next = next + 1 < companies->count() ? next + 1 : 2;
        pane.chooseCompany(company);
    }
    state.counters["companies"] = companies->count() - 2;
}
BENCHMARK(BM_ChooseCompany)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A contact clicked in the full list: its item opened, the current values
// read, the details pane filled. Rows far apart, so no item is at hand.
void BM_SelectContact(benchmark::State& state)
{
    ContactsPane& pane = program->contactsPane();
    pane.loadContactLists();
    QListWidget* list = program->mainForm().controls().contList;
    int row = 0;
    for (auto _ : state) {
        row = (row + 3989) % list->count();
        list->setCurrentRow(row);
    }
}
BENCHMARK(BM_SelectContact)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // Settings and data of the run's own, never the person's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kestrova.*=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    Data generated;
    data = &generated;
    auto running = std::make_unique<Window>();
    if (!running->form.start()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    program = running.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    program = nullptr;
    return 0;
}
