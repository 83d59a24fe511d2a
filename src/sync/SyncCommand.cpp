/*
 * Runs the configured sync command as a child process for the main window and reports on it.
 * synchronise() checks the command, saves the shown note and starts the process with a progress
 * window. readOutput() streams whole lines to that window and keeps the last few. processEnded()
 * or startFailed() lead to conclude(), which drops the process, closes the window, refreshes the
 * panes when the process had started and shows the outcome. m_process is set only while a command
 * runs, so it doubles as the running flag.
 */
#include "sync/SyncCommand.h"

#include "calendar/CalendarPane.h"
#include "calendar/TaskPane.h"
#include "contacts/ContactsPane.h"
#include "core/AppInfo.h"
#include "core/AppPaths.h"
#include "core/Dialogs.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "frame/MainForm.h"
#include "frame/MainFormHooks.h"
#include "frame/MainMenus.h"
#include "prefs/LMPrefs.h"
#include "sync/SyncLogging.h"
#include "sync/SyncProgress.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace K = SettingKeys;

namespace {

// The outcome box shows the end of the output, where sync tools put their
// summary and their errors.
constexpr int ShownLines = 12;

QString setUpAdvice()
{
    return QStringLiteral(
        "To keep your contacts, tasks and calendar in step with a CardDAV or CalDAV server, "
        "install a sync tool such as vdirsyncer and set it up for Kestrova's Contacts, Tasks "
        "and Calendar folders.  Then give the command that runs it (for example: "
        "vdirsyncer sync) in File > \"Set User Preferrences\", on the tab \"Kestrova on this "
        "computer\".\n\nHelp shows each step.");
}

// The program a command names, as it would be run: a path is taken as it
// is, a bare name is looked for on the search path. Empty when not found.
QString locateProgram(const QString& program)
{
    // For example, "./sync.sh" is checked against the program's current folder and answered as an
    // absolute path, while "vdirsyncer" is searched for on PATH.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo file(program);
        return file.isFile() ? file.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

} // namespace

SyncCommand::SyncCommand(MainForm& form, ContactsPane& contacts, TaskPane& tasks,
                         CalendarPane& calendar)
    : QObject(&form), m_form(form), m_contacts(contacts), m_tasks(tasks), m_calendar(calendar)
{
    setObjectName(QStringLiteral("SyncCommand"));
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

SyncCommand::~SyncCommand()
{
    // The window is going away with the program: the command must not be
    // left running on its own over the folders.
    if (m_process) {
        // Disconnected before the kill, so the ending does not reach processEnded or conclude,
        // which would refresh panes and show a notice during destruction.
        disconnect(m_process, nullptr, this, nullptr);
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}

void SyncCommand::attach()
{
    m_form.menus().connectItem(MenuItem::FileSync, this, &SyncCommand::synchronise);
}

SyncProgress* SyncCommand::progressWindow() const
{
    return m_progress.data();
}

QString SyncCommand::helpPage()
{
    return QDir(AppPaths::installFolder()).filePath(QStringLiteral("help/sync.html"));
}

void SyncCommand::synchronise()
{
    // Only one sync runs at a time: a second request only raises the running window.
    if (m_process) {
        Dialogs::instance().notice(
            &m_form, QMessageBox::Information, AppInfo::programTitle(),
            QStringLiteral("A synchronisation is already running.  Please wait for it to end, "
                           "or cancel it in its window."),
            QMessageBox::Ok, QMessageBox::Ok);
        if (m_progress)
            m_progress->raise();
        return;
    }

    const QString command =
        ReadSetting(K::App::Main, K::Section::Main, K::SyncCommand, LMPrefs::defaultSyncCommand())
            .trimmed();
    if (command.isEmpty()) {
        tellNotSetUp(QStringLiteral("No sync command is set."));
        return;
    }
    // splitCommand would quietly run the rest of the line as one argument.
    if (command.count(QLatin1Char('"')) % 2 != 0) {
        // For example, vdirsyncer "sync has one quote mark.
        tellNotSetUp(QStringLiteral("The sync command \"%1\" has a quote mark (\") without its "
                                    "partner.")
                         .arg(command));
        return;
    }
    // Splits on spaces and keeps quoted parts whole; the first word is the program and the rest
    // are its arguments.
    QStringList arguments = QProcess::splitCommand(command);
    const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
    const QString found = program.isEmpty() ? QString() : locateProgram(program);
    if (found.isEmpty()) {
        tellNotSetUp(QStringLiteral("The sync program \"%1\" could not be found.").arg(program));
        return;
    }

    // The note being typed is saved before its contact may change under it.
    callHook(m_form.hooks().checkEdits);

    // Per-run state is reset only here, after every check has passed.
    m_command = command;
    m_program = program;
    m_partialLine.clear();
    m_recentLines.clear();
    m_cancelled = false;

    m_process = new QProcess(this);
    m_process->setProgram(found);
    m_process->setArguments(arguments);
    // Arguments with relative paths are read against the home folder; the program itself was
    // already made absolute by locateProgram.
    m_process->setWorkingDirectory(QDir::homePath());
    // Errors and normal output arrive in the one stream, so the last lines can show either.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // A question the tool might ask has nobody to answer it here: it reads
    // the end of its input instead of waiting for ever.
    m_process->setStandardInputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this, &SyncCommand::readOutput);
    connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &SyncCommand::processEnded);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failed start is handled here, since a process that never started emits no
        // finished.
        if (error == QProcess::FailedToStart)
            startFailed();
    });

    m_progress = new SyncProgress(command, &m_form);
    // The window deletes itself when closed; m_progress is a QPointer, so it reads null
    // afterwards, and each use checks it.
    m_progress->setAttribute(Qt::WA_DeleteOnClose);
    m_progress->setWindowModality(Qt::WindowModal);
    connect(m_progress, &SyncProgress::cancelRequested, this, &SyncCommand::cancel);
    m_progress->show();

    qCInfo(lcSync) << "Running" << found << arguments;
    m_process->start(QIODevice::ReadOnly);
}

