/*
 * Checks the settings that belong to this installation alone and turns each unusable value into
 * the message the person sees. Every check trims or splits its input, lets an empty value through
 * as "use the default", and stops at the first rule that fails, so only one message comes back at
 * a time. diallerProblem relies on diallerProgram to find the program a command would start.
 */
#include "prefs/LocalSettings.h"

#include "session/StoreRoot.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace LocalSettings {

QString storeRootProblem(const QString& root)
{
    // Only the trimmed text is judged, so a root of blanks counts as empty and means the default
    // place.
    const QString path = root.trimmed();
    if (path.isEmpty())
        return {};
    const QString shown = QDir::toNativeSeparators(path);
    // A relative root would be taken from wherever the program was started,
    // which scatters stores over the disk.
    if (QDir::isRelativePath(path))
        return QStringLiteral("The store root \"%1\" is not a full path.  Please give the whole "
                              "path of the folder, starting with \"/\".")
            .arg(shown);
    const QFileInfo info(path);
    // Existence is checked before the other rules, so a missing folder gets this message rather
    // than the permission one.
    if (!info.exists())
        return QStringLiteral("The store root \"%1\" does not exist.  Please choose an existing "
                              "folder, or leave the box empty to use the default place.")
            .arg(shown);
    // Any non-empty answer from the global storeRootProblem of StoreRoot.h is reported with this
    // one message; its own text is not shown.
    if (!::storeRootProblem(path).isEmpty())
        return QStringLiteral("The store root \"%1\" is a file, not a folder.  Please choose a "
                              "folder.")
            .arg(shown);
    // On a folder the execute right is what allows entering it, so all three rights are needed
    // before stores can be created inside.
    if (!info.isReadable() || !info.isWritable() || !info.isExecutable())
        return QStringLiteral("The store root \"%1\" cannot be read and written by you.  Kestrova "
                              "keeps your contacts, tasks and events there, so please choose a "
                              "folder of your own.")
            .arg(shown);
    return {};
}

QString diallerProgram(const QString& command)
{
    // The command is split the way it will be run, without a shell, so the first part is the
    // program; for "dial %n" the program is "dial".
    const QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty() || parts.first().isEmpty())
        return {};
    const QString program = parts.first();
    // A name with a slash is taken as a path and must be an existing file, while a bare name is
    // looked up on the search path, e.g. "dial" becomes the full path of the first match.
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).isFile() ? QFileInfo(program).absoluteFilePath() : QString();
    return QStandardPaths::findExecutable(program);
}

QString diallerProblem(const QString& command)
{
    if (command.trimmed().isEmpty())
        return {};
    // splitCommand would quietly take an unpaired quote to the end of the
    // line, so the program would be run with arguments nobody meant.
    if (command.count(QLatin1Char('"')) % 2 != 0)
        return QStringLiteral("The dialler command has a quote mark (\") without its partner.  "
                              "Please pair the quotes around each part that holds spaces.");
    // The split happens only after the quote check, so the parts here come from a command whose
    // quotes pair up.
    const QStringList parts = QProcess::splitCommand(command);
    // A placeholder in first place would run whatever number is dialled.
    if (parts.isEmpty() || parts.first().trimmed().isEmpty() ||
        parts.first().startsWith(QLatin1Char('%')))
        return QStringLiteral("The dialler command names no program to run: it must start with "
                              "the program, and %n and %p come after it.");
    const QString program = parts.first();
    const QString found = diallerProgram(command);
    if (found.isEmpty())
        return QStringLiteral("The dialler program \"%1\" could not be found.  Please give its "
                              "full path, or the name of a program on the search path.")
            .arg(program);
    // Finding a file is not enough: a path given with a slash can name a file that lacks the
    // execute right.
    if (!QFileInfo(found).isExecutable())
        return QStringLiteral("The dialler program \"%1\" cannot be run: it is not an "
                              "executable file.")
            .arg(found);
    return {};
}

QString userAddressProblem(const QString& address)
{
    QStringList lines = address.split(QLatin1Char('\n'));
    // Trailing blank lines are dropped before counting, so seven lines whose last two are empty
    // count as five and pass, and an empty address counts as none.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.size() > UserAddressLines)
        return QStringLiteral("The User Address has %1 lines, but at most %2 fit the return "
                              "address corner of an envelope.  Please shorten it.")
            .arg(lines.size())
            .arg(UserAddressLines);
    return {};
}

} // namespace LocalSettings
