/*
 * Chooses where a print goes and, for a PDF, writes it through a hidden part file in the target's
 * folder that takes the chosen name only in finish(). choose() uses the current printer when
 * printerReady(), else asks for a path and hands it to pdfFile(), which creates the part file and
 * a QPrinter writing to it. The destructor removes the part file whenever finish() has not cleared
 * m_partName. The folder of the last successful choice is saved in the Printing settings for the
 * next dialog.
 */
#include "platform/printing/PrintDestination.h"

#include "core/CurrentPrinter.h"
#include "core/Dialogs.h"
#include "core/MessageBox.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace printing {

namespace {

namespace K = SettingKeys;

// Where the last PDF went; the next one starts there.
constexpr char PdfFolderKey[] = "PDF Folder";

QString tr(const char* text)
{
    return QCoreApplication::translate("printing::PrintDestination", text);
}

QString cannotWrite(const QString& path)
{
    return tr("Cannot write the file \"%1\".").arg(QDir::toNativeSeparators(path));
}

// Each character in the set is replaced by an underscore and runs of whitespace are collapsed, so
// "Notes: 3/4" becomes "Notes_ 3_4"; a name left empty falls back to a fixed default.
QString safeFileName(QString name)
{
    for (const QChar bad : QStringLiteral("/\\:*?\"<>|"))
        name.replace(bad, QLatin1Char('_'));
    name = name.simplified();
    return name.isEmpty() ? QStringLiteral("Kestrova") : name;
}

QString startFolder()
{
    const QString remembered =
        ReadSetting(K::App::Main, K::Section::Printing, PdfFolderKey, QString());
    // A remembered folder that no longer exists is ignored, so the dialog opens in Documents
    // instead.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// What a new file of the person's gets: the permissions of the file it
// replaces, else the usual ones (the temporary file starts private).
QFileDevice::Permissions permissionsFor(const QString& path)
{
    if (QFileInfo::exists(path))
        return QFile::permissions(path);
    QFileDevice::Permissions wanted = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadUser | QFileDevice::WriteUser |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther;
#ifdef Q_OS_UNIX
    // The umask can only be read by setting it, so it is set to 0 and restored at once; group or
    // other read bits that the mask removes are dropped from the defaults.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (mask & S_IRGRP)
        wanted &= ~QFileDevice::ReadGroup;
    if (mask & S_IROTH)
        wanted &= ~QFileDevice::ReadOther;
#endif
    return wanted;
}

} // namespace

PrintDestination::~PrintDestination()
{
    // Still here: the print failed or was never finished.
    if (!m_partName.isEmpty()) {
        // The QPrinter goes first so that it closes its output file before the part file is
        // removed.
        m_pdf.reset();
        QFile::remove(m_partName);
    }
}

bool PrintDestination::printerReady()
{
    const QPrinter& printer = CurrentPrinter::printer();
    // Only a native-format printer counts; with no installed printers, or a current printer set to
    // PDF output, printing goes to a file.
    return !QPrinterInfo::availablePrinters().isEmpty() && printer.isValid() &&
           printer.outputFormat() == QPrinter::NativeFormat;
}

std::unique_ptr<PrintDestination> PrintDestination::choose(QWidget* parent,
                                                           const QString& suggestedName)
{
    if (printerReady()) {
        std::unique_ptr<PrintDestination> destination(new PrintDestination);
        // The destination borrows the shared current printer; m_pdf stays null and m_fileName
        // empty, so isPdf() is false and finish() does nothing.
        destination->m_printer = &CurrentPrinter::printer();
        return destination;
    }
    const QString suggested =
        QDir(startFolder()).filePath(safeFileName(suggestedName) + QStringLiteral(".pdf"));
    QString path = Dialogs::instance().saveFileName(parent, tr("Print to PDF File"), suggested,
                                                    tr("PDF files (*.pdf)"));
    if (path.isEmpty())
        return nullptr;
    // Only a name with no extension gets ".pdf"; any other extension is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    QString error;
    auto destination = pdfFile(path, CurrentPrinter::printer().pageLayout(), &error);
    if (!destination) {
        reportFailure(error);
        return nullptr;
    }
    // Saved only once the part file exists, so a folder that cannot be written is never
    // remembered.
    WriteSetting(K::App::Main, K::Section::Printing, PdfFolderKey, QFileInfo(path).absolutePath());
    return destination;
}

std::unique_ptr<PrintDestination>
PrintDestination::pdfFile(const QString& path, const QPageLayout& paper, QString* error)
{
    const QFileInfo target(path);
    if (target.isDir()) {
        if (error)
            *error = cannotWrite(path);
        return nullptr;
    }
    // The temporary file lives in the same folder, so that taking the final
    // name is a rename and never a copy.
    QTemporaryFile part(target.absoluteDir().filePath(
        QStringLiteral(".%1.XXXXXX.part").arg(target.completeBaseName())));
    // Opening creates the file, proving the folder writable before printing starts; "report.pdf"
    // gives ".report.XXXXXX.part" with the X's made unique.
    if (!part.open()) {
        if (error)
            *error = cannotWrite(path);
        return nullptr;
    }
    // The file must outlive the QTemporaryFile; it is closed so the QPrinter can write it by name,
    // and from here finish() or the destructor deals with it.
    part.setAutoRemove(false);
    part.close();

    std::unique_ptr<PrintDestination> destination(new PrintDestination);
    destination->m_fileName = target.absoluteFilePath();
    destination->m_partName = part.fileName();
    destination->m_pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
    destination->m_pdf->setOutputFormat(QPrinter::PdfFormat);
    destination->m_pdf->setOutputFileName(destination->m_partName);
    destination->m_pdf->setPageLayout(paper);
    destination->m_printer = destination->m_pdf.get();
    return destination;
}

bool PrintDestination::finish(QString* error)
{
    if (!isPdf())
        return true;
    // The printer writes the file as its last page ends; let go of it first.
    m_pdf.reset();
    m_printer = nullptr;
    const QFileInfo written(m_partName);
    // A missing or empty part file means nothing was printed; on failure m_partName stays set, so
    // the destructor removes it.
    bool ok = written.isFile() && written.size() > 0;
    if (ok) {
        // Set on the part file before the rename so the final file appears with them, matching any
        // file it replaces.
        QFile::setPermissions(m_partName, permissionsFor(m_fileName));
        // rename replaces an existing file in one step.
        ok = std::rename(QFile::encodeName(m_partName).constData(),
                         QFile::encodeName(m_fileName).constData()) == 0;
    }
    if (!ok) {
        if (error)
            *error = cannotWrite(m_fileName);
        return false;
    }
    // An empty part name tells the destructor the file now has its final name and must stay.
    m_partName.clear();
    return true;
}

void PrintDestination::reportFailure(const QString& error)
{
    ShowMessageBox(false, false, false, true, QStringLiteral("Printer"), tr("Printing"), error);
}

} // namespace printing
