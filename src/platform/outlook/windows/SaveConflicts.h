#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace outlook {
class Item;
}

// How a save ended.
struct SaveOutcome
{
    enum Kind
    {
        Saved,       // this version is in the file (over another program's, if the person said so)
        Reloaded,    // the person took the other program's version: item holds it
        SavedAsCopy, // this version went into a new item (item), the file's stays
        Cancelled    // nothing was written; what was typed is still to hand
    };
    Kind kind = Saved;
    std::shared_ptr<outlook::Item> item;
};

// Saves item. When another program (a sync tool, another editor) changed or
// removed it in its file since it was read, neither side is lost silently:
// the person chooses to reload the other version, keep theirs over it, or
// save theirs as a copy; closing the question saves nothing. Other failures
// throw OutlookError as Item::save() does.
SaveOutcome saveCheckingOthers(QWidget* parent, outlook::Item& item, const QString& title);
