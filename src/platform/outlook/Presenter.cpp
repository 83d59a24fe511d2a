/*
 * Holds the one process-wide presenter pointer behind installed() and install(), starting as null.
 */
#include "platform/outlook/Presenter.h"

namespace outlook {

namespace {
// A function-local static gives the pointer its null start before any install(); returning a
// reference lets install() set it.
Presenter*& current()
{
    static Presenter* presenter = nullptr;
    return presenter;
}
} // namespace

Presenter* Presenter::installed()
{
    return current();
}

void Presenter::install(Presenter* presenter)
{
    current() = presenter;
}

} // namespace outlook