void SyncCommand::cancel()
{
    if (!m_process || m_cancelled)
        return;
    // Set before terminating so that processEnded reports a cancellation rather than a crash or an
    // exit code.
    m_cancelled = true;
    if (m_progress)
        m_progress->showStopping();
    m_process->terminate();
    // The timer holds a guarded pointer: if conclude has deleted the process before the grace
    // period ends, the kill is skipped.
    QPointer<QProcess> process = m_process;
    QTimer::singleShot(stopGraceMs, this, [process] {
        if (process && process->state() != QProcess::NotRunning)
            process->kill();
    });
}

void SyncCommand::readOutput()
{
    QByteArray data = m_partialLine + m_process->readAllStandardOutput();
    // Only text up to the last line feed is shown; the rest waits. Chunks "a\nb" then "c\n" show
    // "a\n", then "bc\n".
    const int end = data.lastIndexOf('\n');
    m_partialLine = data.mid(end + 1);
    // With no line feed yet, the whole data stays in m_partialLine.
    if (end < 0)
        return;
    data.truncate(end + 1);
    QString text = QString::fromLocal8Bit(data);
    text.remove(QLatin1Char('\r'));
    if (m_progress)
        m_progress->appendOutput(text);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // The empty piece after the final line feed, and any blank lines, are not counted among
        // the recent lines.
        if (line.trimmed().isEmpty())
            continue;
        m_recentLines.append(line);
        // Keeps at most ShownLines (12) lines, dropping the oldest.
        if (m_recentLines.size() > ShownLines)
            m_recentLines.removeFirst();
    }
}

QString SyncCommand::lastLines() const
{
    if (m_recentLines.isEmpty())
        return QStringLiteral("The sync command printed nothing.");
    return QStringLiteral("Its last lines of output:\n") + m_recentLines.join(QLatin1Char('\n'));
}

void SyncCommand::processEnded(int exitCode, QProcess::ExitStatus status)
{
    // The last line may come without its line feed.
    readOutput();
    // readOutput() holds back a last line that has no line feed; adding one and reading again
    // flushes it.
    if (!m_partialLine.isEmpty()) {
        m_partialLine.append('\n');
        readOutput();
    }
    qCInfo(lcSync) << "Sync command ended" << status << exitCode;
    // Cancellation is tested first: a command ended by terminate or kill is reported as cancelled,
    // whatever its exit status.
    if (m_cancelled)
        conclude(QStringLiteral("Synchronisation was cancelled before it finished."), true);
    else if (status == QProcess::CrashExit)
        conclude(QStringLiteral("The sync command \"%1\" stopped abnormally.").arg(m_command),
                 true);
    else if (exitCode != 0)
        conclude(QStringLiteral("The sync command \"%1\" ended with exit code %2.")
                     .arg(m_command)
                     .arg(exitCode),
                 true);
    else
        conclude(QStringLiteral("Synchronisation finished."), false);
}

void SyncCommand::startFailed()
{
    qCWarning(lcSync) << "Sync command could not start" << m_process->errorString();
    conclude(QStringLiteral("The sync program \"%1\" could not be started: %2")
                 .arg(m_program, m_process->errorString()),
             true);
}

void SyncCommand::conclude(const QString& outcome, bool failed)
{
    // After a failed start there is no output to quote and no file can have changed, so both are
    // left out.
    const bool started = m_process->error() != QProcess::FailedToStart;
    const QString text = started ? outcome + QStringLiteral("\n\n") + lastLines() : outcome;
    // deleteLater rather than delete, because this runs inside a signal of the process itself.
    m_process->deleteLater();
    m_process = nullptr;
    if (m_progress)
        m_progress->finish();
    // Whatever the tool got through before it ended may have changed files.
    if (started)
        refreshPanes();
    Dialogs::instance().notice(&m_form, failed ? QMessageBox::Warning : QMessageBox::Information,
                               AppInfo::programTitle(), text, QMessageBox::Ok, QMessageBox::Ok);
    emit finished();
}

void SyncCommand::refreshPanes()
{
    // The contacts cache is made afresh from the folder, as the Contacts
    // menu's rescan does: cards may have come, gone or changed.
    m_contacts.reloadFromStore();
    m_tasks.refresh();
    m_calendar.refresh();
}

void SyncCommand::tellNotSetUp(const QString& problem)
{
    const QMessageBox::StandardButton answer =
        Dialogs::instance().notice(&m_form, QMessageBox::Information, AppInfo::programTitle(),
                                   problem + QStringLiteral("\n\n") + setUpAdvice(),
                                   QMessageBox::Help | QMessageBox::Ok, QMessageBox::Ok);
    if (answer != QMessageBox::Help)
        return;
    const QString page = helpPage();
    // The second notice is shown when the page is missing, no opener is set, or the opener answers
    // false.
    if (QFileInfo::exists(page) && openUrl && openUrl(QUrl::fromLocalFile(page)))
        return;
    Dialogs::instance().notice(&m_form, QMessageBox::Information, AppInfo::programTitle(),
                               QStringLiteral("The help file could not be opened:\n") + page,
                               QMessageBox::Ok, QMessageBox::Ok);
}
