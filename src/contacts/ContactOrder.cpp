#include "contacts/ContactOrder.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <algorithm>
#include <numeric>

std::vector<int> ContactOrder::sorted(const QStringList& names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    // Sort keys once per name: ten thousand names sort in a few
    // milliseconds instead of collating every comparison afresh.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(names.size()));
    for (const QString& name : names)
        keys.push_back(collator.sortKey(name));
    std::vector<int> order(size_t(names.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        if (c != 0)
            return c < 0;
        // Names that differ only in case: a fixed order all the same.
        return names.at(a) < names.at(b);
    });
    return order;
}
