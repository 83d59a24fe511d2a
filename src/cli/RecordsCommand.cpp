// kestrova-tool records: look into record files without changing them.

#include "cli/Command.h"
#include "platform/records/RecordFile.h"

#include <QFile>
#include <cstdio>
#include <sys/stat.h>

namespace cli {

namespace {

// Printed to stdout for --help, and to stderr after the complaint for any other wrong usage; kept
// as plain chars so fputs can write it unconverted.
const char* const kUsage =
    "Usage: kestrova-tool records dump FILE\n"
    "       kestrova-tool records check FILE\n"
    "\n"
    "  dump   Print every record in record-key order, one a line: the record\n"
    "         key, then each field, separated by tabs. Inside a text, a tab,\n"
    "         line feed, carriage return and backslash are written \\t, \\n,\n"
    "         \\r and \\\\; amounts are written with four decimals (-12.3400).\n"
    "  check  Check that the file is sound: storage integrity, a readable\n"
    "         layout, every record's fields of the layout's types, and every\n"
    "         index value in step with its field. Exit status 0 when sound.\n"
    "\n"
    "Records are only read, never changed (a log left behind by a writer that\n"
    "crashed is folded into the file first, as any open does). Exit status:\n"
    "0 success, 1 the file is missing, not a record file or not sound, 2 wrong\n"
    "usage.\n";

// What a path names when it is something other than a file or a folder.
QString oddKindOf(const QString& path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a pipe counts as a pipe; a failed stat, such as a
    // missing path, gives an empty text and leaves the record layer to report it.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder");
    // Regular files and any kind not tested above also give an empty text.
    return {};
}

std::unique_ptr<records::RecordFile> openForReading(const QString& path)
{
    // Callers take a null result as failure already reported, so every early return here complains
    // first.
    std::unique_ptr<records::RecordFile> file;
    // Told apart before opening: a pipe would block the reader, and the
    // record layer's answer would call it a folder.
    if (const QString kind = oddKindOf(path); !kind.isEmpty()) {
        complain(QStringLiteral("%1: not a record file: it is %2").arg(path, kind));
        return file;
    }
    const records::Answer answer = records::RecordFile::open(path, records::Access::ReadOnly, file);
    if (answer != records::Ok)
        complain(QStringLiteral("%1: %2").arg(path, records::describe(answer)));
    return file;
}

int dump(const QString& path)
{
    const std::unique_ptr<records::RecordFile> file = openForReading(path);
    if (!file)
        return Failure;
    QString key;
    records::Record record;
    // bof(0) then GetNext walks index 0 from its start in key order; NotFound is the normal end,
    // and any other answer stops with an error.
    file->bof(0);
    records::Answer answer;
    while ((answer = file->get(0, records::GetNext, QString(), key, record)) == records::Ok) {
        QString line = escaped(key);
        for (const records::Field& field : record.fields()) {
            line += QLatin1Char('\t');
            // A field holds either a text or a Currency: texts are escaped so a record stays on
            // one line, and amounts are written by toString.
            if (const auto* text = std::get_if<QString>(&field))
                line += escaped(*text);
            else
                line += std::get<records::Currency>(field).toString();
        }
        print(line + QLatin1Char('\n'));
    }
    if (answer != records::NotFound) {
        // key holds whatever the last get left in it, so the message names the point where reading
        // stopped.
        complain(QStringLiteral("%1: reading stopped after record \"%2\": %3")
                     .arg(path, escaped(key), records::describe(answer)));
        return Failure;
    }
    return Success;
}

int check(const QString& path)
{
    const std::unique_ptr<records::RecordFile> file = openForReading(path);
    if (!file)
        return Failure;
    QStringList problems;
    // Records are walked only when verify answers Ok; verify's problems and a failed read both end
    // up in the same list.
    records::Answer answer = file->verify(problems);
    int count = 0;
    if (answer == records::Ok) {
        // Reading every record once proves that each one can be read back.
        QString key;
        records::Record record;
        file->bof(0);
        while ((answer = file->get(0, records::GetNext, QString(), key, record)) == records::Ok)
            ++count;
        if (answer != records::NotFound)
            problems << QStringLiteral("reading stopped after record \"%1\": %2")
                            .arg(escaped(key), records::describe(answer));
    }
    // Any problem makes the file NOT sound; the report goes to stdout and each problem is escaped
    // onto a single indented line.
    if (!problems.isEmpty()) {
        print(QStringLiteral("%1: NOT sound\n").arg(path));
        for (const QString& problem : problems)
            print(QStringLiteral("  %1\n").arg(escaped(problem)));
        return Failure;
    }
    // count is the number of records read back by the walk above.
    print(QStringLiteral("%1: sound (%2 records, layout %3)\n")
              .arg(path)
              .arg(count)
              .arg(file->layout().descriptor()));
    return Success;
}

} // namespace

int recordsCommand(const QStringList& arguments)
{
    // Only exact forms are accepted: one argument for help, or dump or check with exactly one
    // FILE; extra arguments fall through to the usage error.
    if (arguments.size() == 1 &&
        (arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("-h"))) {
        print(QString::fromUtf8(kUsage));
        return Success;
    }
    if (arguments.size() == 2 && arguments[0] == QLatin1String("dump"))
        return dump(arguments[1]);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("check"))
        return check(arguments[1]);
    complain(arguments.isEmpty() ? QStringLiteral("records: say what to do")
                                 : QStringLiteral("records: cannot understand \"%1\"")
                                       .arg(arguments.join(QLatin1Char(' '))));
    std::fputs(kUsage, stderr);
    return Usage;
}

} // namespace cli
