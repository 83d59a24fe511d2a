// The text search over a long-kept notes file: 100,000 notes of about 2 KB
// of RTF as word processors and the program write them (font and colour
// tables, bold, italics, colours, a second font, tabs, \'hh and \uN
// escapes), a rare word in 37 of them. Our scan is timed beside ripgrep
// listing the same notes written out as .rtf files, in the same run.
#include "notes/NoteScan.h"
#include "notes/NoteSearch.h"
#include "notes/NotesFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <iterator>
#include <random>

namespace {

// Data writes this many notes twice, once into the notes file and once as separate .rtf files,
// numbering them 0 to 99,999.
constexpr int noteCount = 100000;
// Notes go to contacts in turn: note n belongs to contact n % 10,000, so each contact owns ten
// notes, e.g. note 23,456 goes to contact 3,456.
constexpr int contactCount = 10000;
// A floor rather than an exact size: noteRtf keeps adding words while the text is shorter than
// this, so a note ends just past 2,000 bytes and then gets its closing lines.
constexpr int noteBytes = 2000;
// Every search benchmark checks its result against this count, and Data marks exactly this many
// distinct notes to carry the rare word.
constexpr int rareNotes = 37;
// In no note but the rare ones, in any letter case.
const char* const rareWord = "xylophanes";

// Plain words, and words the way RTF writers escape them.
const char* const words[] = {
    "call",      "customer",   "renewal",      "quote",         "meeting",   "price",
    "delivery",  "Monday",     "invoice",      "follow",        "up",        "order",
    "the",       "and",        "with",         "about",         "next",      "week",
    "contract",  "signed",     "samples",      "sent",          "to",        "office",
    "caf\\'e9",  "M\\'fcller", "J\\u252?rgen", "\\u8364?1,200", "na\\'efve", "Stra\\'dfe",
    "engineers", "site",       "Friday",       "warehouse",     "\\'a71.2",  "r\\u233?sum\\u233?"};

// Returns one entry of words. Draws 0 to 4 out of 24 wrap it in a bold, italic, colour,
// second-font or underline group, so about one word in five carries formatting and the rest stay
// plain.
QByteArray word(std::mt19937& random)
{
    const auto pick = random() % std::size(words);
    const QByteArray plain(words[pick]);
    switch (random() % 24) {
    case 0:
        return "{\\b " + plain + "}";
    case 1:
        return "{\\i " + plain + "}";
    case 2:
        return "\\cf2 " + plain + "\\cf0 ";
    case 3:
        return "{\\f2\\fs18 " + plain + "}";
    case 4:
        return "{\\ul " + plain + "\\ulnone}";
    default:
        return plain;
    }
}

QByteArray noteRtf(std::mt19937& random, int entry, bool rare)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033"
                     "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fprq2\\fcharset0 "
                     "Times New Roman;}{\\f2\\fmodern\\fcharset0 Courier New;}}\r\n"
                     "{\\colortbl ;\\red0\\green0\\blue0;\\red192\\green0\\blue0;"
                     "\\red0\\green77\\blue187;}\r\n"
                     "{\\*\\generator Kestrova 1.0;}\\viewkind4\\uc1 \r\n"
                     "\\pard\\sa200\\sl276\\slmult1\\f0\\fs20\\lang9 ";
    // -1 for an ordinary note: no word position n matches it, so the note gets only generated
    // words.
    const int rareAt = rare ? int(random() % 100) : -1;
    for (int n = 0; rtf.size() < noteBytes; ++n) {
        // A bold heading line comes before word 0 and then every 40 words. Its day is entry % 28 +
        // 1 and its minutes are n % 60 padded to two digits, so note 30 at word 40 gets "3 May
        // 2026 @ 10:40 AM".
        if (n % 40 == 0)
            rtf += QStringLiteral("{\\b  ... %1 May 2026 @ 10:%2 AM}\\par\r\n")
                       .arg(entry % 28 + 1)
                       .arg(n % 60, 2, 10, QLatin1Char('0'))
                       .toLatin1();
        rtf += n == rareAt ? QByteArray(rareWord) : word(random);
        // The separator uses fresh draws: one in 17 is a tab; otherwise one in 13 ends the
        // sentence and the paragraph; otherwise it is a space.
        rtf += random() % 17 == 0 ? "\\tab " : random() % 13 == 0 ? ".\\par\r\n" : " ";
    }
    return rtf + "\\par\r\n}\r\n";
}

struct Data
{
    QTemporaryDir dir;
    QString notesPath = dir.filePath(QStringLiteral("QN Contact Notes.isd"));
    QString rtfFolder = dir.filePath(QStringLiteral("rtf"));

