#pragma once
// A short message that slides down over the top of the current pane, with a connection-issue icon
// and a close button, and leaves by itself 10 seconds after it appeared.

#include "runtime/AnimationController.h"
#include "runtime/Scheduler.h"
#include "utils/painters/shadow_painter.h"
#include "utils/styles/text_style.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kelvanto {

// The banner's icon: a connection issue (the usual case: an action that needs the network), or an
// alert for a failure that has nothing to do with the network (a file that is no picture).
enum class ToastIcon { connectionIssue, alert };

class KelvantoToastWidget : public juce::Component {
public:
    static constexpr runtime::Milliseconds lifetime{10'000};
    static constexpr runtime::Milliseconds transition{300};
    static constexpr float inset = 16.0f;
    static constexpr float iconWidth = 38.0f, iconHeight = 27.0f;
    static constexpr float closeSize = 24.0f;
    static constexpr float closeHitSize = 44.0f;
    static constexpr float spaceBelowRow = 8.0f;
    static constexpr float cornerRadius = 10.0f;
    static constexpr float shadowRoom = 30.0f;  // below the banner, for its shadow

    static constexpr const char* iconKey = "assets/images/general/connection-issue.png";
    static constexpr const char* alertIconKey = "assets/images/general/icon-alert.png";
    static constexpr const char* closeKey = "assets/images/general/close-button-red.png";

    // `onDismiss` removes the banner's overlay entry. Slides in at once; leaves after `lifetime`.
    KelvantoToastWidget(juce::String message, std::function<void()> onDismiss, runtime::Scheduler& scheduler,
                        ToastIcon icon = ToastIcon::connectionIssue);
    ToastIcon icon() const { return iconKind_; }

    // Plays the banner out, then calls onDismiss; nothing when it left its overlay already or is leaving.
    void dismiss();
    bool isLeaving() const { return leaving_; }
    const juce::String& message() const { return message_.text(); }

    // The banner's height at `width` (the component adds room for the shadow below it).
    float bannerHeight(float width);
    // Lays the banner out for `width` and sets the component's height.
    void layoutForWidth(int width);
    juce::Rectangle<float> closeButtonBounds() const;
    // How far the slide-in has come, 0 to 1 after the ease-out curve.
    double shownFraction() const;

    void resized() override;
    void paint(juce::Graphics& g) override;
    bool hitTest(int x, int y) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void parentHierarchyChanged() override;

private:
    void applyAnimation();
    void loadImages();

    StyledText message_;
    ToastIcon iconKind_;
    std::function<void()> onDismiss_;
    runtime::AnimationController controller_;
    runtime::Subscription valueListener_;
    runtime::Subscription statusListener_;
    bool leaving_ = false;
    float bannerHeight_ = 0.0f;
    ShadowPainter shadow_;
    juce::Image icon_, close_;
    float imageScale_ = 0.0f;
};

struct KelvantoToast {
    // Shows `message` on the overlay nearest above `context`; nothing when there is none.
    static void showToast(juce::Component* context, const juce::String& message);
    static void showToast(juce::Component* context, const juce::String& message, ToastIcon icon);
    static void showToast(juce::Component* context, const juce::String& message, runtime::Scheduler& scheduler,
                          ToastIcon icon = ToastIcon::connectionIssue);
};

}  // namespace kelvanto
