/*
 * Fills a PlannerFixture's store with two Acme contacts and the tasks and events the window tests
 * share, dated around the fixture's today, and holds the list lines those tests expect the panes
 * to show for them.
 */
#pragma once

#include "PlannerFixture.h"

// The data of the window tests: two contacts of one company, their tasks
// and events, and some of nobody's, around a fixed today.
namespace planner_data {

inline const QDate Today = PlannerFixture::today();

inline QDateTime at(const QDate& day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute));
}

inline void addPlannerData(PlannerFixture& f)
{
    f.addContact("c1", "Smith, John", "Acme");
    f.addContact("c2", "Jones, Mary", "Acme");
    PlannerStore& s = f.store;
    // The third argument of addTask is the importance: 2 lists as 0-High, 1 (left out here) as
    // 1-Normal and 0 as 2-Low; the fourth is the status, where 2 is complete.
    s.addTask("Smith, John : call back", Today.addDays(1));
    s.addTask("Acme (Jones, Mary) : offer", Today.addDays(2), 2);
    s.addTask("Smith, John : done", Today.addDays(-1), 1, 2);
    s.addTask("Smith, John : next year", QDate(2027, 1, 1));
    s.addTask("Acme (Smith, John) : quote", Today.addDays(20));
    s.addTask("pay rent", Today, 0);
    s.addTask("smith, john : other case", Today.addDays(1));
    s.addEvent("Smith, John : lunch", at(Today, 13));
    s.addEvent("standup", at(Today, 8, 30));
    s.addEvent("Acme (Jones, Mary) : visit", at(Today.addDays(2), 10));
    s.addEvent("Smith, John : review", at(QDate(2026, 3, 20), 9));
}

// The default Not Complete view over five days at 10:00: done is complete, and next year and quote
// (due 3/30) lie beyond the horizon, so four remain, High before Normal before Low.
inline const QStringList NormalTasks = {"0-High\t2026/03/12  Acme (Jones, Mary) : offer",
                                        "1-Normal\t2026/03/11  Smith, John : call back",
                                        "1-Normal\t2026/03/11  smith, john : other case",
                                        "2-Low\t2026/03/10  pay rent"};
// Times sort as text, so 01:00 PM comes before 08:30 AM.
inline const QStringList TodaysEvents = {"01:00 PM  Smith, John : lunch", "08:30 AM  standup"};

inline int taskFiles(const PlannerFixture& f)
{
    return f.filesIn("Tasks");
}

} // namespace planner_data
