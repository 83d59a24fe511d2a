/*
 * Prints an item by laying out ItemDocument's HTML in a QTextDocument. PrintDestination decides
 * between the current printer and a PDF file the person picks.
 */
#include "platform/outlook/windows/ItemPrinter.h"

#include "platform/outlook/windows/ItemDocument.h"
#include "platform/outlook/windows/ItemLabels.h"
#include "platform/printing/PrintDestination.h"

#include <QPrinter>
#include <QTextDocument>

namespace ItemPrinter {

bool printerReady()
{
    return printing::PrintDestination::printerReady();
}

void print(const outlook::Item& item, QPrinter& printer)
{
    QTextDocument document;
    document.setHtml(ItemDocument::build(item));
    document.print(&printer);
}

void printOut(const outlook::Item& item, QWidget* parent)
{
    const QString title = ItemLabels::title(item);
    const auto destination = printing::PrintDestination::choose(parent, title);
    // No destination means the person chose no file, so nothing is printed.
    if (!destination)
        return;
    // A PDF destination takes the item's title as its document name.
    if (destination->isPdf())
        destination->printer().setDocName(title);
    print(item, destination->printer());
    QString error;
    // Failures surface when the destination finishes, after the document was sent, and are
    // reported then.
    if (!destination->finish(&error))
        printing::PrintDestination::reportFailure(error);
}

} // namespace ItemPrinter
