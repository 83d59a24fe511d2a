#include "FuzzStore.h"

#include "FuzzSupport.h"
#include "platform/outlook/Item.h"
#include "platform/outlook/OutlookError.h"
#include "platform/outlook/PimStore.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

outlook::PimStore& store()
{
    // Made after the scratch folder, so removed before it at exit.
    static outlook::PimStore pim(scratchPath(QStringLiteral("stores")));
    static const bool laidOut = (pim.ensureDefaultStore(), true);
    (void)laidOut;
    return pim;
}

outlook::Folder* folder(const QString& name)
{
    return store().folders(QStringLiteral("Personal Folders"))->folders(name);
}

Cleanup::~Cleanup()
{
    if (!m_item)
        return;
    try {
        m_item->Delete();
    } catch (const outlook::OutlookError& e) {
        // A file left behind would change what the next input sees.
        std::fprintf(stderr, "cannot clean up: %s\n", e.what());
        std::abort();
    }
}

} // namespace fuzz
