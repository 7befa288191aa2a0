#pragma once
// DrumKitWidget: the interactive picture of the selected kit: its parts (DrumKitItemWidget) on a
// canvas of 455 x 299 units scaled by `scale`, in zIndex order, mirrored for a left-handed kit. A
// press on a part's visible pixels plays it (the app's note state and the host's sampler) or, on
// the electronic kit screens, starts that part's assignment and saves the assignments when the
// assignment screen has closed. With `visibleParts` only those parts are drawn, shifted so that
// the first sits in a fixed place; `animateParts` lights the parts up one after another in a loop.

#include "state/drum_kit_model.h"
#include "state/electronic_drum_kit_model.h"
#include "state/hover_model.h"
#include "state/notes_model.h"
#include "runtime/AnimationController.h"
#include "runtime/Task.h"
#include "widgets/drum_kit/drum_kit_item_widget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvanto {

class DrumKitWidget : public juce::Component, public runtime::TaskOwner {
public:
    static constexpr float canvasWidth = 455.0f;
    static constexpr float canvasHeight = 299.0f;
    static constexpr runtime::Milliseconds highlightDuration{300};
    static constexpr runtime::Milliseconds hiHatSlideDuration{300};
    // How far the picture moves up during the hi-hat pedal zone.
    static constexpr double hiHatSlideDistance = 250.0;

    struct Holders {
        DrumKitModel& drumKits;
        NotesModel& notes;
        HoverModel& hover;
    };

    struct Options {
        double scale = 1.0;
        // Present on the electronic kit screens: parts take their assignment colouring, and a
        // press starts an assignment.
        ElectronicDrumKitModel* electronicDrumKitModel = nullptr;
        // When not empty, only the parts with these pad ids are drawn.
        std::vector<DrumKitItem> visibleParts;
        bool animateParts = false;
        // The assignment screen a press opens (given "Drum Kit" by its maker).
        std::function<std::unique_ptr<juce::Component>()> makeAssignmentScreen;
    };

    DrumKitWidget(Holders holders, Options options);
    ~DrumKitWidget() override;

    // The size the picture takes: 455 x scale by 299 x scale.
    juce::Rectangle<int> preferredSize() const;

    // The part views in drawing order (ascending zIndex); a hidden part has none.
    const std::vector<DrumKitItem>& sortedParts() const { return sortedParts_; }
    DrumKitItemWidget* partView(size_t index) const;
    // The offset of the canvas in the picture, in points.
    juce::Point<double> canvasOffset() const { return canvasOffset_; }
    juce::Component& canvas() { return canvas_; }
    const std::vector<std::unique_ptr<runtime::AnimationController>>& highlightControllers() const { return highlights_; }
    const runtime::AnimationController* hiHatSlide() const { return hiHatSlide_.get(); }

    // Which part a press at this canvas point plays: the hit part with the highest zIndex, the
    // earlier one on a tie; none when no part's picture is opaque there.
    std::optional<size_t> partAt(juce::Point<float> canvasPoint) const;
    // The press on the canvas (also what a mouse press runs).
    runtime::Task<void> checkNoteHit(juce::Point<float> canvasPoint);

    void resized() override;

private:
    class Canvas;

    void rebuild();
    void rebuildParts();
    void rebuildHighlights();
    void updateHiHatSlide();
    void placeCanvas();
    runtime::Task<void> runHighlightLoop(uint64_t generation);
    runtime::Task<void> assignPart(DrumKitItem item);
    std::shared_ptr<const AssignmentDrumKit> assignmentFor(const DrumKitItem& item) const;
    bool showsSomeParts() const { return !options_.visibleParts.empty(); }
    bool isVisible(const DrumKitItem& item) const;

    Holders holders_;
    Options options_;
    runtime::Scheduler& scheduler_;
    std::unique_ptr<Canvas> canvasOwner_;
    juce::Component& canvas_;
    std::vector<DrumKitItem> sortedParts_;
    std::vector<juce::Image> hitImages_;
    std::vector<std::unique_ptr<DrumKitItemWidget>> partViews_;
    juce::Point<double> canvasOffset_;

    std::unique_ptr<runtime::AnimationController> hiHatSlide_;
    runtime::Subscription hiHatSlideListener_;
    std::optional<AssignmentStepType> lastStep_;

    std::vector<std::unique_ptr<runtime::AnimationController>> highlights_;
    uint64_t highlightGeneration_ = 0;
    std::optional<runtime::Completer<void>> highlightStep_;
    std::vector<runtime::Subscription> highlightStatusListeners_;

    runtime::Subscription drumKitListener_;
    runtime::Subscription electronicKitListener_;
};

}  // namespace kelvanto
