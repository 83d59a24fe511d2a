#pragma once

#include <memory>

namespace outlook {

class Item;

// An open item window, as the object model sees it.
class Inspector
{
public:
    Inspector() = default;
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;
    virtual ~Inspector() = default;

    virtual std::shared_ptr<Item> currentItem() const = 0;
};

// The open item windows in the order they were last activated, so that the
// object model can answer which one is in front without knowing anything
// about widgets. Windows report themselves here.
class InspectorRegistry
{
public:
    // The inspector came to the front (it is added when not yet known).
    static void activated(Inspector* inspector);
    // The inspector closed; the one activated before it is in front again.
    static void closed(Inspector* inspector);
    // The most recently activated open inspector, or nullptr when none is open.
    static Inspector* active();
};

} // namespace outlook
