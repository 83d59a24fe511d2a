#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Fatal messages still end the process, and should say why.
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

QTemporaryDir& scratchDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kestrova-fuzz-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder in %s\n",
                     qPrintable(QDir::tempPath()));
        std::abort();
    }
    return dir;
}

} // namespace

void init()
{
    static const bool started = [] {
        // Kept for the life of the process; the fuzzer ends it with exit().
        static int argc = 1;
        static char name[] = "kestrova-fuzz";
        static char* argv[] = {name, nullptr};
        // The same hash order in every run, so that an input that failed
        // once fails again.
        qSetGlobalQHashSeed(0);
        new QCoreApplication(argc, argv);
        qInstallMessageHandler(quietHandler);
        return true;
    }();
    (void)started;
}

QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
}

QString scratchPath(const QString& name)
{
    return scratchDir().filePath(name);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::abort();
    }
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

void fail(const char* expression, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: expectation failed: %s\n", file, line, expression);
    std::abort();
}

} // namespace fuzz
