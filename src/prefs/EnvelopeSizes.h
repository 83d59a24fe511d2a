#pragma once

#include <QString>
#include <QStringList>

// The envelope sizes the program prints, by name, with the dimensions shown
// beside the chosen one. The two lists share positions.
namespace EnvelopeSizes {

inline QStringList names()
{
    return {QStringLiteral("Size 10"), QStringLiteral("Size 6 3/4"), QStringLiteral("Monarch"),
            QStringLiteral("Size 9"),  QStringLiteral("Size 11"),    QStringLiteral("Size 12"),
            QStringLiteral("DL"),      QStringLiteral("C4"),         QStringLiteral("C5"),
            QStringLiteral("C6"),      QStringLiteral("C65")};
}

inline QStringList dimensions()
{
    return {QStringLiteral("(4 1/8 x 9 1/2 in)"),  QStringLiteral("(3 5/8 x 6 1/2 in)"),
            QStringLiteral("(3 7/8 x 7 1/2 in)"),  QStringLiteral("(3 7/8 x 8 7/8 in)"),
            QStringLiteral("(4 1/2 x 10 3/8 in)"), QStringLiteral("(4 3/4 x 11 in)"),
            QStringLiteral("(110 x 220 mm)"),      QStringLiteral("(229 x 324 mm)"),
            QStringLiteral("(162 x 229 mm)"),      QStringLiteral("(114 x 162 mm)"),
            QStringLiteral("(114 x 229 mm)")};
}

// The dimensions of a size name; empty for a name that is not in the list
// (the box is editable, so a typed name may be anything).
inline QString dimensionsOf(const QString& name)
{
    const int at = int(names().indexOf(name));
    return at < 0 ? QString() : dimensions().at(at);
}

} // namespace EnvelopeSizes
