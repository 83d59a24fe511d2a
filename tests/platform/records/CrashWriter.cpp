// The child of the crash test: writes records for ever, flushing each one
// and acknowledging it on standard output only after flush() returned, until
// it is killed. Now and then it closes and reopens the file, so that a kill
// can also land inside Close and Open.
//
//   records_crash_writer FILE FIRST-NUMBER

#include "RecordFixture.h"
#include "platform/records/RecordFile.h"

#include <cstdlib>
#include <unistd.h>

namespace {

void acknowledge(char sign, qint64 n)
{
    const QByteArray line = sign + fixture::crashKey(n).toLatin1() + '\n';
    if (::write(STDOUT_FILENO, line.constData(), size_t(line.size())) != line.size())
        std::exit(7);
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace records;
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    qint64 n = std::atoll(argv[2]);

    std::unique_ptr<RecordFile> file;
    auto open = [&] {
        Answer answer = RecordFile::open(path, Access::ReadWrite, file);
        if (answer == NoSuchFile) {
            RecordFile::create(path, QStringLiteral("x20$$@"));
            answer = RecordFile::open(path, Access::ReadWrite, file);
        }
        if (answer != Ok)
            std::exit(10 + answer);
    };
    open();
    if (::write(STDOUT_FILENO, "ready\n", 6) != 6)
        return 7;
    for (;; ++n) {
        if (file->put(fixture::crashKey(n), fixture::crashRecord(n)) != Ok || file->flush() != Ok)
            return 4;
        acknowledge('+', n);
        if (n % 7 == 0 && n >= 5) {
            if (file->remove(fixture::crashKey(n - 5)) != Ok || file->flush() != Ok)
                return 5;
            acknowledge('-', n - 5);
        }
        if (n % 50 == 0) {
            if (file->close() != Ok)
                return 6;
            open();
        }
    }
}
