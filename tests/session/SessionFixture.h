/*
 * Gives a test a fresh temporary store root and a settings file that names it, so a session
 * constructed afterward opens that root. writePaths fills in the five folder path settings, and
 * filesIn counts the plain files, not subfolders, in one folder under Personal Folders.
 */
#pragma once

#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

// A store root of its own, named in the settings so the session opens it.
struct SessionFixture
{
    QTemporaryDir dir;
    // Must stay declared after dir, since it is built from dir's path; the stores folder itself is
    // not created here.
    QString root = dir.filePath(QStringLiteral("stores"));

    SessionFixture()
    {
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Kestrova", "Kestrova").clear();
        WriteSetting("Kestrova", "Main", SettingKeys::StoreRoot, root);
    }

    static void writePaths(const QString& contacts = "Personal Folders/Contacts")
    {
        WriteSetting("Kestrova", "Main", "ContactFolder", contacts);
        WriteSetting("Kestrova", "Main", "TaskFolder", "Personal Folders/Tasks");
        WriteSetting("Kestrova", "Main", "CalendarFolder", "Personal Folders/Calendar");
        WriteSetting("Kestrova", "Main", "InboxFolder", "Personal Folders/Inbox");
        WriteSetting("Kestrova", "Main", "JournalFolder", "Personal Folders/Journal");
    }

    int filesIn(const QString& folder) const
    {
        return QDir(root + "/Personal Folders/" + folder).entryList(QDir::Files).size();
    }
};
