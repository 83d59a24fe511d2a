#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace outlook {

class Item;

// An item's properties as text, by their object-model names, for tools and
// scripts that read and change items without a window. Values read as the
// windows read them and are set through the setters the windows use:
// booleans are True or False, Status and Importance their numbers, dates and
// times ISO 8601 in the zone the file writes them in ("2026-12-15T10:00:00",
// with a Z when that is UTC), and a day alone ("2026-12-15") for all-day
// values and due dates that are days. A task without a due date has an empty
// DueDate.

// Every property of the item's kind, in a fixed order, with its value.
QList<QPair<QString, QString>> readProperties(const Item& item);

// The property's name as the object model spells it, for a name in any case;
// empty when the item's kind has no such property.
QString propertyName(const Item& item, const QString& name);

// What stops setting the property name to value on item (an unknown or
// read-only property, a value that does not parse or is out of range), said
// for a person; nothing when writeProperty can do it. Changes nothing.
std::optional<QString> checkProperty(const Item& item, const QString& name, const QString& value);

// Sets a property that checkProperty passed; throws OutlookError for one it
// would not. A new Start takes End along, so the appointment keeps its length.
void writeProperty(Item& item, const QString& name, const QString& value);

// What is wrong with the item as a whole after its properties were written
// (an appointment that ends before it starts); nothing when it may be saved.
std::optional<QString> checkItem(const Item& item);

} // namespace outlook
