#pragma once

#include <QString>

class Item;

// An item laid out for printing: its title (FileAs or Subject) as a heading,
// a two-column table of its fields that have a value, then its body.
namespace ItemDocument {

QString build(const Item& item); // HTML for QTextDocument

} // namespace ItemDocument
