#pragma once
// The forgotten-password flow's steps and the indicator above them: three hollow circles (left,
// centre, right) joined by lines, a filled marker over the current step's circle that slides to a
// new step's circle in 300 ms, and the step's caption below.

#include "runtime/AnimationController.h"
#include "utils/styles/text_style.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvanto {

enum class ForgotPasswordStep { enterEmail, resetPassword, verifyEmail };

class ForgotPasswordStepWidget : public juce::Component {
public:
    static constexpr int inset = 16;
    static constexpr float circle = 8.0f;
    static constexpr int captionGap = 2;
    static constexpr runtime::Milliseconds slide{300};
    static inline const juce::Colour grey{0xFFADADAD};

    // The marker's left edge from the row's left end, for a widget `fullWidth` wide (insets included).
    static float markerLeft(ForgotPasswordStep step, float fullWidth);
    static juce::String caption(ForgotPasswordStep step);
    static juce::Justification captionAlignment(ForgotPasswordStep step);

    explicit ForgotPasswordStepWidget(ForgotPasswordStep step);
    ForgotPasswordStepWidget(ForgotPasswordStep step, runtime::Scheduler& scheduler);
    ~ForgotPasswordStepWidget() override;

    void setStep(ForgotPasswordStep step);
    ForgotPasswordStep step() const { return step_; }
    // Where the marker is drawn now (it may be on its way).
    float shownMarkerLeft() const;
    int preferredHeight() const;

    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    // Starts the marker's slide to the current step's circle at the current width.
    void moveMarker();

    ForgotPasswordStep step_;
    runtime::AnimationController controller_;
    runtime::Subscription listening_;
    float from_ = 0.0f, to_ = 0.0f;
    int laidOutWidth_ = 0;
    StyledText caption_;
};

}  // namespace kelvanto
