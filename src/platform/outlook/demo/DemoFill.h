#pragma once

#include "platform/outlook/demo/DemoGenerator.h"

#include <QSet>
#include <QString>
#include <functional>
#include <vector>

namespace demo {

// The kinds in the order the demo fills them.
inline constexpr outlook::ItemKind allKinds[] = {
    outlook::ItemKind::Contact, outlook::ItemKind::Task, outlook::ItemKind::Appointment,
    outlook::ItemKind::Mail, outlook::ItemKind::Journal};

// The folder of "Personal Folders" each kind goes to: Contacts, Tasks, Calendar, Inbox, Journal.
QString folderName(outlook::ItemKind kind);

struct Filled
{
    outlook::ItemKind kind;
    QString folderPath; // as the program names it: "Personal Folders/Contacts"
    QString directory;
    int count = 0;
    QSet<int> present; // items an earlier, interrupted run already wrote
};

// Called now and then while a kind is written, and once when it is done.
using Progress = std::function<void(outlook::ItemKind kind, int done, int total)>;

// Writes counts.of(kind) items of every kind into its folder of the store
// "Personal Folders" under root. An empty root first gets the default store
// and a missing folder is made; beyond that only new files are added, and
// nothing already in the store is changed. Each file appears whole (written
// under a name the store ignores, then renamed).
//
// Throws OutlookError when a folder or a file cannot be made, and, before
// anything is written, when a file the generator would write is already
// there (the same seed was used on the store before).
std::vector<Filled> fill(const QString& root, const Generator& generator, const Counts& counts,
                         const Progress& progress = {});

} // namespace demo
