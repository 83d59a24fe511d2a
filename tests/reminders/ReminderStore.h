#pragma once

#include "core/Clock.h"
#include "platform/outlook/Folder.h"
#include "platform/outlook/PimStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// A store of its own whose calendar files are written by hand, as other
// programs write them (CRLF lines), and read back as bytes.
class ReminderStore
{
public:
    ReminderStore()
        : m_pim(std::make_unique<outlook::PimStore>(m_dir.filePath(QStringLiteral("stores"))))
    {
        m_pim->ensureDefaultStore();
    }
    ~ReminderStore() { Clock::reset(); }

    outlook::Folder* calendar() { return folder(QStringLiteral("Calendar")); }
    outlook::Folder* tasks() { return folder(QStringLiteral("Tasks")); }
    QList<outlook::Folder*> folders() { return {calendar(), tasks()}; }

    // Writes components (VEVENT or VTODO blocks, "\n" lines) as a calendar
    // file of folder; answers its path.
    QString write(outlook::Folder* into, const QString& name, const QByteArray& components)
    {
        QByteArray text = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Other Program//EN\n" +
                          components + "END:VCALENDAR\n";
        text.replace("\n", "\r\n");
        const QString path = QDir(into->path()).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write a fixture file");
        return path;
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QDateTime utc(const char* text)
    {
        return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
    }

private:
    outlook::Folder* folder(const QString& name)
    {
        return m_pim->folders(QStringLiteral("Personal Folders"))->folders(name);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<outlook::PimStore> m_pim;
};
