#pragma once

class QPrinter;

// The printer that the next print goes to, as chosen in the printer set-up
// dialog; shared by every printout of the program.
namespace CurrentPrinter {
QPrinter& printer();
}
