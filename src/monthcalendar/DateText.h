#pragma once

#include <QDate>
#include <QString>
#include <optional>

// Reading what a date box holds. A box may hold anything (a contact's name
// after a contact listing, a half-typed date), so "not a date" is an answer,
// not an error.
namespace DateText {

// The date in text typed in the user's locale: the short, long and medium
// date forms with two- or four-digit years, and year-first forms
// (2015-02-14, 2015/02/14). Two-digit years fall within 1930..2029.
// Nothing for text that is not a date or a year outside 100..9999.
std::optional<QDate> parse(const QString& text);

} // namespace DateText
