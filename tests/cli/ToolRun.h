#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One run of kestrova-tool as a separate program (in workingDirectory when
// given): its exit status and what it printed. exitCode stays -1 when it
// crashed or did not end in time.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline ToolRun
runTool(const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
        const QString& workingDirectory = QString())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(KESTROVA_TOOL), arguments);
    ToolRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
