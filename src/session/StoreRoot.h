#pragma once

#include <QString>

namespace outlook {
class Folder;
class PimStore;
} // namespace outlook

// Where the PIM store lives and how a folder is found in it, one rule for the
// program and kestrova-tool alike.

// The store root the "Store Root" setting names. An empty or missing setting
// means the default place (Application::defaultStoreRoot()), never the
// current folder, which would scatter stores wherever a command was run.
QString configuredStoreRoot();

// Why root cannot be read as a store root (it does not exist, or is no
// folder), in one line naming the place; empty when it can.
QString storeRootProblem(const QString& root);

// A folder from its path, as the folder settings name it: the part before the
// first "/" names a store, each further part a folder inside the one before.
// Throws OutlookError when the path has no "/" or a name is missing.
outlook::Folder* folderFromPath(outlook::PimStore& store, const QString& path);
