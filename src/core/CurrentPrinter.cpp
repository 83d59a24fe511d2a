#include "core/CurrentPrinter.h"

#include <QCoreApplication>
#include <QPrinter>
#include <memory>

namespace {
std::unique_ptr<QPrinter>& holder()
{
    static std::unique_ptr<QPrinter> printer;
    return printer;
}
void release()
{
    holder().reset();
}
} // namespace

namespace CurrentPrinter {

QPrinter& printer()
{
    auto& printer = holder();
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Let go of it while the application still exists.
        qAddPostRoutine(release);
    }
    return *printer;
}

} // namespace CurrentPrinter
