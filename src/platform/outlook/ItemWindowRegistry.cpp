/*
 * Keeps one process-wide list of inspectors, with the last activated at the end: activated moves
 * one there, closed drops it, and active reads the last.
 */
#include "platform/outlook/ItemWindowRegistry.h"

#include <QList>

namespace outlook {

namespace {
// Most recently activated last.
QList<Inspector*>& order()
{
    static QList<Inspector*> inspectors;
    return inspectors;
}
} // namespace

void InspectorRegistry::activated(Inspector* inspector)
{
    if (!inspector)
        return;
    // Removing it first keeps each inspector listed once.
    order().removeAll(inspector);
    order().append(inspector);
}

void InspectorRegistry::closed(Inspector* inspector)
{
    order().removeAll(inspector);
}

Inspector* InspectorRegistry::active()
{
    return order().isEmpty() ? nullptr : order().constLast();
}

} // namespace outlook
