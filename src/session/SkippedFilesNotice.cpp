/*
 * Collects the files that the session's folders skipped at their last reading and tells the person
 * of them in one information box. skipped() walks the five folders, each distinct folder once, and
 * makes one "path: reason" line per file. check() shows the box only when some line is not among
 * those last told, then remembers the current lines.
 */
#include "session/SkippedFilesNotice.h"

#include "core/AppInfo.h"
#include "core/Dialogs.h"
#include "platform/outlook/Folder.h"
#include "session/OutlookSession.h"

#include <QDir>

namespace {

// Enough lines to recognise the files; the tool lists all of them.
constexpr int shownAtMost = 10;

} // namespace

QStringList SkippedFilesNotice::skipped() const
{
    QStringList lines;
    // When two kinds resolve to the same folder object, its files are listed once.
    QSet<const outlook::Folder*> seen;
    for (const outlook::Folder* folder :
         {m_session.contactsFolder(), m_session.tasksFolder(), m_session.calendarFolder(),
          m_session.inboxFolder(), m_session.journalFolder()}) {
        if (!folder || seen.contains(folder))
            continue;
        seen.insert(folder);
        for (const outlook::Folder::SkippedFile& file : folder->skippedFiles())
            lines << QStringLiteral("%1: it %2")
                         .arg(QDir::toNativeSeparators(QDir(folder->path()).filePath(file.name)),
                              file.reason);
    }
    return lines;
}

bool SkippedFilesNotice::check(QWidget* parent)
{
    const QStringList lines = skipped();
    bool fresh = false;
    // If {a, b} was told and now only {a} is skipped, nothing is new: no box is shown and the told
    // set stays {a, b}.
    for (const QString& line : lines)
        fresh = !m_told.contains(line) || fresh;
    if (!fresh)
        return false;
    // Replaced rather than merged: once {b, c} is shown, a file a that comes back counts as new
    // again.
    m_told = QSet<QString>(lines.begin(), lines.end());
    QString text = lines.size() == 1
                       ? QStringLiteral("1 file of your folders could not be read. It is left out "
                                        "of the lists and left as it is:\n\n")
                       : QStringLiteral("%1 files of your folders could not be read. They are "
                                        "left out of the lists and left as they are:\n\n")
                             .arg(lines.size());
    // With 13 lines, 10 are shown, then "... and 3 more."
    text += lines.mid(0, shownAtMost).join(QLatin1Char('\n'));
    if (lines.size() > shownAtMost)
        text += QStringLiteral("\n... and %1 more.").arg(lines.size() - shownAtMost);
    text += QStringLiteral("\n\n\"kestrova-tool items FOLDER\" lists every such file of a folder.");
    Dialogs::instance().notice(parent, QMessageBox::Information, AppInfo::programTitle(), text,
                               QMessageBox::Ok, QMessageBox::Ok);
    return true;
}
