#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The main window's eight top menus and their items, in order. Items start
// disabled; each subsystem enables the items it carries out when it connects
// them, so a command that is not there yet can never be chosen.
class MainMenus
{
public:
    void build(QMenuBar* bar, QWidget* owner);

    QAction* action(const QString& objectName) const;
    QMenu* menu(const QString& objectName) const;
    const QList<QMenu*>& topMenus() const { return m_top; }

    // Enables the item and connects it to a handler.
    template <typename Receiver, typename Slot>
    void connectItem(const QString& objectName, Receiver* receiver, Slot slot);

private:
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QList<QMenu*> m_top;
};

#include <QAction>

template <typename Receiver, typename Slot>
void MainMenus::connectItem(const QString& objectName, Receiver* receiver, Slot slot)
{
    QAction* item = action(objectName);
    Q_ASSERT(item);
    if (!item)
        return;
    item->setEnabled(true);
    QObject::connect(item, &QAction::triggered, receiver, slot);
}
