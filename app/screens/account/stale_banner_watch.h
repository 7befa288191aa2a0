#pragma once
// Takes a form's banner away as soon as what it says has stopped being true: after an edit of a
// watched field, when the banner shows a state that the field's rule calls stale ("Password does
// not match." once the two passwords match; a profile error once its field changes). A text
// editor reports its edits a moment later (a posted message), so whether a field was edited since
// the banner came is told by its text then, not by the report.

#include "models/form_validation_state.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

namespace kelvanto {

class StaleBannerWatch : private juce::TextEditor::Listener {
public:
    // `shown` reads the banner's state; `drop` hides the banner.
    StaleBannerWatch(std::function<std::optional<FormValidationState>()> shown, std::function<void()> drop);
    ~StaleBannerWatch() override;
    StaleBannerWatch(const StaleBannerWatch&) = delete;
    StaleBannerWatch& operator=(const StaleBannerWatch&) = delete;

    // After each edit of `editor`, the banner goes when `stale` holds for the state it shows and
    // whether the field's text differs from what it was when the banner last changed.
    void watch(juce::TextEditor& editor, std::function<bool(FormValidationState, bool edited)> stale);
    // The owner calls this whenever it sets the banner's state.
    void bannerChanged();

private:
    void textEditorTextChanged(juce::TextEditor& editor) override;

    struct Rule {
        juce::Component::SafePointer<juce::TextEditor> editor;
        std::function<bool(FormValidationState, bool)> stale;
        juce::String textWhenShown;
    };
    std::function<std::optional<FormValidationState>()> shown_;
    std::function<void()> drop_;
    std::vector<Rule> rules_;
};

}  // namespace kelvanto
