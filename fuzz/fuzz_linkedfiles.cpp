// A note's linked files are kept as a length-prefixed list inside its title
// field, which the notes file gives back as any text: damaged files, older
// versions and hand edits all reach the reader. Reading any text must answer
// a list or "unreadable", never read past its end; a list that reads must be
// in the order the window shows, within the three-digit limits, and write out
// to a text that reads back as the same list and writes out the same again.

#include "FuzzSupport.h"
#include "notes/LinkedFilesCodec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::init();
    const QString input = QString::fromUtf8(fuzz::bytes(data, size));

    const auto entries = LinkedFilesCodec::decode(input);
    if (!entries)
        return 0;
    FUZZ_CHECK(entries->size() <= LinkedFilesCodec::MaxEntries);
    FUZZ_CHECK(std::is_sorted(entries->begin(), entries->end(), LinkedFilesCodec::lessThan));
    for (const LinkedFile& entry : *entries) {
        FUZZ_CHECK(LinkedFilesCodec::characterCount(entry.description) <=
                   LinkedFilesCodec::MaxLength);
        FUZZ_CHECK(LinkedFilesCodec::characterCount(entry.location) <= LinkedFilesCodec::MaxLength);
    }

    const auto written = LinkedFilesCodec::encode(*entries);
    FUZZ_CHECK(written.has_value());
    FUZZ_CHECK(written->isEmpty() == entries->isEmpty());
    const auto again = LinkedFilesCodec::decode(*written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *entries);
    FUZZ_CHECK(LinkedFilesCodec::encode(*again) == written);
    // Reading stops after the counted entries: whatever follows them is not
    // part of the list.
    if (!entries->isEmpty())
        FUZZ_CHECK(LinkedFilesCodec::decode(*written + input) == entries);
    return 0;
}
