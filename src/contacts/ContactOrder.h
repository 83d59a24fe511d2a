#pragma once

#include <QStringList>
#include <vector>

// The order of the sorted contact and company lists: alphabetical by the
// user's locale, capitals and small letters together (names that differ only
// in case: capitals first), equal names in the order they came. The command-line listing uses it
// too, so that both show contacts in the same order.
namespace ContactOrder {

// Positions of names in sorted order.
std::vector<int> sorted(const QStringList& names);

} // namespace ContactOrder
