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
    enum class Reason
    {
        Failed,
        // A save found the item's file changed by another program since the
        // item was read (or the item gone from it): nothing was written.
        ChangedElsewhere
    };
    explicit OutlookError(const QString& message, Reason reason = Reason::Failed)
        : std::runtime_error(message.toStdString()), m_reason(reason)
    {}
    QString message() const { return QString::fromStdString(what()); }
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

} // namespace outlook
