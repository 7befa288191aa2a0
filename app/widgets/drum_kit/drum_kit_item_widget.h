#pragma once
// DrumKitItemWidget: one part of the kit picture (a drum, a cymbal, a stand). It places the part's
// picture at the part's stored position in the picture's units, mirrors it for a left-handed kit,
// shades it while a sensor hovers over its pad, pops and darkens it when its note is played, and
// colours it by its electronic kit assignment. Its 1x picture's alpha is its hit area; the kit
// picture does the hit test. It takes no clicks itself.

#include "state/assignment_drum_kit.h"
#include "state/hover_model.h"
#include "state/notes_model.h"
#include "runtime/AnimationController.h"
#include "widgets/assignment/drum_kit_item_assignment_widget.h"
#include "widgets/drum_kit/drum_kit_item_rules.h"
#include "widgets/drum_kit/part_picture_cache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace kelvanto {

class DrumKitItemWidget : public juce::Component {
public:
    static constexpr runtime::Milliseconds popForwardDuration{25};
    static constexpr runtime::Milliseconds popReverseDuration{100};
    // The pop's largest growth, at velocity 128.
    static constexpr double popGrowth = 0.05;

    struct Fields {
        DrumKitItem item;
        int padNumber = 0;
        std::shared_ptr<const AssignmentDrumKit> assignment;
        double scale = 1.0;
        // The part's 1x picture (its hit area); invalid when the part cannot be hit.
        juce::Image hitImage;
        // True when the picture shows only some parts.
        bool showsSomeParts = false;
        // The part's highlight (0 to 1) while the picture runs its highlight loop; null otherwise.
        runtime::AnimationController* highlight = nullptr;
        bool leftHanded = false;
    };

    DrumKitItemWidget(Fields fields, NotesModel& notes, HoverModel& hover, runtime::Scheduler& scheduler,
                      PartPictureCache& pictures = PartPictureCache::shared());
    ~DrumKitItemWidget() override;

    // Takes new fields (a rebuild of the kit picture); the pop and the remembered pads stay.
    void update(Fields fields);
    const Fields& fields() const { return fields_; }

    // The asset this part draws now, and its resolution.
    const drum_kit_rules::PartPicture& picture() const { return picture_; }
    // Starts the pop for the note: up to 1 + 0.05 x velocity / 128, then back.
    void playAnimation(const Note& note);

    double popScale() const { return 1.0 + popGrowth * pop_.value(); }
    const runtime::AnimationController& popController() const { return pop_; }
    bool hitActive() const { return hitActive_; }
    double shade() const;
    drum_kit_rules::PartFilter filter() const;
    const drum_kit_rules::RememberedPads& rememberedPads() const { return rememberedPad_; }

    // True when the part's 1x picture is not fully transparent at this point of the part's own
    // coordinates (truncated to whole pixels; outside the picture is transparent).
    bool hitTestPicture(juce::Point<float> local) const;
    // The zone highlight over a part being assigned on the zoomed picture; null otherwise.
    DrumKitItemAssignmentWidget* assignmentHighlight() const { return assignmentHighlight_.get(); }
    // The point of the part's own coordinates under a point of the canvas, through the placing,
    // the mirroring and the pop.
    juce::Point<float> canvasToLocal(juce::Point<float> canvasPoint) const;
    // The part's own coordinates to the canvas's.
    juce::AffineTransform partTransform() const;

    void paint(juce::Graphics& g) override;

private:
    void notesChanged();
    void hoverChanged();
    void rememberHoveredPads();
    void refreshPicture();
    void placeOnCanvas();
    // Makes the filtered copy the next paint needs, so painting never filters.
    void prepareFilteredPicture();
    void shadeChanged();
    void updateAssignmentHighlight();

    Fields fields_;
    NotesModel& notes_;
    HoverModel& hover_;
    PartPictureCache& pictures_;
    runtime::Scheduler& scheduler_;
    runtime::AnimationController pop_;
    drum_kit_rules::PartPicture picture_;
    juce::Rectangle<float> logicalSize_;
    drum_kit_rules::RememberedPads rememberedPad_;
    bool hitActive_ = false;
    uint64_t seenNoteSequence_ = 0;
    runtime::Subscription notesListener_;
    runtime::Subscription hoverListener_;
    runtime::Subscription popListener_;
    runtime::Subscription popStatusListener_;
    runtime::Subscription highlightListener_;
    std::unique_ptr<DrumKitItemAssignmentWidget> assignmentHighlight_;
};

}  // namespace kelvanto
