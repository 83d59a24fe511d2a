#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <optional>

// The envelope sizes the program prints on: their names as the person picks
// them, the dimensions shown beside the chosen one, and the paper each one
// is. The lists share positions.
namespace envelopes {

QStringList sizeNames();
QStringList sizeDimensions();

// The dimensions shown for a size name; empty for a name not in the list.
QString dimensionsOf(const QString& name);

// The paper of a size name, as listed or typed (case and surrounding blanks
// do not count); nothing for a name that is no envelope size, so that a
// mistyped name never prints on some other paper.
std::optional<QPageSize> pageSizeOf(const QString& name);

// The paper laid across, as envelopes go through a printer's feed: the long
// side is the width. No margins: the page's corner is the envelope's.
QPageLayout pageLayoutOf(const QPageSize& size);

} // namespace envelopes
