/*
 * Keeps one table of envelope sizes, pairing each shown name with its dimension text and Qt page
 * size id, and answers lookups against it. sizeNames and sizeDimensions list the table in its
 * order, so a position in one matches the same position in the other. dimensionsOf and pageSizeOf
 * find a row by name. pageLayoutOf turns any page size into a landscape layout without margins.
 */
#include "platform/printing/EnvelopePaper.h"

#include <QMarginsF>

namespace envelopes {

namespace {

struct Size
{
    const char* name;
    const char* dimensions;
    QPageSize::PageSizeId id;
};

// Qt knows every one of them; its sizes are those of the dimension texts.
const Size Sizes[] = {
    {"Size 10", "(4 1/8 x 9 1/2 in)", QPageSize::Envelope10},
    {"Size 6 3/4", "(3 5/8 x 6 1/2 in)", QPageSize::EnvelopePersonal},
    {"Monarch", "(3 7/8 x 7 1/2 in)", QPageSize::EnvelopeMonarch},
    {"Size 9", "(3 7/8 x 8 7/8 in)", QPageSize::Envelope9},
    {"Size 11", "(4 1/2 x 10 3/8 in)", QPageSize::Envelope11},
    {"Size 12", "(4 3/4 x 11 in)", QPageSize::Envelope12},
    {"DL", "(110 x 220 mm)", QPageSize::EnvelopeDL},
    {"C4", "(229 x 324 mm)", QPageSize::EnvelopeC4},
    {"C5", "(162 x 229 mm)", QPageSize::EnvelopeC5},
    {"C6", "(114 x 162 mm)", QPageSize::EnvelopeC6},
    {"C65", "(114 x 229 mm)", QPageSize::EnvelopeC65},
};

} // namespace

QStringList sizeNames()
{
    QStringList names;
    for (const Size& size : Sizes)
        names << QLatin1String(size.name);
    return names;
}

QStringList sizeDimensions()
{
    QStringList dimensions;
    for (const Size& size : Sizes)
        dimensions << QLatin1String(size.dimensions);
    return dimensions;
}

QString dimensionsOf(const QString& name)
{
    for (const Size& size : Sizes) {
        // An exact match, case included, unlike pageSizeOf.
        if (name == QLatin1String(size.name))
            return QLatin1String(size.dimensions);
    }
    return {};
}

std::optional<QPageSize> pageSizeOf(const QString& name)
{
    // simplified() trims and collapses blanks, so " size  10 " becomes "size 10" and then matches
    // "Size 10" ignoring case.
    const QString wanted = name.simplified();
    for (const Size& size : Sizes) {
        if (wanted.compare(QLatin1String(size.name), Qt::CaseInsensitive) == 0)
            return QPageSize(size.id);
    }
    return std::nullopt;
}

QPageLayout pageLayoutOf(const QPageSize& size)
{
    QPageLayout layout(size, QPageLayout::Landscape, QMarginsF(0, 0, 0, 0));
    // In full page mode drawing starts at the paper's corner rather than inside a printable area.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace envelopes
