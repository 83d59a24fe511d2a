// Record files at the sizes the program meets: the contacts cache build
// (10,000 records written in one go), reading one record by its key, and
// walking 100,000 notes through the contact index.
#include "platform/records/RecordFile.h"

#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

using records::Answer;
using records::RecordFile;

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString scratchPath(const QString& name)
{
    return QDir(scratch().path()).filePath(name);
}

// A contacts-cache record: File As, company, identity string.
records::Record contactRecord(int i)
{
    const QString company = QStringLiteral("Company %1").arg(i % 700);
    const QString key = QStringLiteral("00000000A1B2C3D4E5F6%1").arg(i, 8, 10, QLatin1Char('0'));
    return records::Record({QStringLiteral("Surname%1, Given%2").arg(i).arg(i % 97), company,
                            QStringLiteral("%1%2%3%4")
                                .arg(key.size(), 2, 10, QLatin1Char('0'))
                                .arg(key)
                                .arg(company.size(), 2, 10, QLatin1Char('0'))
                                .arg(company)});
}

// A note: contact key (index 1), company, File As, title, rich text.
records::Record noteRecord(int contact, int note)
{
    const QString contactKey =
        QStringLiteral("00000000A1B2C3D4E5F6%1").arg(contact, 8, 10, QLatin1Char('0'));
    return records::Record(
        {contactKey, QStringLiteral("Company %1").arg(contact % 700),
         QStringLiteral("Surname%1, Given").arg(contact),
         QStringLiteral("2024/01/%1  Call about the order")
             .arg(note % 28 + 1, 2, 10, QLatin1Char('0')),
         QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Spoke with them "
                        "about order %1; they want delivery before the end of the month.\\par}")
             .arg(note)});
}

QString noteKey(int n)
{
    return QStringLiteral("1/%1/2024 %2:%3:%4 PM")
               .arg(n % 28 + 1)
               .arg(n / 3600 % 12 + 1)
               .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
               .arg(n % 60, 2, 10, QLatin1Char('0')) +
           QStringLiteral(" #%1").arg(n);
}

// 10,000 puts into a fresh file, then close (which syncs and folds the log
// back into the file): the contacts cache build.
void BM_Put10000ThenClose(benchmark::State& state)
{
    std::vector<records::Record> contacts;
    std::vector<QString> keys;
    for (int i = 1; i <= 10000; ++i) {
        contacts.push_back(contactRecord(i));
        keys.push_back(QStringLiteral(" %1").arg(i));
    }
    int round = 0;
    for (auto _ : state) {
        const QString path = scratchPath(QStringLiteral("cache%1 KT.isd").arg(round++));
        state.PauseTiming();
        RecordFile::create(path, QStringLiteral("$$x100$"));
        state.ResumeTiming();
        std::unique_ptr<RecordFile> file;
        if (RecordFile::open(path, records::Access::ReadWrite, file) != records::Ok) {
            state.SkipWithError("open failed");
            break;
        }
        for (std::size_t i = 0; i < contacts.size(); ++i)
            file->put(keys[i], contacts[i]);
        file->close();
        state.PauseTiming();
        RecordFile::kill(path);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Put10000ThenClose)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// One action of the opportunity tracker: open the file, write one record,
// close it again (each action opens and closes the file).
void BM_OpenPutClose(benchmark::State& state)
{
    const QString path = scratchPath(QStringLiteral("SalesOpps"));
    RecordFile::create(path, QStringLiteral("x100$$$$$X11$$@@$"));
    records::Record record({QStringLiteral("00000000A1B2C3D4E5F600000042"), QStringLiteral("Misc"),
                            QStringLiteral("Open"), QStringLiteral("Widgets"), QString(),
                            QStringLiteral("45000"), QStringLiteral("12"),
                            records::Currency{125000}, records::Currency{1500000},
                            QStringLiteral("Acme")});
    int n = 0;
    for (auto _ : state) {
        std::unique_ptr<RecordFile> file;
        if (RecordFile::open(path, records::Access::ReadWrite, file) != records::Ok) {
            state.SkipWithError("open failed");
            break;
        }
        file->put(QStringLiteral(" %1").arg(++n), record);
        file->close();
    }
}
BENCHMARK(BM_OpenPutClose)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The notes file: `total` notes written over time for `contacts` contacts,
// the contacts taking turns in a scattered order as they would in use.
QString notesFile(int contacts, int total)
{
    const QString path = scratchPath(QStringLiteral("notes-%1-%2.isd").arg(contacts).arg(total));
    if (QFile::exists(path))
        return path;
    RecordFile::create(path, QStringLiteral("x100$$$$$"));
    std::unique_ptr<RecordFile> file;
    RecordFile::open(path, records::Access::ReadWrite, file);
    for (int n = 0; n < total; ++n)
        file->put(noteKey(n), noteRecord(int((qint64(n) * 7919) % contacts), n));
    file->close();
    return path;
}

// Reading one note by its key (index 0, operation 1), keys chosen at random.
void BM_GetByKey(benchmark::State& state)
{
    const QString path = notesFile(1000, 100000);
    std::unique_ptr<RecordFile> file;
    if (RecordFile::open(path, records::Access::ReadWrite, file) != records::Ok) {
        state.SkipWithError("open failed");
        return;
    }
    std::mt19937 random(42);
    std::uniform_int_distribution<int> pick(0, 100000 - 1);
    std::vector<QString> keys;
    for (int i = 0; i < 4096; ++i)
        keys.push_back(noteKey(pick(random)));
    QString key;
    records::Record record;
    size_t i = 0;
    for (auto _ : state) {
        const Answer answer = file->get(0, records::GetEqual, keys[i++ % keys.size()], key, record);
        if (answer != records::Ok) {
            state.SkipWithError("get failed");
            break;
        }
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_GetByKey)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

// Walking 100,000 notes through index 1 the way the note list is loaded:
// BOF, 1, 4, then 34 until it answers non-zero. Argument 0: 1,000 contacts
// walked whole with the empty value; argument 1: one contact holding all.
void BM_Walk100000(benchmark::State& state)
{
    const bool oneContact = state.range(0) == 1;
    const QString path = oneContact ? notesFile(1, 100000) : notesFile(1000, 100000);
    const QString value = oneContact ? noteRecord(0, 0).text(1) : QString();
    std::unique_ptr<RecordFile> file;
    if (RecordFile::open(path, records::Access::ReadWrite, file) != records::Ok) {
        state.SkipWithError("open failed");
        return;
    }
    QString key;
    records::Record record;
    for (auto _ : state) {
        int count = 0;
        file->bof(1);
        if (file->get(1, records::GetEqual, value, key, record) == records::Ok) {
            file->get(1, records::GetPrevious, value, key, record);
            while (file->get(1, records::GetNextEqual, value, key, record) == records::Ok)
                ++count;
        }
        if (count != 100000) {
            state.SkipWithError("walk did not see every record");
            break;
        }
    }
}
BENCHMARK(BM_Walk100000)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // Opening and closing log at debug level; keep the report readable.
    QLoggingCategory::setFilterRules(QStringLiteral("kestrova.records.debug=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
