// The default store root, apart from the application object: programs that
// only read the store index name it without the rest of the object model.

#include "platform/outlook/Application.h"

#include <QStandardPaths>

namespace outlook {

QString Application::defaultStoreRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Kestrova/stores");
}

} // namespace outlook
