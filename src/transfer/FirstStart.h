#pragma once

#include <functional>

class OutlookSession;
class QWidget;
enum class FolderKind;

// The first start: before the five folder questions, when no folder is set
// at all, one welcome offers the usual folders at once, the questions as
// ever, a folder another program keeps (an address book or calendar a sync
// tool writes), or made-up data to look around with.
namespace FirstStart {

// Every folder setting is empty: the program has never been set up.
bool needed();

// The welcome. True when it set all five folders (the questions are not
// needed); false when the person chose to answer them, or closed it.
bool welcome(QWidget* parent, OutlookSession& session);

// ask, with the welcome put before its first question on a first start:
// what the session's askFolderLocation becomes.
std::function<void(FolderKind)> greetFirst(QWidget* parent, OutlookSession& session,
                                           std::function<void(FolderKind)> ask);

} // namespace FirstStart
