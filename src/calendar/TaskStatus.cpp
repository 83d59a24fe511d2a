/*
 * Maps each position of the status drop-down to its text, code and Items.Restrict filter, reading
 * one seven-entry table built on first use.
 */
#include "calendar/TaskStatus.h"

const std::array<TaskStatus::Entry, 7>& TaskStatus::entries()
{
    static const std::array<Entry, 7> list = {{
        {"~Any~", Any},
        {"Tasks Not Started", 0},
        {"Tasks In Progress", 1},
        {"Tasks Complete", Complete},
        {"Tasks Waiting", 3},
        {"Tasks Deferred", 4},
        {"Tasks Not Complete", NotComplete},
    }};
    return list;
}

QString TaskStatus::text(int position)
{
    if (position < 0 || position >= int(entries().size()))
        return QString();
    return QString::fromLatin1(entries()[size_t(position)].text);
}

int TaskStatus::code(int position)
{
    // Outside the table, as at -1 with no entry shown, the answer is NotComplete, the default
    // entry's code.
    if (position < 0 || position >= int(entries().size()))
        return NotComplete;
    return entries()[size_t(position)].code;
}

int TaskStatus::positionOf(int code)
{
    for (size_t i = 0; i < entries().size(); ++i)
        if (entries()[i].code == code)
            return int(i);
    return -1;
}

std::optional<QString> TaskStatus::filter(int code)
{
    if (code == Any)
        return std::nullopt;
    // NotComplete stands for every status but Complete (2); a plain code such as 3 gives "[Status]
    // = 3".
    if (code == NotComplete)
        return QStringLiteral("[Status] <> 2");
    return QStringLiteral("[Status] = ") + QString::number(code);
}
