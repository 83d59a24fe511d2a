/*
 * Saves an item and, when the save fails because another program changed or removed it in its
 * file, asks the person how to settle that. Only an OutlookError with reason ChangedElsewhere is
 * caught; any other error is rethrown. The item's reloaded form decides between the changed and
 * the removed question. The chosen label, compared by its text, picks the outcome: Reload, Keep
 * Mine (an Overwrite save), Save as Copy, or Cancelled.
 */
#include "platform/outlook/windows/SaveConflicts.h"

#include "core/Dialogs.h"
#include "platform/outlook/Item.h"
#include "platform/outlook/OutlookError.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("SaveConflicts", text);
}

} // namespace

SaveOutcome saveCheckingOthers(QWidget* parent, outlook::Item& item, const QString& title)
{
    try {
        item.save();
        return {SaveOutcome::Saved, nullptr};
    } catch (const outlook::OutlookError& error) {
        if (error.reason() != outlook::OutlookError::Reason::ChangedElsewhere)
            throw;
    }
    // Null when the item is gone from its file; that case leaves Reload out of the choices, as
    // there is nothing to reload.
    const std::shared_ptr<outlook::Item> theirs = item.reloaded();
    const QString reload = tr("Reload");
    const QString keepMine = tr("Keep Mine");
    const QString copy = tr("Save as Copy");
    const QString cancel = tr("Cancel");
    QStringList choices;
    QString text;
    if (theirs) {
        choices = QStringList{reload, keepMine, copy, cancel};
        text = tr("Another program changed \"%1\" since it was opened here.\n\n"
                  "Reload: show the other program's version; your changes here are dropped.\n"
                  "Keep Mine: save your version over the other one.\n"
                  "Save as Copy: keep both; your version becomes a new item.\n"
                  "Cancel: save nothing now.")
                   .arg(title);
    } else {
        choices = QStringList{keepMine, copy, cancel};
        text = tr("Another program removed \"%1\" since it was opened here.\n\n"
                  "Keep Mine: save your version again.\n"
                  "Save as Copy: save your version as a new item.\n"
                  "Cancel: save nothing now.")
                   .arg(title);
    }
    // Cancel is last in both lists, and its position is what the last argument passes.
    const int chosen = Dialogs::instance().choose(parent, tr("Changed by Another Program"), text,
                                                  choices, int(choices.size()) - 1);
    // value() gives an empty string for a position outside the list; that matches no label and
    // ends as Cancelled.
    const QString answer = choices.value(chosen);
    if (answer == reload)
        return {SaveOutcome::Reloaded, theirs};
    if (answer == keepMine) {
        item.save(outlook::Item::SaveMode::Overwrite);
        return {SaveOutcome::Saved, nullptr};
    }
    if (answer == copy)
        return {SaveOutcome::SavedAsCopy, item.saveAsCopy()};
    return {SaveOutcome::Cancelled, nullptr};
}
