#pragma once

#include <QObject>

class QDropEvent;
class QKeyEvent;
class QTextCursor;
class QTextEdit;

namespace richtext {

// Keeps protected text of a QTextEdit as it is. Installed on the edit, it
// refuses key presses, cuts, pastes, drops and deletions that would change
// protected text and emits refused() instead (the caller shows the
// message). Typing at the end of a protected run does not make the new text
// protected.
//
// The edit's keyboard cut, copy and paste go through the RTF clipboard
// formats (mimeDataFor, insertMimeData), so that formatting travels to and
// from word processors; the menu and toolbar commands call cut(), copy(),
// paste() and removeSelection() here for the same reason.
class ProtectionGuard : public QObject
{
    Q_OBJECT
public:
    explicit ProtectionGuard(QTextEdit* edit);

    // Each does its work on the edit's selection, or emits refused() and
    // returns false when that would change protected text.
    bool cut();
    bool copy();
    bool paste();
    bool removeSelection();
    // True when an edit at the cursor may go ahead; otherwise emits
    // refused() and returns false.
    bool allows(const QTextCursor& cursor);

signals:
    void refused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filterKey(QKeyEvent* event);
    bool filterDrop(QObject* watched, QEvent* event);
    bool dropTouches(QObject* watched, const QDropEvent* event) const;
    void keepTypingEditable();

    // The guard is the edit's child, so never outlives it.
    QTextEdit* m_edit;
};

} // namespace richtext
