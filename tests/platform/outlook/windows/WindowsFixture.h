/*
 * Sets up what the item and folder window tests need: an Application over a store in a temporary
 * directory, with its default store created, and scripted answers for the dialogs. The helpers
 * reach the same folder two ways: as a directory on disk through folderPath() and write(), and as
 * a store folder through folder() and item(). reread() opens a second PimStore on the same root,
 * so a test can check what was saved to the files rather than what the Application holds in
 * memory. Members are built in the order declared and torn down in reverse. So root can use dir,
 * and the scripted dialogs are installed before the Application exists and removed only after it
 * is gone. richContact() supplies a vCard to write into a folder.
 */
#pragma once

#include "core/ScriptedDialogs.h"
#include "platform/outlook/Application.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"
#include "platform/outlook/windows/FolderWindow.h"
#include "platform/outlook/windows/ItemWindow.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// A store with the five default folders behind an Application, scripted
// answers for every question (an unscripted one fails the test rather than
// waiting for a person), and reading back through a store of its own, as
// another program would see the files.
struct WindowsFixture
{
    // Declared before root because root's initialiser calls dir.filePath(); members are
    // initialised in declaration order.
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("stores"));
    // Declared before app, so it is destroyed after app and any dialog raised while the
    // Application is torn down still gets a scripted answer.
    ScriptedDialogs::Install dialogs;
    std::unique_ptr<outlook::Application> app;

    WindowsFixture()
    {
        // Creating the default store here means the folders that folder() and folderPath() name
        // exist before any test body runs.
        app = std::make_unique<outlook::Application>(root);
        app->getNamespace(QStringLiteral("MAPI"))->ensureDefaultStore();
    }

    ~WindowsFixture()
    {
        // Windows are closed while the Application still exists, ahead of its reset.
        closeAll();
        app.reset();
    }

    // Closes every window without questions.
    static void closeAll()
    {
        // Walks a copy of the open-window list, so deleting a window cannot disturb the list being
        // iterated. The modified flag is cleared first so the window is not handled as one with
        // unsaved changes.
        for (ItemWindow* w : QList<ItemWindow*>(ItemWindow::openWindows())) {
            w->setWindowModified(false);
            delete w;
        }
        // Folder windows go after the item windows, and no flag is cleared on them.
        for (FolderWindow* w : QList<FolderWindow*>(FolderWindow::openWindows()))
            delete w;
    }

    QString folderPath(const QString& name) const
    {
        // For a name "X" this gives "<root>/Personal Folders/X", the directory that write() puts
        // files into.
        return root + QStringLiteral("/Personal Folders/") + name;
    }

    outlook::Folder* folder(const QString& name) const
    {
        // The same folder as folderPath(), reached through the Application's MAPI namespace
        // instead of the file system.
        return app->getNamespace(QStringLiteral("MAPI"))
            ->folders(QStringLiteral("Personal Folders"))
            ->folders(name);
    }

    void write(const QString& folderName, const QString& fileName, const QByteArray& data) const
    {
        // Opening WriteOnly truncates an existing file, so write() replaces the whole content of a
        // file of that name.
        QFile f(QDir(folderPath(folderName)).filePath(fileName));
        // QVERIFY inside this void helper returns only from the helper; the failure is recorded,
        // but the calling test keeps running.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    // The item of a file, as the Application's store reads it.
    template <typename T>
    std::shared_ptr<T> item(const QString& folderName, const QString& fileName) const
    {
        // Returns the first match. The cast yields null when the item is not a T, so null means
        // either no such file or an item of another type.
        for (const auto& i : folder(folderName)->items())
            if (i->fileName() == fileName)
                return std::dynamic_pointer_cast<T>(i);
        return nullptr;
    }

    // Holds the new store together with the item read from it, so both live as long as the Fresh
    // value; as() gives null when the item is missing or not a T.
    struct Fresh
    {
        std::unique_ptr<outlook::PimStore> store;
        std::shared_ptr<outlook::Item> item;
        template <typename T> T* as() const { return dynamic_cast<T*>(item.get()); }
    };
    // The item of a file read through a new store.
    Fresh reread(const QString& folderName, const QString& fileName) const
    {
        // A separate PimStore on the same root, independent of the Application's store, so only
        // what is on disk is seen.
        Fresh fresh{std::make_unique<outlook::PimStore>(root), nullptr};
        const outlook::Items items =
            fresh.store->folders(QStringLiteral("Personal Folders"))->folders(folderName)->items();
        // No break, so if several items share the file name, the last one is kept; item() keeps
        // the first.
        for (const auto& i : items)
            if (i->fileName() == fileName)
                fresh.item = i;
        return fresh;
    }

    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened and an empty file both give an empty QByteArray.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A contact with something in every field the window shows.
inline QByteArray richContact()
{
    // Uses CRLF line ends. NOTE holds a literal backslash-n, because the C++ source doubles the
    // backslash. There are three EMAIL and three ADR lines and seventeen TEL lines. Several TEL
    // lines share TYPE values and differ only in their role parameter. The last property, an
    // unknown X- property with its own parameter, is there to check that it survives unchanged.
    return "BEGIN:VCARD\r\n"
           "VERSION:3.0\r\n"
           "UID:rich-contact\r\n"
           "N:Lindqvist;Maren;Olga;;\r\n"
           "FN:Maren Olga Lindqvist\r\n"
           "X-KESTROVA-FILE-AS:Lindqvist Consulting\r\n"
           "ORG:Harbor & Finch\r\n"
           "TITLE:Principal\r\n"
           "EMAIL;TYPE=INTERNET:maren@harborfinch.example\r\n"
           "EMAIL;TYPE=INTERNET:m.lindqvist@example.org\r\n"
           "EMAIL;TYPE=INTERNET:maren.home@example.net\r\n"
           "URL:https://harborfinch.example\r\n"
           "ADR;TYPE=WORK:;;12 Quay Street;Portland;ME;04101-1234;USA\r\n"
           "ADR;TYPE=HOME,PREF:;;4 Elm Lane;Falmouth;ME;04105\r\n"
           "ADR:;;PO Box 7;Bath;ME;04530\r\n"
           "TEL;TYPE=WORK,VOICE:(207) 555-0101\r\n"
           "TEL;TYPE=WORK,VOICE;X-KESTROVA-ROLE=BUSINESS2:(207) 555-0102\r\n"
           "TEL;TYPE=WORK,FAX:(207) 555-0103\r\n"
           "TEL;TYPE=WORK,VOICE;X-KESTROVA-ROLE=COMPANY-MAIN:(207) 555-0104\r\n"
           "TEL;TYPE=VOICE;X-KESTROVA-ROLE=ASSISTANT:(207) 555-0105\r\n"
           "TEL;TYPE=VOICE;X-KESTROVA-ROLE=CALLBACK:(207) 555-0106\r\n"
           "TEL;TYPE=PREF,VOICE:(207) 555-0107\r\n"
           "TEL;TYPE=VOICE;X-KESTROVA-ROLE=OTHER:(207) 555-0108\r\n"
           "TEL;TYPE=FAX;X-KESTROVA-ROLE=OTHER-FAX:(207) 555-0109\r\n"
           "TEL;TYPE=HOME,VOICE:(207) 555-0110\r\n"
           "TEL;TYPE=HOME,VOICE;X-KESTROVA-ROLE=HOME2:(207) 555-0111\r\n"
           "TEL;TYPE=HOME,FAX:(207) 555-0112\r\n"
           "TEL;TYPE=CELL:(207) 555-0113\r\n"
           "TEL;TYPE=CAR:(207) 555-0114\r\n"
           "TEL;TYPE=PAGER:(207) 555-0115\r\n"
           "TEL;TYPE=VOICE;X-KESTROVA-ROLE=RADIO:(207) 555-0116\r\n"
           "TEL;TYPE=VOICE;X-KESTROVA-ROLE=TTYTDD:(207) 555-0117\r\n"
           "NOTE:Met at the harbor fair.\\nPrefers mornings.\r\n"
           "X-SOMETHING-ELSE;X-PARAM=kept:stays as it is\r\n"
           "END:VCARD\r\n";
}
