/*
 * Listens to the registered text editors and, at each change report, asks that editor's rules
 * whether the state now in the banner is stale. The texts those rules compare against are taken at
 * registration and renewed by bannerChanged().
 */
#include "screens/account/stale_banner_watch.h"

namespace kelvanto {

StaleBannerWatch::StaleBannerWatch(std::function<std::optional<FormValidationState>()> shown, std::function<void()> drop)
    : shown_(std::move(shown)),
      drop_(std::move(drop))
{
}

StaleBannerWatch::~StaleBannerWatch()
{
    // An editor may have been destroyed first; its SafePointer is null then and there is no
    // listener to remove.
    for (const auto& rule : rules_)
        if (rule.editor != nullptr)
            rule.editor->removeListener(this);
}

void StaleBannerWatch::watch(juce::TextEditor& editor, std::function<bool(FormValidationState, bool)> stale)
{
    editor.addListener(this);
    rules_.push_back({&editor, std::move(stale), editor.getText()});
}

void StaleBannerWatch::bannerChanged()
{
    for (auto& rule : rules_)
        if (rule.editor != nullptr)
            rule.textWhenShown = rule.editor->getText();
}

void StaleBannerWatch::textEditorTextChanged(juce::TextEditor& editor)
{
    const auto state = shown_();
    if (!state)
        return;
    for (const auto& rule : rules_)
        if (rule.editor.getComponent() == &editor && rule.stale(*state, editor.getText() != rule.textWhenShown)) {
            drop_();
            return;
        }
}

}  // namespace kelvanto
