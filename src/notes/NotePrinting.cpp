/*
 * Prints a note's text, or its selection, after asking how many copies to make and where to print.
 * printText makes an RTF copy of the text and hands it to the print engine with a header line and
 * a footer built per page. It keeps the outcome in m_last. The menu item saves pending edits and
 * needs a selected note before calling printSelectedNote; the tool button calls it directly.
 */
#include "notes/NotePrinting.h"

#include "contacts/CurrentContact.h"
#include "core/AppInfo.h"
#include "core/BusyPointer.h"
#include "core/Clock.h"
#include "core/DateForms.h"
#include "core/MessageBox.h"
#include "core/ToolButtons.h"
#include "frame/MainForm.h"
#include "notes/NotesPane.h"
#include "platform/printing/PrintDestination.h"
#include "platform/richtext/RichText.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>

namespace {

// The copies are counted in a 16-bit number: more cannot be asked for.
constexpr double MostCopies = 32767;

} // namespace

NotePrinting::NotePrinting(MainForm& form, NotesPane& pane, CurrentContact& current)
    : m_form(form), m_pane(pane), m_current(current)
{}

void NotePrinting::attach()
{
    m_form.menus().connectItem(MenuItem::NotesPrint, this, [this] {
        // Pending edits are saved first so recordText holds what the person sees.
        m_pane.CheckEdits();
        if (m_pane.noteSelected())
            printSelectedNote();
    });
    // The button's dispatch saves first and wants a note itself.
    m_form.setToolCommand(Tool::PrintNote, [this] { printSelectedNote(); });
}

void NotePrinting::printSelectedNote()
{
    const QString title = m_pane.currentTitle();
    printText(m_pane.recordText(), title,
              headerFor(m_current.companyName, m_current.fullName, title));
}

QString NotePrinting::headerFor(const QString& company, const QString& fullName,
                                const QString& title)
{
    // With both parts present: "Acme", "Jo Lee", "Call" gives "Acme, Jo Lee - Call"; with both
    // empty only " - Call" is left.
    QString header;
    if (!company.isEmpty())
        header = company + QStringLiteral(", ");
    if (!fullName.isEmpty())
        header += fullName;
    return header + QStringLiteral(" - ") + title;
}

QString NotePrinting::footerAt(const QDateTime& moment)
{
    // "%d" stays literal for the engine to fill with the page number; the date and time use the
    // program's short and long forms.
    return AppInfo::programTitle() + QStringLiteral(" ...") + QStringLiteral(" Page %d") +
           QStringLiteral(" (Printed on: ") + DateForms::shortDate(moment.date()) +
           QLatin1Char(' ') + DateForms::longTime(moment.time()) + QStringLiteral(")");
}

std::optional<int> NotePrinting::copiesFrom(const QString& typed)
{
    const QString text = typed.trimmed();
    bool ok = false;
    // The C locale is tried first and the system locale second, so "2.0" reads everywhere and
    // "2,0" reads where a comma is the decimal mark.
    double value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        value = QLocale::system().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // "2.6" rounds to 3; "-4" becomes 0 below, which printText treats as nothing to print; "40000"
    // or "inf" give nullopt.
    value = std::round(value);
    if (value > MostCopies)
        return std::nullopt;
    return int(std::max(value, 0.0));
}

std::optional<int> NotePrinting::askCopies(const QString& title, bool selection) const
{
    const QString marker =
        selection ? QStringLiteral(" ***(Selected Text)*** ") : QStringLiteral(" ");
    // The box is shown again after each non-numeric answer, until a number is typed or the answer
    // is not Yes.
    for (;;) {
        ShowMessageBox(true, true, false, false, QStringLiteral("Printer"),
                       QStringLiteral("Printing "),
                       QStringLiteral("Do you want to print  '") + title + QStringLiteral("' ") +
                           marker + QStringLiteral(" ?"),
                       QStringLiteral("Number Of Copies Desired:"), QStringLiteral("1"));
        // Only Yes prints; No and a closed box leave the printer alone.
        if (MessageBoxResult::answer() != QLatin1String("Yes"))
            return std::nullopt;
        if (const auto copies = copiesFrom(MessageBoxResult::input()))
            return copies;
        ShowMessageBox(false, false, false, true, QStringLiteral("Printer"),
                       QStringLiteral("Printing "),
                       QStringLiteral("Number of copies must be numeric."));
    }
}

void NotePrinting::printText(QTextEdit* text, const QString& title, const QString& header)
{
    // Cleared first so an early return leaves an empty outcome, not the previous print's.
    m_last = {};
    if (!text || text->toPlainText().isEmpty())
        return;
    const QTextCursor cursor = text->textCursor();
    const bool selection = cursor.hasSelection();
    const auto copies = askCopies(title, selection);
    if (!copies || *copies <= 0)
        return;

    // Printing works on a copy of the text, so the note box stays as it was.
    const QByteArray rtf =
        selection ? richtext::writeRtf(cursor) : richtext::writeRtf(text->document());
    // Reading the RTF back gives a separate document, so the note box stays as it was.
    const auto document = printing::PrintEngine::readRtf(rtf);
    // Text with no font of its own then prints in the box's default font.
    document->setDefaultFont(text->document()->defaultFont());

    const auto destination = printing::PrintDestination::choose(text->window(), title);
    // No destination means the choice was cancelled; nothing is printed.
    if (!destination)
        return;
    const printing::PrintEngine engine(printing::PrintSettings::fromSettings());
    // The footer is built only when the engine asks for it, so its time is read during printing.
    const printing::PageDecor decor{header, [] { return footerAt(Clock::now()); }};
    {
        // The busy pointer lasts only for the print, so it is gone before any failure is reported.
        BusyPointer busy;
        m_last = engine.print(*destination, *document, decor, *copies);
    }
    if (!m_last.ok())
        printing::PrintDestination::reportFailure(m_last.error);
}
