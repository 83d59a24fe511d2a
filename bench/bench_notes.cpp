// The notes pane at the size of a long-kept notes file: 100,000 notes over
// 10,000 contacts. Listing a contact's 50 notes, showing a 50 KB note and
// saving a note durably, through the real pane on the real main window.
#include "contacts/CurrentContact.h"
#include "frame/MainForm.h"
#include "notes/DemoNotes.h"
#include "notes/NotesFile.h"
#include "notes/NotesPane.h"

#include <QApplication>
#include <QListWidget>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTextEdit>
#include <benchmark/benchmark.h>

namespace {

constexpr int contactCount = 10000;
constexpr int noteCount = 100000;
// Cannot collide with a generated key: those are 40 hexadecimal digits, and this one contains
// letters and a hyphen that hexadecimal never uses.
const QString busyContact = QStringLiteral("busy-contact");

// About 200 characters of ASCII RTF with bold, italic and colour runs, numbered so that no two
// paragraphs are the same.
QString formattedParagraph(int n)
{
    return QStringLiteral("{\\b Paragraph %1.}\\b0  Spoke with {\\i the buyer} about the "
                          "{\\cf2 renewal} and the second site; they want a quote by Friday "
                          "and a call with the engineers the week after.\\par\n")
        .arg(n);
}

// Adds whole paragraphs while the text is shorter than bytes and then a closing brace. Every
// character is ASCII, so the character count equals the byte count; a 1,500 request ends slightly
// above 1,500.
QString noteOfSize(int bytes)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl ;"
                                 "\\red0\\green0\\blue0;\\red192\\green0\\blue0;}\\f0\\fs20 ");
    for (int n = 1; rtf.size() < bytes; ++n)
        rtf += formattedParagraph(n);
    return rtf + QLatin1Char('}');
}

struct Data
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("QN Contact Notes.isd"));

    Data()
    {
        NotesFile file;
        file.open(path);
        std::vector<DemoNotes::Owner> owners;
        for (int c = 0; c < contactCount; ++c)
            owners.push_back({QStringLiteral("%1").arg(c, 40, 16, QLatin1Char('0')),
                              QStringLiteral("Company %1").arg(c % 700),
                              QStringLiteral("Name %1, Person").arg(c)});
        // 99,950 demo notes over the 10,000 owners; with the busy contact's 50 below, the file
        // holds 100,000.
        DemoNotes::fill(file, owners, noteCount - 50, 1, QDate(2026, 6, 15));
        // 49 notes of about 1.5 KB each. arg(n, 3) pads with spaces, so the keys run "busy   0",
        // "busy   1" up to "busy  48".
        for (int n = 0; n < 49; ++n)
            file.write(QStringLiteral("busy %1").arg(n, 3),
                       {busyContact, QStringLiteral("Busy Co"), QStringLiteral("Busy, Bea"),
                        QStringLiteral("Note %1").arg(n), noteOfSize(1500)},
                       false);
        // The 50th note, about 51,200 bytes, carries the title BM_ShowNote50KB looks for by exact
        // text.
        file.write(QStringLiteral("busy big"),
                   {busyContact, QStringLiteral("Busy Co"), QStringLiteral("Busy, Bea"),
                    QStringLiteral("A long note"), noteOfSize(50 * 1024)});
        file.close();
    }
};

const Data& data()
{
    static const Data generated;
    return generated;
}

// The main window and the pane, as the program has them.
struct Pane
{
    MainForm form;
    CurrentContact current;
    NotesPane pane{form, current};

    Pane()
    {
        pane.attach();
        // The file is opened and the contact is set as current, as if a person had chosen the busy
        // contact.
        pane.OpenNotesFile(data().path);
        current.contactKey = busyContact;
        current.fileAs = QStringLiteral("Busy, Bea");
    }
};

void BM_LoadList50(benchmark::State& state)
{
    // A fresh window and pane for each benchmark, built outside the timed loop.
    Pane p;
    for (auto _ : state) {
        p.pane.loadlist(busyContact);
        // 49 small notes plus the long one make the 50 the check expects.
        if (p.pane.entryList()->count() != 50) {
            state.SkipWithError("the list does not hold the contact's 50 notes");
            break;
        }
    }
}
BENCHMARK(BM_LoadList50)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_ShowNote50KB(benchmark::State& state)
{
    Pane p;
    p.pane.loadlist(busyContact);
    const auto rows =
        p.pane.entryList()->findItems(QStringLiteral("A long note"), Qt::MatchExactly);
    // value(0) gives a null item instead of indexing past the end when the title is not found.
    p.pane.entryList()->setCurrentItem(rows.value(0));
    for (auto _ : state) {
        p.pane.ShowNote();
        // The threshold sits well below the note's 51,200 bytes of RTF, since the editor counts
        // only the shown text.
        if (p.pane.recordText()->document()->characterCount() < 20000) {
            state.SkipWithError("the long note was not shown");
            break;
        }
    }
}
BENCHMARK(BM_ShowNote50KB)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_SaveNoteDurable(benchmark::State& state)
{
    Pane p;
    p.pane.loadlist(busyContact);
    p.pane.entryList()->setCurrentItem(p.pane.entryList()->item(0));
    int n = 0;
    for (auto _ : state) {
        // Each iteration adds a different numbered word, so every save writes changed text.
        p.pane.recordText()->insertPlainText(QStringLiteral("x%1 ").arg(++n));
        p.pane.SaveNote();
    }
}
BENCHMARK(BM_SaveNoteDurable)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kestrova.*=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
