/*
 * Sets up each tracker test by clearing the settings, naming a temporary opportunities file and
 * fixing the clock at 15 March 2026, 10:00. add() writes records straight into the file; open()
 * then builds and shows a Report on one contact, with names looked up from a fixed table. The
 * remaining helpers reach the window's widgets by object name and read the grid's model, in which
 * the last row is the totals row. The report is destroyed before the clock is reset.
 */
#pragma once

#include "core/Clock.h"
#include "core/ScriptedDialogs.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "tracker/OpportunityEntry.h"
#include "tracker/Report.h"
#include "tracker/data/Currency.h"
#include "tracker/data/OpportunityFile.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// An opportunities file of the test's own, named in the settings, with
// records written before the tracker window opens on contact "k1".
struct TrackerFixture
{
    QTemporaryDir dir;
    QString path = dir.filePath("SalesOpps");
    // Contact keys to display names; add() takes its default customer name from here and open()
    // its lookup, and an unknown key gives an empty name.
    QHash<QString, QString> names{{"k1", "Able, Ann"}, {"k2", "Baker, Bob"}};
    std::unique_ptr<Report> report;
    // Counts the records added, so that each gets its own timestamp.
    int second = 0;

    TrackerFixture()
    {
        // Stored choices from an earlier test, such as sort direction or start-up preferences,
        // would otherwise change what the window shows.
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Kestrova", "Kestrova").clear();
        WriteSetting(SettingKeys::App::Tracker, SettingKeys::Section::Main, SettingKeys::DbOpenFile,
                     path);
        // The fixed day makes the date filters repeatable: "this month" is March 2026, so the From
        // Date opens as 3/1/2026.
        Clock::setNow(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        // The last clicked column outlives a window, so it is cleared to keep one test's header
        // click from sorting the next.
        Report::forgetLastClickedColumn();
    }
    ~TrackerFixture()
    {
        // The window goes first, while the fixed clock is still in force.
        report.reset();
        Clock::reset();
    }

    static void set(const char* key, const QString& value)
    {
        WriteSetting(SettingKeys::App::Tracker, SettingKeys::Section::Main, key, value);
    }

    // Adds a record; `amount` in currency units.
    QString add(const QString& contact, const QString& project, const QString& status,
                const QDate& date, const QString& item, qint64 amount, const QString& name = {})
    {
        OpportunityRecord r;
        r.contactKey = contact;
        r.projectId = project;
        r.salesStatus = status;
        r.item = item;
        r.estimatedDate = DayNumbers::dayNumberText(date);
        r.quantity = "1";
        // Money is stored in ten-thousandths: an amount of 100 is kept as 1000000; with a quantity
        // of 1 the unit price equals the amount.
        r.unitPrice = amount * 10000;
        r.amount = amount * 10000;
        r.customerName = name.isEmpty() ? names.value(contact) : name;
        OpportunityFile file(path);
        QString key;
        // Records are stamped one second apart from 1 January 2026 09:00, so the third add gets
        // 09:00:02.
        const auto moment = QDateTime(QDate(2026, 1, 1), QTime(9, 0)).addSecs(second++);
        // A failed add only logs a warning and returns the key as it stands.
        if (file.add(r, key, moment) != records::Ok)
            qWarning() << "could not add" << item;
        return key;
    }

    Report& open(const QString& contact = "k1")
    {
        TrackerContext context;
        context.contactKey = contact;
        context.contactName = names.value(contact);
        // The lookup holds its own copy of the table, so later changes to names do not reach an
        // open window.
        const QHash<QString, QString> known = names;
        context.lookup = [known](const QString& key) { return known.value(key); };
        report = std::make_unique<Report>(context);
        report->show();
        return *report;
    }

    template <typename W> W* find(const QString& name) const
    {
        W* widget = report->findChild<W*>(name);
        // A missing name logs a warning and returns nullptr.
        if (!widget)
            qWarning() << "no widget" << name;
        return widget;
    }
    QAction* action(const QString& name) const { return find<QAction>(name); }

    QTableView* grid() const { return report->grid(); }
    QString cell(int row, int column) const
    {
        return grid()->model()->index(row, column).data().toString();
    }
    int rows() const { return grid()->model()->rowCount(); }
    // Column `column` of every data row, top to bottom.
    QStringList column(int column) const
    {
        QStringList texts;
        // Stops before the last row, the totals row; with the totals row alone the list is empty.
        for (int row = 0; row + 1 < rows(); ++row)
            texts << cell(row, column);
        return texts;
    }
    void pick(const QString& box, const QString& text)
    {
        auto* combo = find<QComboBox>(box);
        const int at = combo->findText(text);
        QVERIFY2(at >= 0, qPrintable(text));
        combo->setCurrentIndex(at);
        // A QComboBox sends activated only on a person's interaction, not on setCurrentIndex, so
        // it is sent by hand to stand for a real pick.
        emit combo->activated(at);
    }
    void selectRow(int row) { grid()->setCurrentIndex(grid()->model()->index(row, 1)); }
};
