#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <optional>

// Money texts for the tracker. Amounts are signed counts of ten-thousandths
// (four decimal places), the record library's currency; nothing here goes
// through floating point, so that amounts beyond 2^53 ten-thousandths and
// every sum stay exact.
namespace CurrencyText {

// Reads an amount as a person types it in `locale`: digits with the
// locale's decimal point (a "." is also accepted where the locale uses
// another mark and no "." is a group separator), group separators, the
// locale's currency symbol or ISO code before or after the number, and a
// minus sign before or after it or parentheses around it for a negative
// amount. More than four decimals are rounded half away from zero. nullopt
// for an empty text, anything else in the text, or an amount beyond 64 bits.
std::optional<qint64> parse(const QString& text, const QLocale& locale = QLocale());

// The locale's currency format with the locale's currency decimals
// ("$1,234.50", "-$3.00" in en_US), rounded half away from zero.
QString format(qint64 tenThousandths, const QLocale& locale = QLocale());

// The amount rounded as format() shows it, still in ten-thousandths: what a
// sum of shown amounts adds up.
qint64 roundedAsShown(qint64 tenThousandths, const QLocale& locale = QLocale());

// "1234.5000", "-0.0100": four decimals, a point, no grouping; for the
// tool's output and anything a program reads back.
QString plain(qint64 tenThousandths);

// The grid's unit price: a plain number with the locale's decimal point, no
// symbol, no grouping and no trailing zeros ("19.95", "20", "-0.5").
QString gridNumber(qint64 tenThousandths, const QLocale& locale = QLocale());

// The leading number of a quantity text, as ten-thousandths: its longest
// start that reads as a number (blanks, an optional sign, digits, one "."
// and digits), so "2 boxes" gives 2 and "" gives 0. Digits past the fourth
// decimal are dropped; nullopt when the number is beyond 64 bits.
std::optional<qint64> leadingQuantity(const QString& text);

// quantity × unit price, exactly, rounded half away from zero to
// ten-thousandths: the entry panel's amount. nullopt when the result is
// beyond 64 bits.
std::optional<qint64> amountFor(const QString& quantityText, qint64 unitPrice);

} // namespace CurrencyText
