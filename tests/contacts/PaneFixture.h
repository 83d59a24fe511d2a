/*
 * Builds a contact store in a test folder, starts the whole program on it and gives tests widget
 * lookup by name plus rereads of contacts from disk. The constructor writes the paths and the
 * notes-file setting and makes sure the store exists before any Program exists. add is meant to
 * run before start, which creates the Program and waits until the main form is active. property
 * rereads a contact through a fresh PimStore, so it sees only what was saved. The destructor drops
 * the program, then deletes leftover ContactWindow top-level windows so that contactWindows in a
 * later test starts from zero.
 */
#pragma once

#include "app/Program.h"
#include "contacts/ContactsPane.h"
#include "contacts/CurrentContact.h"
#include "frame/MainForm.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/windows/ContactWindow.h"
#include "session/SessionFixture.h"

#include <QApplication>
#include <QListWidget>
#include <QtTest>
#include <functional>
#include <memory>

// A store with contacts written before the program starts, and the whole
// program started on it as a person would start it: settings with every
// folder, the notes file (and so the contacts cache) in the test's folder.
class PaneFixture
{
public:
    SessionFixture session;

    PaneFixture()
    {
        SessionFixture::writePaths();
        QDir().mkpath(notesFolder());
        // The notes file sits in notesFolder, which is also where cacheFile looks for the contacts
        // cache.
        WriteSetting("Kestrova", "Main", "Notes DB File", notesFolder() + "QN Contact Notes.isd");
        m_store.ensureDefaultStore();
    }
    ~PaneFixture()
    {
        // The program is destroyed first, then any ContactWindow still open, such as one opened by
        // a Yes in companyRefusal, is deleted.
        program.reset();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<ContactWindow*>(window))
                delete window;
    }

    QString notesFolder() const { return session.dir.filePath("notes") + "/"; }
    QString folderDir(const QString& folder = "Contacts") const
    {
        return session.root + "/Personal Folders/" + folder;
    }
    QString cacheFile(const QString& folder = "Contacts") const
    {
        // With the default argument this gives the notes folder plus "Personal Folders~Contacts
        // KT.isd".
        return notesFolder() + "Personal Folders~" + folder + " KT.isd";
    }

    // Writes a contact into a folder of "Personal Folders" (made when
    // missing). Files are named by uid, so the uid sets the folder's order.
    void add(const QString& uid, const QString& fileAs, const QString& company,
             const std::function<void(outlook::ContactItem&)>& fill = {},
             const QString& folderName = "Contacts")
    {
        QDir().mkpath(folderDir(folderName));
        outlook::Folder* folder = m_store.folders("Personal Folders")->folders(folderName);
        // The contact's file is named from the uid, which is how fileOf finds it later.
        auto contact = outlook::ContactItem::create(folder, uid);
        // FileAs doubles as the full name, so one string identifies the contact both in the list
        // and in select.
        contact->setFileAs(fileAs);
        contact->setFullName(fileAs);
        contact->setCompanyName(company);
        if (fill)
            fill(*contact);
        contact->save();
    }

    // The contact as a fresh store reads it from its file.
    static std::shared_ptr<outlook::ContactItem> reread(const QString& root, const QString& uid)
    {
        outlook::PimStore store(root);
        // The scan is linear over a freshly loaded folder. When no item has the uid, the result is
        // empty, and property then returns "<gone>".
        for (const auto& item : store.folders("Personal Folders")->folders("Contacts")->items())
            if (item->uid() == uid)
                return std::dynamic_pointer_cast<outlook::ContactItem>(item);
        return {};
    }
    QString property(const QString& uid, const QString& name) const
    {
        const auto contact = reread(session.root, uid);
        return contact ? contact->property(name) : QStringLiteral("<gone>");
    }
    // Always points into the default Contacts folder, whatever folder add was given.
    QString fileOf(const QString& uid) const { return folderDir() + "/" + uid + ".vcf"; }

    bool start()
    {
        program = std::make_unique<Program>();
        // A failed start returns false, so QVERIFY(f.start()) fails the test before any widget
        // lookup.
        if (!program->start())
            return false;
        MainForm& main = form();
        main.activateWindow();
        // The wait lets the form's activation happen before the test goes on.
        return QTest::qWaitForWindowActive(&main);
    }

    MainForm& form() { return program->mainForm(); }
    ContactsPane& pane() { return program->contactsPane(); }
    CurrentContact& current() { return program->currentContact(); }
    template <typename W> W* find(const QString& name)
    {
        // A missing widget yields null plus a warning instead of failing, and most callers
        // dereference the result directly.
        W* widget = form().findChild<W*>(name);
        if (!widget)
            qWarning() << "no widget" << name;
        return widget;
    }
    QListWidget* contList() { return find<QListWidget>("ContList"); }

    QStringList listed()
    {
        QStringList names;
        for (int i = 0; i < contList()->count(); ++i)
            names << contList()->item(i)->text();
        return names;
    }
    void select(const QString& fileAs)
    {
        const auto rows = contList()->findItems(fileAs, Qt::MatchExactly);
        // A failure is recorded, but QVERIFY2 returns only from select, so the calling test
        // carries on.
        QVERIFY2(!rows.isEmpty(), qPrintable(fileAs));
        contList()->setCurrentItem(rows.first());
    }

    static int contactWindows()
    {
        int count = 0;
        // Only visible ContactWindows are counted; hidden ones are ignored.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<ContactWindow*>(window) && window->isVisible())
                ++count;
        return count;
    }

    std::unique_ptr<Program> program;

private:
    // m_store is declared after session, so session.root is already set when this initializer
    // runs.
    outlook::PimStore m_store{session.root};
};
