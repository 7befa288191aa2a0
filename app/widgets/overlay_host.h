#pragma once
// A layer of entries above a navigator's pages (toasts): entries stack in insertion order across
// the full width from the top, each at its own height, and each is removed once. Only the entries
// take the mouse; the pages below stay usable. A navigator owns one and offers it through
// OverlayProvider, so that a screen finds the overlay nearest above it.

#include "runtime/Scheduler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kelvanto {

class OverlayHost : public juce::Component {
public:
    using EntryId = uint64_t;

    OverlayHost();
    explicit OverlayHost(runtime::Scheduler& scheduler);

    // Puts the entry on top of the others; its height is its own, its width the overlay's.
    EntryId insert(std::unique_ptr<juce::Component> entry);
    // Takes the entry off the overlay now and deletes it once the current call has returned (it
    // may be the entry's own call). False when it was removed before.
    bool remove(EntryId id);
    bool contains(EntryId id) const;
    int entryCount() const { return static_cast<int>(entries_.size()); }
    juce::Component* entry(EntryId id) const;

    void resized() override;

private:
    struct Entry {
        EntryId id;
        std::unique_ptr<juce::Component> component;
    };

    runtime::Scheduler& scheduler_;
    std::vector<Entry> entries_;
    EntryId nextId_ = 1;
};

// Implemented by the components that hold an overlay (the navigators).
class OverlayProvider {
public:
    virtual ~OverlayProvider() = default;
    virtual OverlayHost* overlayHost() = 0;
};

// The overlay of the nearest provider among `context` and its parents; null when there is none.
OverlayHost* findOverlay(juce::Component* context);

}  // namespace kelvanto