    // Each note is written to both stores in the same order, so note n in the notes file and rtf
    // file n hold the same text.
    Data()
    {
        std::fprintf(stderr, "Writing %d notes into %s...\n", noteCount, qPrintable(dir.path()));
        // A fixed seed makes the rare positions and every note's text the same on each run, which
        // is what lets the benchmarks test for an exact count.
        std::mt19937 random(1);
        std::vector<bool> rare(noteCount, false);
        // Draws note numbers until 37 distinct ones are marked. A repeated draw fails the rare[n]
        // test and does not count.
        for (int placed = 0; placed < rareNotes;) {
            const auto n = random() % noteCount;
            if (!rare[n]) {
                rare[n] = true;
                ++placed;
            }
        }
        NotesFile file;
        file.open(notesPath);
        // The first note's moment is fixed and each later note comes 613 s after the one before
        // it, so note 100 is 61,300 s later.
        const QDateTime start(QDate(2019, 3, 1), QTime(9, 0));
        for (int n = 0; n < noteCount; ++n) {
            const int c = n % contactCount;
            const QByteArray rtf = noteRtf(random, n, rare[n]);
            // The first field is contact c in hexadecimal, padded with zeros to 40 characters. The
            // company is c % 700, so contacts 5 and 705 share "Company 5".
            file.write(NotesFile::keyForMoment(start.addSecs(qint64(n) * 613)),
                       {QStringLiteral("%1").arg(c, 40, 16, QLatin1Char('0')),
                        QStringLiteral("Company %1").arg(c % 700),
                        QStringLiteral("Surname%1, Person").arg(c),
                        QStringLiteral("Note %1").arg(n), NoteRecord::contentsOf(rtf)},
                       false);
            // Groups the .rtf files 1,000 to a subfolder named by n / 1000 in three digits, so
            // note 23,456 becomes rtf/023/023456.rtf.
            const QString folder =
                QStringLiteral("%1/%2").arg(rtfFolder).arg(n / 1000, 3, 10, QLatin1Char('0'));
            // Notes come in ascending order, so a group's folder only has to be created at its
            // first note.
            if (n % 1000 == 0)
                QDir().mkpath(folder);
            QFile out(QStringLiteral("%1/%2.rtf").arg(folder).arg(n, 6, 10, QLatin1Char('0')));
            // A file that fails to write is reported, and generation carries on.
            if (!out.open(QIODevice::WriteOnly) || out.write(rtf) != rtf.size())
                std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
        }
        file.close();
    }
};

const Data& data()
{
    // Built on the first call only; main calls data() before any benchmark so that the writing is
    // not timed.
    static const Data generated;
    return generated;
}

// 0: as the window starts (letter case ignored); 1: "Check Case";
// 2: "Find Whole Word Only".
SearchOptions optionsOf(int64_t kind)
{
    // Kind 0 gives both flags false, kind 1 sets only the first and kind 2 only the second. The
    // rare word is always written in lower case, so all three kinds expect the same 37 notes.
    return {kind == 1, kind == 2};
}

void BM_SearchNotes(benchmark::State& state)
{
    NotesFile file;
    file.open(data().notesPath);
    // The matcher is built once, outside the loop, so only the scan is timed.
    const NoteMatcher matcher(QString::fromLatin1(rareWord), optionsOf(state.range(0)));
    for (auto _ : state) {
        const auto found = NoteScan::matching(file, matcher);
        if (found.size() != size_t(rareNotes)) {
            state.SkipWithError("the search did not find the rare word's notes");
            break;
        }
    }
}
BENCHMARK(BM_SearchNotes)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same search as one thread reading and searching every note: what the
// scan does without the other cores.
void BM_SearchNotesOneThread(benchmark::State& state)
{
    NotesFile file;
    file.open(data().notesPath);
    const NoteMatcher matcher(QString::fromLatin1(rareWord), {});
    for (auto _ : state) {
        size_t found = 0;
        // The callback counts each note whose RTF matches and returns true for every note.
        file.forEach([&](const NotesFile::Note& note) {
            found += matcher.inRtf(note.record.rtf()) ? 1 : 0;
            return true;
        });
        if (found != size_t(rareNotes)) {
            state.SkipWithError("the search did not find the rare word's notes");
            break;
        }
    }
}
BENCHMARK(BM_SearchNotesOneThread)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Runs a program to its end; the lines it printed, or -1 when it failed.
int linesOf(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to 600,000 ms. A timeout, a crash or a nonzero exit each give -1, which never
    // equals rareNotes, so the calling benchmark skips.
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    // Counts newline characters. With -l the program prints one path per matching file, so 37
    // lines are expected.
    return int(process.readAllStandardOutput().count('\n'));
}

void BM_Ripgrep(benchmark::State& state)
{
    // Looks for rg on PATH. When it is absent the comparison is skipped instead of failing the
    // run.
    const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
    if (rg.isEmpty()) {
        state.SkipWithError("ripgrep (rg) is not installed: no comparison");
        return;
    }
    // -l prints only the names of matching files, and -j1 keeps the search to one thread.
    const QStringList arguments{QStringLiteral("-l"), QStringLiteral("-j1"),
                                QString::fromLatin1(rareWord), data().rtfFolder};
    for (auto _ : state) {
        if (linesOf(rg, arguments) != rareNotes) {
            state.SkipWithError("ripgrep did not list the rare word's notes");
            break;
        }
    }
}
BENCHMARK(BM_Ripgrep)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// kestrova-tool notes search end to end: start, storage check, scan, sort,
// print.
void BM_ToolNotesSearch(benchmark::State& state)
{
    const QStringList arguments{QStringLiteral("notes"), QStringLiteral("search"),
                                QString::fromLatin1(rareWord), QStringLiteral("--file"),
                                data().notesPath};
    for (auto _ : state) {
        // Runs the tool named by KESTROVA_TOOL and expects one printed line per matching note.
        if (linesOf(QStringLiteral(KESTROVA_TOOL), arguments) != rareNotes) {
            state.SkipWithError("kestrova-tool did not list the rare word's notes");
            break;
        }
    }
}
BENCHMARK(BM_ToolNotesSearch)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kestrova.*=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Generates both data sets before the benchmarks start, so the writing counts against none of
    // them.
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
