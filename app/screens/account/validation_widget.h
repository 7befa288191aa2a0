#pragma once
// ValidationWidget: the banner above an account form. It shows the message of a form state in the
// colours of its kind (error red, success green) with the kind's icon and a close button; for
// "email not verified" the word "here" is a link. Showing and hiding grow and shrink its height
// while it fades, 300 ms ease-out; a change that arrives while it runs is taken up once it settles.

#include "models/form_validation_state.h"
#include "runtime/AnimationController.h"
#include "widgets/image_button.h"
#include "widgets/paragraph_view.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace kelvanto {

enum class ValidationState { error, success };

class ValidationWidget : public juce::Component {
public:
    static constexpr runtime::Milliseconds duration{300};
    static constexpr int closeSize = 44;
    static constexpr int iconSize = 24;
    static constexpr int horizontalPadding = 12;
    static constexpr int verticalPadding = 10;
    static constexpr float cornerRadius = 10.0f;

    static juce::Colour foreground(ValidationState type);
    static juce::Colour background(ValidationState type);
    // The banner's text runs for a state; "here" is a link in the not-verified message.
    static std::vector<ParagraphView::Run> runsFor(std::optional<FormValidationState> state, ValidationState type,
                                                   std::function<void()> onLinkTap);

    ValidationWidget(ValidationState type, std::function<void()> onClose, std::function<void()> onLinkTap = {});
    ValidationWidget(ValidationState type, std::function<void()> onClose, std::function<void()> onLinkTap,
                     runtime::Scheduler& scheduler);
    ~ValidationWidget() override;

    // The owner's state to show (none hides the banner).
    void setState(std::optional<FormValidationState> state);
    std::optional<FormValidationState> state() const { return state_; }

    // The height the banner takes now at `width` (0 when hidden; grows while showing).
    int heightForWidth(int width) const;
    // 0 hidden, 1 fully shown.
    double shownFraction() const;
    bool isAnimating() const { return controller_.isAnimating(); }
    juce::String shownText() const { return text_.fullText(); }
    ParagraphView& textView() { return text_; }
    ImageButton& closeButton() { return close_; }

    // Called at every step of the animation, so that the owner lays its column out again.
    std::function<void()> onHeightChanged;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void update();
    int contentHeight(int width) const;

    ValidationState type_;
    std::function<void()> onLinkTap_;
    std::optional<FormValidationState> state_;
    runtime::AnimationController controller_;
    runtime::Subscription valueListening_;
    runtime::Subscription statusListening_;
    AssetImageView icon_;
    ImageButton close_;
    ParagraphView text_;
};

}  // namespace kelvanto
