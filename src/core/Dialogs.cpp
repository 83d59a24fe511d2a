#include "core/Dialogs.h"

#include "core/QtDialogs.h"

namespace {

Dialogs* replacement = nullptr;

} // namespace

Dialogs& Dialogs::instance()
{
    if (replacement)
        return *replacement;
    static QtDialogs standard;
    return standard;
}

void Dialogs::setInstance(Dialogs* dialogs)
{
    replacement = dialogs;
}
