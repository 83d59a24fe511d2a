#pragma once

#include <QString>
#include <array>
#include <optional>

// The entries of the task status drop-down: what each shows and the status
// code it lists. Outlook's task statuses are 0 to 4; -1 lists every task and
// -2 every task that is not complete.
class TaskStatus
{
public:
    struct Entry
    {
        const char* text;
        int code;
    };

    static constexpr int Any = -1;
    static constexpr int NotComplete = -2;
    static constexpr int Complete = 2;
    // "Tasks Not Complete", chosen at start and whenever the box shows no entry.
    static constexpr int DefaultPosition = 6;

    static const std::array<Entry, 7>& entries();
    static QString text(int position);
    static int code(int position);
    // The position of a code, or -1.
    static int positionOf(int code);

    // The Items.Restrict filter of a code; nothing for Any, which lists the
    // whole folder.
    static std::optional<QString> filter(int code);
};
