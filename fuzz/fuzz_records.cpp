// Record files live in the user's data folder, where they can be truncated
// by a full disk, damaged, replaced by another program's file or copied from
// an older machine. Opening any such file must answer a code, never crash;
// a file that opens can be walked through every index; and a file that
// passes verify() stays sound through a write and reads that write back.

#include "FuzzSupport.h"
#include "platform/records/RecordFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace records;

namespace {

// Enough to cover the read-ahead growing (16, then 32...) while keeping one
// input fast.
constexpr int kMaxSteps = 300;

std::vector<int> allIndexes(const Layout& layout)
{
    std::vector<int> indexes{0};
    for (int index : layout.indexes())
        indexes.push_back(index);
    return indexes;
}

// Walks one index forwards, back and by value, as the notes and contacts
// panes do. Answers how many records the forward walk saw, or -1 when it
// stopped on an error or at the step limit.
int walk(RecordFile& file, int index)
{
    QString key, firstKey;
    Record record, first;
    int seen = 0;
    Answer answer = file.bof(index);
    FUZZ_CHECK(answer == Ok);
    while (seen < kMaxSteps && (answer = file.get(index, GetNext, QString(), key, record)) == Ok) {
        FUZZ_CHECK(record.size() == file.layout().fieldCount());
        if (seen++ == 0) {
            firstKey = key;
            first = record;
        }
    }
    const int count = answer == NotFound ? seen : -1;
    for (int i = 0; i < 3; ++i)
        file.get(index, GetPrevious, QString(), key, record);
    if (seen > 0) {
        const QString value = index == 0 ? firstKey
                              : file.layout().fieldType(index) == FieldType::Currency
                                  ? first.currency(index).toString()
                                  : first.text(index);
        if (file.get(index, GetEqual, value, key, record) == Ok) {
            for (int i = 0;
                 i < kMaxSteps && file.get(index, GetNextEqual, value, key, record) == Ok; ++i) {
            }
        }
    }
    file.get(index, GetEqual, QString(), key, record);
    return count;
}

// Walks every index; in a sound file each one holds every record once.
void walkAll(RecordFile& file, bool sound)
{
    int records = -1;
    for (int index : allIndexes(file.layout())) {
        const int count = walk(file, index);
        if (!sound || count < 0)
            continue;
        if (records >= 0)
            FUZZ_CHECK(count == records);
        records = count;
    }
}

Record sampleRecord(const Layout& layout)
{
    Record record;
    for (int field = 1; field <= layout.fieldCount(); ++field) {
        if (layout.fieldType(field) == FieldType::Text)
            record.append(QStringLiteral("Z\u00fcrich \U0001F600 ") + QString::number(field));
        else
            record.append(Currency{-125000 + field});
    }
    return record;
}

// Writes, reads back and removes one record in a file that verify() passed.
void writeOnce(const QString& path)
{
    std::unique_ptr<RecordFile> file;
    if (RecordFile::open(path, Access::ReadWrite, file) != Ok)
        return;
    const QString newKey = QStringLiteral(" fuzz-\u00e9");
    const Record written = sampleRecord(file->layout());
    // A table with more columns than the layout names passes verify() and
    // then refuses the write; an answer is all that is asked then.
    if (file->put(newKey, written) != Ok)
        return;
    QString key;
    Record record;
    FUZZ_CHECK(file->get(0, GetEqual, newKey, key, record) == Ok);
    FUZZ_CHECK(key == newKey);
    FUZZ_CHECK(record == written);
    walkAll(*file, true);
    QStringList problems;
    FUZZ_CHECK(file->verify(problems) == Ok);
    FUZZ_CHECK(file->remove(newKey) == Ok);
    FUZZ_CHECK(file->remove(newKey) == NotFound);
    FUZZ_CHECK(file->close() == Ok);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::init();
    const QString path = fuzz::scratchPath(QStringLiteral("input.rec"));
    RecordFile::kill(path); // with the log files of the last input
    fuzz::writeFile(path, fuzz::bytes(data, size));

    bool sound = false;
    {
        std::unique_ptr<RecordFile> file;
        const Answer answer = RecordFile::open(path, Access::ReadOnly, file);
        FUZZ_CHECK((answer == Ok) == bool(file));
        if (file) {
            QStringList problems;
            sound = file->verify(problems) == Ok;
            FUZZ_CHECK(sound == problems.isEmpty());
            (void)file->blankRecord();
            walkAll(*file, sound);
            FUZZ_CHECK(file->close() == Ok);
        }
    }
    if (sound)
        writeOnce(path);
    RecordFile::kill(path);
    return 0;
}
