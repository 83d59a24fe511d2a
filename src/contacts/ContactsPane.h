#pragma once

#include "contacts/ContactsCache.h"

#include <QObject>
#include <QPoint>
#include <QStringList>
#include <functional>
#include <vector>

class CurrentContact;
class DetailsPane;
class MainForm;
struct MainFormControls;
class OutlookSession;
class QWidget;

// The company drop-down and the contact list, filled from the contacts cache
// of the active contacts folder: loading and rebuilding the cache, the
// company filter, selecting a contact (which sets the current contact and
// fills the details), the list's keys, mouse and drag, and the switch between
// the primary and the secondary contacts folder.
//
// Behind the visible list stand hidden partner lists: `entryIdList()` holds
// the identity strings of the rows shown (each row's Qt::UserRole is its
// index there); `allContacts()` is the full index of every cached contact in
// cache order, whatever company is chosen.
class ContactsPane : public QObject
{
    Q_OBJECT
public:
    // The MIME type a dragged contact carries: its identity string, UTF-8.
    static constexpr char DragMimeType[] = "application/x-kestrova-contact";

    ContactsPane(MainForm& form, OutlookSession& session, CurrentContact& current,
                 DetailsPane& details, QObject* parent = nullptr);
    ~ContactsPane() override;

    // Connects the Contacts menu items, tool buttons and frame hooks this
    // pane carries out.
    void attach();

    // "&Reload Contact List from KT Database": the lists from the cache (made
    // when missing), first contact selected.
    void reloadFromCache();
    // "Reload Contact List from &Outlook Folder": the cache made afresh.
    void reloadFromStore();
    // Switches between the primary and the secondary contacts folder.
    void toggleContactsFolder();
    // "Popup Selected Contact's &Properties Form".
    void popupPropertiesForm();

    // Fills both lists from the cache of the active folder (building it
    // when missing or unreadable).
    void loadContactLists();
    // Makes the active folder's cache afresh, showing progress.
    void buildContactsCache();

    // Lists the contacts of a company ("~Any": all, "~None": those without).
    void chooseCompany(const QString& company);
    // Makes the contact of the selected row the current contact.
    void contactSelected();
    // The selected row selected once more (after notes moved, tracker closed).
    void reselectContact();
    // Reads the settings the pane keeps (dragging contacts out), at start-up.
    void readSettings();

    // Cyan marks the list as possibly out of date.
    void setListCyan(bool cyan);
    bool isListCyan() const { return m_cyan; }

    QString cacheFile() const;
    const QStringList& entryIdList() const { return m_entryIdList; }
    const std::vector<CachedContact>& allContacts() const { return m_all; }

    // Deletes the selected contact (the Delete key in the list).
    std::function<void()> deleteContact;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload(bool fromStore);
    void selectFirstContact();
    void showRows(const QString& company);
    void showContactsMenu(const QPoint& pos);
    void startDrag();
    void setCaption(const QString& caption);
    void clearNotePane();
    void showWorking(const QString& addressText);
    void showProgress(const QString& text);
    void tellContactNotFound();
    void checkEdits();

    MainForm& m_form;
    MainFormControls& m_c;
    OutlookSession& m_session;
    CurrentContact& m_current;
    DetailsPane& m_details;

    std::vector<CachedContact> m_all; // cache order
    std::vector<int> m_sorted;        // m_all by File As
    QStringList m_entryIdList;        // identities of the rows shown
    bool m_cyan = false;
    bool m_doubleClickMark = false;
    // The company list's popup was opened since the last key or wheel turn
    // on the closed box: an activation now is a row chosen from it.
    bool m_companyPopupUsed = false;
    QWidget* m_companyPopup = nullptr; // the company list's popup window
    bool m_dragDropContacts = false;
    QPoint m_pressPos;
    bool m_pressOnContact = false;
};
