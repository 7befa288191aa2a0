/*
 * Keeps a list of owned entries in insertion order, each under an id from a counter that is not
 * reused. Inserting makes the entry a child on top of the others; removing detaches it at once but
 * leaves its deletion to the scheduler. findOverlay() is how a component reaches the overlay above
 * it.
 */
#include "widgets/overlay_host.h"

#include "runtime/Task.h"

#include <algorithm>

namespace kelvanto {

OverlayHost::OverlayHost()
    : OverlayHost(runtime::taskScheduler())
{
}

OverlayHost::OverlayHost(runtime::Scheduler& scheduler)
    : scheduler_(scheduler)
{
    setInterceptsMouseClicks(false, true);
}

OverlayHost::EntryId OverlayHost::insert(std::unique_ptr<juce::Component> entry)
{
    const auto id = nextId_++;
    addAndMakeVisible(*entry);
    entry->toFront(false);
    // The entry needs its height before it is inserted, since only its position and width are set
    // here and in resized().
    entry->setBounds(0, 0, getWidth(), entry->getHeight());
    entries_.push_back({id, std::move(entry)});
    return id;
}

bool OverlayHost::remove(EntryId id)
{
    const auto found = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (found == entries_.end())
        return false;
    // Shared ownership lets the posted lambda be copied, which a captured unique_ptr would
    // prevent.
    std::shared_ptr<juce::Component> removed(std::move(found->component));
    entries_.erase(found);
    removeChildComponent(removed.get());
    // Deleted after the caller (often the entry itself) has returned.
    scheduler_.post([removed] {});
    return true;
}

bool OverlayHost::contains(EntryId id) const
{
    return entry(id) != nullptr;
}

juce::Component* OverlayHost::entry(EntryId id) const
{
    for (const auto& e : entries_)
        if (e.id == id)
            return e.component.get();
    return nullptr;
}

void OverlayHost::resized()
{
    for (auto& e : entries_)
        e.component->setBounds(0, 0, getWidth(), e.component->getHeight());
}

OverlayHost* findOverlay(juce::Component* context)
{
    // A provider that returns no overlay is passed over and the search continues upwards.
    for (auto* component = context; component != nullptr; component = component->getParentComponent())
        if (auto* provider = dynamic_cast<OverlayProvider*>(component))
            if (auto* overlay = provider->overlayHost())
                return overlay;
    return nullptr;
}

}  // namespace kelvanto
