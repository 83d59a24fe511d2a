#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class OutlookSession;
class QWidget;

// Files of the program's folders that could not be used (unreadable, not
// well-formed) are left out of the lists and left alone on disk. The person
// hears of them once, in one notice naming how many and which, rather than
// finding contacts or tasks silently missing.
class SkippedFilesNotice
{
public:
    explicit SkippedFilesNotice(OutlookSession& session) : m_session(session) {}

    // The files skipped in the session's folders at their last reading, one
    // "path: reason" line each.
    QStringList skipped() const;
    // Shows the notice when files are skipped that it has not told of yet;
    // answers whether it did.
    bool check(QWidget* parent);

private:
    OutlookSession& m_session;
    QSet<QString> m_told;
};
