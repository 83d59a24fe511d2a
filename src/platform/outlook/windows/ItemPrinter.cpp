#include "platform/outlook/windows/ItemPrinter.h"

#include "core/CurrentPrinter.h"
#include "core/Dialogs.h"
#include "core/MessageBox.h"
#include "platform/outlook/windows/ItemDocument.h"
#include "platform/outlook/windows/ItemLabels.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTextDocument>

namespace ItemPrinter {

bool printerReady()
{
    const QPrinter& printer = CurrentPrinter::printer();
    return !QPrinterInfo::availablePrinters().isEmpty() && printer.isValid() &&
           printer.outputFormat() == QPrinter::NativeFormat;
}

void print(const outlook::Item& item, QPrinter& printer)
{
    QTextDocument document;
    document.setHtml(ItemDocument::build(item));
    document.print(&printer);
}

void printOut(const outlook::Item& item, QWidget* parent)
{
    if (printerReady()) {
        print(item, CurrentPrinter::printer());
        return;
    }
    QString name = ItemLabels::title(item);
    for (const QChar bad : QStringLiteral("/\\:*?\"<>|"))
        name.replace(bad, QLatin1Char('_'));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = Dialogs::instance().saveFileName(
        parent, QObject::tr("Print to PDF File"),
        QDir(folder).filePath(name + QStringLiteral(".pdf")), QObject::tr("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    pdf.setPageLayout(CurrentPrinter::printer().pageLayout());
    pdf.setDocName(ItemLabels::title(item));
    print(item, pdf);
    if (!QFileInfo(path).isFile())
        ShowMessageBox(false, false, false, true, QStringLiteral("Printer"),
                       QObject::tr("Printing"),
                       QObject::tr("Cannot write the file \"%1\".").arg(path));
}

} // namespace ItemPrinter
