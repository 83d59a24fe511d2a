/*
 * Exports the tracker's rows of cells in two ways: as a Lotus worksheet saved where the person
 * chooses, or as an xlsx workbook written to a temporary folder and then opened. Opening goes
 * through a replaceable launcher kept in a function-local static. When no launcher is set,
 * xdg-mime is asked whether the desktop has a default program for workbooks before the file is
 * handed over. Every message is a shared Dialogs notice under the tracker's title.
 */
#include "tracker/TrackerExport.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "platform/desktop/Dialling.h"
#include "tracker/data/OpportunityFile.h"
#include "tracker/data/WksWriter.h"
#include "tracker/data/XlsxExport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace TrackerExport {

namespace {

// The MIME type of an xlsx workbook, as passed to xdg-mime.
const char XlsxType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// Whether the desktop names a program for workbooks; true when it cannot
// say, so that the opening is at least tried.
bool desktopHasSpreadsheetProgram()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QString::fromLatin1(XlsxType)});
    // If xdg-mime is missing or hangs, that counts as "cannot say", so the opening is still tried.
    if (!query.waitForStarted(3000))
        return true;
    if (!query.waitForFinished(5000)) {
        // The stuck query is stopped and given a second to end before the object goes out of
        // scope.
        query.kill();
        query.waitForFinished(1000);
        return true;
    }
    // An empty answer means no default program is set.
    return !QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed().isEmpty();
}

bool openWithDesktop(const QString& workbook)
{
    // The file goes to the desktop only if a program was reported or the query could not tell.
    return desktopHasSpreadsheetProgram() && OpenAddress(workbook, nullptr);
}

Launcher& launcher()
{
    // Empty until setLauncher fills it; while empty, toSpreadsheet opens through the desktop.
    static Launcher current;
    return current;
}

void tell(QWidget* parent, QMessageBox::Icon icon, const QString& text)
{
    Dialogs::instance().notice(parent, icon, OpportunityFile::trackerTitle(), text, QMessageBox::Ok,
                               QMessageBox::Ok);
}

} // namespace

void setLauncher(Launcher replacement)
{
    // Passing an empty launcher brings back desktop opening.
    launcher() = std::move(replacement);
}

QString workbookFolder()
{
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                               .filePath(QStringLiteral("Kestrova"));
    // The folder is created, if missing, on every call, so callers can write into it directly.
    QDir().mkpath(folder);
    return folder;
}

void toWks(QWidget* parent, const std::vector<QStringList>& cells)
{
    const QString path =
        Dialogs::instance().saveFileName(parent, QStringLiteral("Save as Lotus File"),
                                         QDir::current().filePath(QStringLiteral("SalesOpp.WKS")),
                                         QStringLiteral("Lotus 1-2-3 Worksheet (*.WKS *.wks)"));
    // An empty path means the dialog was cancelled; nothing is written or reported.
    if (path.isEmpty())
        return;
    QString error;
    // The save dialog has had the person confirm replacing a file.
    if (!WksWriter::write(path, cells, true, error)) {
        tell(parent, QMessageBox::Warning,
             QStringLiteral("Your file could not be saved: ") + error);
        return;
    }
    tell(parent, QMessageBox::Information,
         QStringLiteral("Your file has been successfully saved."));
}

QString toSpreadsheet(QWidget* parent, const std::vector<QStringList>& cells)
{
    const auto answer =
        Dialogs::instance().notice(parent, QMessageBox::Question, QStringLiteral("Report"),
                                   QStringLiteral("Do you wish to start Microsoft Excel ??"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Any answer but Yes, including closing the box, returns empty and writes nothing.
    if (answer != QMessageBox::Yes)
        return {};

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A name of its own for every export, so an open workbook is never
    // written over.
    const QString stem = QStringLiteral("Opportunities ") +
                         Clock::now().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"));
    QString path = QDir(workbookFolder()).filePath(stem + QStringLiteral(".xlsx"));
    // If stem.xlsx and "stem (2).xlsx" both exist, this loop settles on "stem (3).xlsx".
    for (int n = 2; QFile::exists(path); ++n)
        path = QDir(workbookFolder()).filePath(stem + QStringLiteral(" (%1).xlsx").arg(n));
    QString error;
    const bool written = XlsxExport::write(path, cells, false, error);
    // Opening is tried only after a successful write.
    const bool opened = written && (launcher() ? launcher()(path) : openWithDesktop(path));
    // The cursor is restored before any message box appears.
    QApplication::restoreOverrideCursor();
    if (!written) {
        tell(parent, QMessageBox::Warning,
             QStringLiteral("The opportunities could not be exported: ") + error);
        return {};
    }
    // The path is still returned here, and the message says where the file was saved.
    if (!opened)
        tell(parent, QMessageBox::Warning,
             QStringLiteral("Excel Launch Failed.  Please check your File Association or try "
                            "re-installing EXCEL") +
                 QStringLiteral("\n\nThe opportunities were saved in ") + path +
                 QStringLiteral("."));
    return path;
}

} // namespace TrackerExport
