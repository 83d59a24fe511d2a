/*
 * Hands out the dialogs every question goes through: the replacement from setInstance when one is
 * set, else one QtDialogs kept for the whole run.
 */
#include "core/Dialogs.h"

#include "core/QtDialogs.h"

namespace {

Dialogs* replacement = nullptr;

} // namespace

QString dismissedAnswer(const MessageBoxRequest& request)
{
    // A Yes/No request gives "No"; adding Cancel makes it "Cancel".
    if (request.no && !request.cancel)
        return QStringLiteral("No");
    return QStringLiteral("Cancel");
}

Dialogs& Dialogs::instance()
{
    if (replacement)
        return *replacement;
    // Built on the first call with no replacement; setting a replacement later hides it without
    // destroying it.
    static QtDialogs standard;
    return standard;
}

void Dialogs::setInstance(Dialogs* dialogs)
{
    replacement = dialogs;
}
