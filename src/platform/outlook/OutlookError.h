#pragma once

#include <QString>
#include <stdexcept>

namespace outlook {

// Raised wherever the object model cannot do what was asked (a folder or item
// that does not exist, a file that cannot be written). Callers turn it into
// their message or their silence.
class OutlookError : public std::runtime_error
{
public:
    explicit OutlookError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace outlook
