#pragma once

#include <QString>

namespace outlook {
class Item;
} // namespace outlook
class QPrinter;
class QWidget;

// PrintOut: the item's document (ItemDocument) on the program's current
// printer, or, where no printer is set up, into a PDF file the person
// chooses (choosing none prints nothing).
namespace ItemPrinter {

void printOut(const outlook::Item& item, QWidget* parent = nullptr);

// True when printOut would print on the current printer rather than ask for a file.
bool printerReady();

// Prints the item's document on printer.
void print(const outlook::Item& item, QPrinter& printer);

} // namespace ItemPrinter
