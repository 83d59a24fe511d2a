#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class CalendarPane;
class ContactsPane;
class MainForm;
class SyncProgress;
class TaskPane;

// File > "S&ynchronise": runs the sync command of the preferences (by
// default "vdirsyncer sync") over the store's folders, without a shell, while
// the window goes on drawing; shows its output as it comes with a Cancel,
// then its outcome, and reads the contacts, tasks and calendar afresh.
//
// Owned by the main window (objectName "SyncCommand"), so tests find it.
class SyncCommand final : public QObject
{
    Q_OBJECT
public:
    SyncCommand(MainForm& form, ContactsPane& contacts, TaskPane& tasks, CalendarPane& calendar);
    ~SyncCommand() override;

    // Connects the File menu's item.
    void attach();

    // Starts a sync, or says why it cannot (none set up, one running).
    void synchronise();
    // Stops the running command: asked nicely first, then ended.
    void cancel();
    bool isRunning() const { return m_process != nullptr; }
    // The window of the running sync; null when none runs.
    SyncProgress* progressWindow() const;

    // The help page on synchronising, in the shipped help.
    static QString helpPage();
    // How the desktop is asked to open the help page.
    std::function<bool(const QUrl&)> openUrl;
    // How long a cancelled command may take to end before it is killed.
    int stopGraceMs = 3000;

signals:
    // A sync has ended: its outcome was told and the panes were refreshed.
    void finished();

private:
    void readOutput();
    void processEnded(int exitCode, QProcess::ExitStatus status);
    void startFailed();
    void conclude(const QString& outcome, bool failed);
    void refreshPanes();
    void tellNotSetUp(const QString& problem);
    QString lastLines() const;

    MainForm& m_form;
    ContactsPane& m_contacts;
    TaskPane& m_tasks;
    CalendarPane& m_calendar;

    QProcess* m_process = nullptr;
    QPointer<SyncProgress> m_progress;
    QString m_command;
    QString m_program;
    QByteArray m_partialLine;
    QStringList m_recentLines;
    bool m_cancelled = false;
};
