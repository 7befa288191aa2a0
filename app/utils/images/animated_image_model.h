#pragma once
// The animated reward pictures (tension rods and drum keys) decoded into frame lists once for the
// whole app. The lists only grow: each ends with its entries exactly once, in table order, even
// when loads overlap (every rebuild of the root starts one).

#include "runtime/Observable.h"
#include "runtime/Task.h"

#include <juce_graphics/juce_graphics.h>

#include <set>
#include <vector>

namespace kelvanto {

class AssetBundle;

class AnimatedImageModel : public runtime::Observable, public runtime::TaskOwner {
public:
    using FrameList = std::vector<juce::Image>;

    static constexpr int highwayTensionRodCount = 4;
    static constexpr int courseTensionRodCount = 8;
    static constexpr const char* drumKeyNames[] = {"bronze", "silver", "gold"};

    // Frames come from the app's asset bundle unless another one is given.
    AnimatedImageModel();
    explicit AnimatedImageModel(AssetBundle& bundle);

    const std::vector<FrameList>& highwayTensionRods() const { return highwayTensionRods_; }
    const std::vector<FrameList>& courseTensionRods() const { return courseTensionRods_; }
    const std::vector<FrameList>& drumKeys() const { return drumKeys_; }

    // Loads the entries still missing, one after another. On the desktop the folder is always
    // "2.0x/". Does not notify: readers take the lists as they are when they build.
    runtime::Task<void> loadAnimatedModels(juce::String folder);

    // Every frame of one animated asset. Fails with ErrorKind::file when the asset is missing; a
    // still picture gives one frame.
    runtime::Task<FrameList> loadCodec(juce::String assetPath);

private:
    enum class ListKind { highwayTensionRods, courseTensionRods, drumKeys };
    runtime::Task<void> loadMissing(ListKind kind, std::vector<juce::String> paths);
    std::vector<FrameList>& list(ListKind kind);

    AssetBundle& bundle_;
    std::vector<FrameList> highwayTensionRods_;
    std::vector<FrameList> courseTensionRods_;
    std::vector<FrameList> drumKeys_;
    std::set<std::pair<ListKind, size_t>> loading_;  // entries a run is loading now
};

}  // namespace kelvanto
