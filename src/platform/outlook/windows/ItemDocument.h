#pragma once

#include <QString>

namespace outlook {
class Item;
} // namespace outlook

// An item laid out for printing: its title (FileAs or Subject) as a heading,
// a two-column table of its fields that have a value, then its body.
namespace ItemDocument {

QString build(const outlook::Item& item); // HTML for QTextDocument

} // namespace ItemDocument
