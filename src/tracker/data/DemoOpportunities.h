#pragma once

#include <QDate>
#include <QString>
#include <vector>

class OpportunityFile;

// Made-up opportunities for demo contacts: projects, sales states, items,
// quantities and prices that look real, estimated dates over the months
// around a day. The same seed gives the same records.
namespace DemoOpportunities {

struct Customer
{
    QString contactKey;
    QString name;
};

// Adds `count` opportunities spread over the customers (none when there are
// none); answers how many were added, or -1 when the file refused one.
int fill(OpportunityFile& file, const std::vector<Customer>& customers, int count, quint64 seed,
         const QDate& today);

} // namespace DemoOpportunities
