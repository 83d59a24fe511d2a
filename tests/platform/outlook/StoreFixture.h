/*
 * Gives each test its own store root in a temporary folder that goes away with the fixture, the
 * default store made at construction; tests copy or write files into its Contacts folder and read
 * bytes back.
 */
#pragma once

#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// A store root in a temporary folder with "Personal Folders/Contacts", into
// which fixture files can be copied.
struct StoreFixture
{
    // Declared before root, which is initialised from it.
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("stores"));

    StoreFixture() { outlook::PimStore(root).ensureDefaultStore(); }

    QString contactsPath() const { return root + QStringLiteral("/Personal Folders/Contacts"); }

    QString copyFixture(const QString& name, const QString& as = QString()) const
    {
        const QString target = QDir(contactsPath()).filePath(as.isEmpty() ? name : as);
        QFile::copy(QStringLiteral(KESTROVA_TEST_DATA "/outlook/") + name, target);
        // QFile::setPermissions makes the copy readable and writable by its owner whatever mode
        // the source had, so saves into it can succeed.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    void write(const QString& name, const QByteArray& data) const
    {
        QFile f(QDir(contactsPath()).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    // An empty array when the file cannot be opened, so a missing file reads as an empty one.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static outlook::Folder* contacts(outlook::PimStore& pim)
    {
        return pim.folders(QStringLiteral("Personal Folders"))->folders(QStringLiteral("Contacts"));
    }
};
