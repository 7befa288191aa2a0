#pragma once
// DrumKitLoadingWidget: the selected kit's picture while a preset change runs. Its opacity follows
// the load state (loaded 1, preLoading 0, loading 0.5, each change over 300 ms, linear); when a
// fade ends while a preset is waiting (preLoading), the pick is applied through donePreloading.
// While the host loads, a progress ring sits over the picture. At a scale of 1 or more the kit's
// name is written below the picture.

#include "state/user_model.h"
#include "runtime/AnimationController.h"
#include "widgets/drum_kit/drum_kit_progress_indicator.h"
#include "widgets/drum_kit/drum_kit_widget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kelvanto {

class DrumKitLoadingWidget : public juce::Component, public runtime::TaskOwner {
public:
    static constexpr runtime::Milliseconds fadeDuration{300};
    static constexpr int gapAbove = 64;
    static constexpr int gapBelow = 24;
    static constexpr int progressSize = 50;

    struct Holders {
        DrumKitModel& drumKits;
        NotesModel& notes;
        HoverModel& hover;
        UserModel& user;
    };

    DrumKitLoadingWidget(Holders holders, double scale);
    ~DrumKitLoadingWidget() override;

    static double opacityFor(DrumKitSelection selection);

    // Its height at the given width: the picture, and with a scale of 1 or more the gaps and title.
    int preferredHeight() const;
    double opacity() const { return opacity_.value(); }
    DrumKitWidget& picture() { return *picture_; }
    bool showsProgress() const { return progress_.isVisible(); }
    const DrumKitProgressIndicator& progressIndicator() const { return progress_; }
    juce::String title() const;
    // Whether the kit's name is written below the picture (at a scale of 1 or more); a view that
    // writes the name elsewhere turns it off. The height stays the same either way.
    void setTitleShown(bool shown);
    bool titleShown() const { return showsTitle() && titleShown_; }

    void resized() override;

private:
    class Content;

    void modelChanged();
    void fadeEnded();
    bool showsTitle() const { return scale_ >= 1.0; }
    juce::Rectangle<int> pictureBounds() const;

    Holders holders_;
    double scale_;
    bool titleShown_ = true;
    std::unique_ptr<DrumKitWidget> picture_;
    std::unique_ptr<Content> content_;
    DrumKitProgressIndicator progress_;
    runtime::AnimationController opacity_;
    DrumKitSelection shownSelection_;
    runtime::Subscription modelListener_;
    runtime::Subscription opacityListener_;
    runtime::Subscription opacityStatusListener_;
};

}  // namespace kelvanto
