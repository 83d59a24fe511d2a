// The rich-text paths a note goes through: the text search scans every
// note's RTF for its visible text (rtfToText), showing a note reads its RTF
// into the editor (readRtf), saving writes it (writeRtf). The note is a
// realistic 50 KB one as the program writes it: time-stamped entries with
// bold stamps, a few fonts, sizes and colours, accented names, tabs.
#include "platform/richtext/RichText.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <iterator>
#include <random>

namespace {

// Target size of the generated note: makeNote keeps adding entries until the written RTF is at
// least this long, so the note ends slightly over 50 KB.
constexpr int noteBytes = 50 * 1024;

QByteArray makeNote()
{
    // The accented names and the euro amount make writeRtf handle non-ASCII text; the literals are
    // UTF-8 and are decoded with fromUtf8 below.
    static const char* const words[] = {
        "call",     "customer", "renewal",     "quote",   "meeting", "J\u00fcrgen", "price",
        "delivery", "Monday",   "invoice",     "follow",  "up",      "caf\u00e9",   "order",
        "the",      "and",      "with",        "about",   "next",    "week",        "\u20ac1,200",
        "contract", "signed",   "M\u00fcller", "samples", "sent",    "to",          "office"};
    // The fixed seed gives the same note, and so comparable figures, on every run.
    std::mt19937 random(1);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat body;
    body.setFontFamily(QStringLiteral("Arial"));
    body.setFontPointSize(10);
    QTextCharFormat stamp = body;
    stamp.setFontWeight(QFont::Bold);
    QTextCharFormat emphasis = body;
    emphasis.setForeground(QColor(0xC0, 0, 0));
    emphasis.setFontItalic(true);
    QTextCharFormat code = body;
    code.setFontFamily(QStringLiteral("Courier New"));
    code.setFontPointSize(9);

    // Each pass serialises the whole document to measure its size; this runs only once per process
    // because note() caches the result.
    for (int entry = 0; richtext::writeRtf(&doc).size() < noteBytes; ++entry) {
        if (entry > 0)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral(" ... Friday, March %1, 2026 @ 10:%2:05 AM ")
                              .arg(entry % 28 + 1)
                              .arg(entry % 60, 2, 10, QLatin1Char('0')),
                          stamp);
        for (int line = 0; line < 4; ++line) {
            if (line > 0)
                cursor.insertBlock();
            for (int w = 0; w < 14; ++w) {
                const int pick = static_cast<int>(random() % std::size(words));
                const QString word = QString::fromUtf8(words[pick]);
                // One word in 20 is red italic (style 0), one in 20 is set in Courier New 9 pt
                // (style 1), and one in 20 is followed by a tab (style 2); the 14th word of a line
                // always ends with a full stop.
                const int style = static_cast<int>(random() % 20);
                cursor.insertText(word, style == 0 ? emphasis : style == 1 ? code : body);
                cursor.insertText(w == 13      ? QStringLiteral(".")
                                  : style == 2 ? QStringLiteral("\t")
                                               : QStringLiteral(" "),
                                  body);
            }
        }
        // Together with the insertBlock at the start of the next entry, this leaves an empty
        // paragraph between entries; entry 0 skips that first insertBlock, so the note begins
        // directly with a stamp.
        cursor.insertBlock();
    }
    return richtext::writeRtf(&doc);
}

const QByteArray& note()
{
    // A function-local static, so the note is built once, on the first call, and every benchmark
    // reads the same bytes.
    static const QByteArray rtf = makeNote();
    return rtf;
}

void BM_RtfToText(benchmark::State& state)
{
    const QByteArray& rtf = note();
    for (auto _ : state)
        benchmark::DoNotOptimize(richtext::rtfToText(rtf));
    // Throughput is reported in bytes of RTF input, so the figures compare across note sizes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * rtf.size());
}
BENCHMARK(BM_RtfToText)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_ReadRtf(benchmark::State& state)
{
    const QByteArray& rtf = note();
    // One document serves every iteration, so only the parse into it is timed, not building the
    // document.
    QTextDocument doc;
    for (auto _ : state)
        richtext::readRtf(rtf, &doc);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * rtf.size());
}
BENCHMARK(BM_ReadRtf)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The same into the document of an edit, whose layout follows the change:
// what showing a note costs.
void BM_ReadRtfIntoEdit(benchmark::State& state)
{
    const QByteArray& rtf = note();
    QTextEdit edit;
    // A fixed size gives the layout a width to wrap the text to.
    edit.resize(800, 600);
    for (auto _ : state) {
        richtext::readRtf(rtf, edit.document());
        // Reading the document size makes the layout produce its result, so the layout work falls
        // inside the timing.
        benchmark::DoNotOptimize(edit.document()->size());
    }
}
BENCHMARK(BM_ReadRtfIntoEdit)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_WriteRtf(benchmark::State& state)
{
    QTextDocument doc;
    richtext::readRtf(note(), &doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(richtext::writeRtf(&doc));
    // The note's length stands in for the output size, since writing back what was read yields RTF
    // of about that length.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * note().size());
}
BENCHMARK(BM_WriteRtf)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the widgets run without a display; a platform the caller already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QApplication rather than a core application, because BM_ReadRtfIntoEdit creates a
    // QTextEdit widget.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Builds the note before any benchmark runs, so its cost is not timed in the first one.
    note();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
