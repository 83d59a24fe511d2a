#pragma once

#include <QString>

// Conversions between stored setting texts and the values their readers use.
// Writers and readers share these so that what is written reads back the
// same way.
namespace SettingValues {

// A Yes/No flag counts as yes only when the text is exactly "Yes".
bool isYes(const QString& text);
QString yesNo(bool yes);

// Truth values written as "True"/"False" (note font flags).
QString trueFalse(bool value);
// Read back leniently, because people edit the settings file by hand:
// "true" in any case, or a whole number other than 0 ("1", "-1"), is true;
// everything else ("False", "0", "Yes", empty) is false.
bool isTrue(const QString& text);

// The numeric value of the leading number of a text, as a lenient reader of
// typed input would take it: leading blanks are skipped, then an optional
// sign, digits, a decimal point and an exponent. "12 days" is 12, "abc" 0.
double leadingNumber(const QString& text);

// A whole number with no separators where zero is written as empty text and
// negative numbers keep their minus sign ("######", "##").
QString wholeOrEmpty(double value);

// A whole number where zero is written as "0" ("#0").
QString wholeNumber(double value);

// A colour value as at least eight decimal digits ("00000000").
QString colourNumber(quint32 value);

// Window place or size in twips: "0" means no value was saved.
bool isSavedTwips(const QString& text);
int twipsValue(const QString& text);

} // namespace SettingValues
