/*
 * Builds the closing page of a flow from a check mark, a paragraph and one button per action. The
 * column owns these pieces and computes their layout; the page wraps the column, blocks closing
 * from the start and reads the pieces back for its accessors. A press looks up the surrounding
 * page and passes it to the action.
 */
#include "screens/account/account_complete_page.h"

#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

namespace kelvanto {
namespace {

constexpr int textGap = 24, buttonsGap = 32, buttonGap = 16;

class CompleteColumn : public AccountColumn {
public:
    CompleteColumn(juce::String text, std::vector<AccountCompletePage::Action> actions)
        : text_(std::move(text), text_themes::textTheme.bodyText1.withColour(Theme::titleGrey), juce::Justification::centredTop)
    {
        addAndMakeVisible(checkmark_);
        addAndMakeVisible(text_);
        for (auto& action : actions) {
            auto onTap = std::move(action.onTap);
            auto button = std::make_unique<KelvantoButton>(
                KelvantoButton::Options{action.title, action.style, KelvantoButtonSize::regular, false, nullptr});
            auto options = button->options();
            // The page is looked up at press time because the column is built before the page that
            // will hold it. An action without a callback makes a button that does nothing.
            options.onPressed = [this, onTap] {
                if (auto* page = AccountFormPage::of(*this); page != nullptr && onTap)
                    onTap(*page);
            };
            button->setOptions(options);
            addAndMakeVisible(*button);
            buttons_.push_back(std::move(button));
        }
    }

    // Both the height and the placement come from this one list, so they cannot drift apart. The
    // paragraph is measured without the side margins, at 368 for a width of 400. The first button
    // sits 32 below the text, later ones 16 below the previous button.
    std::vector<ColumnItem> items(int width) const
    {
        const int buttonHeight = static_cast<int>(KelvantoButton::heightFor(KelvantoButtonSize::regular));
        std::vector<ColumnItem> result{{&checkmark_, CheckmarkAnimationWidget::side, 32},
                                       {&text_, text_.heightForWidth(width - 2 * sideMargin), textGap}};
        for (size_t i = 0; i < buttons_.size(); ++i)
            result.push_back({buttons_[i].get(), buttonHeight, i == 0 ? buttonsGap : buttonGap});
        return result;
    }

    int heightForWidth(int width) const override { return stackedHeight(items(width)); }
    void resized() override { stack(items(getWidth())); }

    CheckmarkAnimationWidget checkmark_;
    ParagraphView text_;
    std::vector<std::unique_ptr<KelvantoButton>> buttons_;
};

}  // namespace

AccountCompletePage::AccountCompletePage(juce::String tag, juce::String title, juce::String text, std::vector<Action> actions)
    : AccountFormPage(std::make_unique<CompleteColumn>(std::move(text), std::move(actions)), std::move(tag), std::move(title),
                      Leading::back)
{
    setCloseAllowed(false);
}

CheckmarkAnimationWidget& AccountCompletePage::checkmark() const
{
    // The cast holds because the constructor always hands a CompleteColumn to the base; the other
    // accessors rely on the same fact.
    return static_cast<CompleteColumn&>(column()).checkmark_;
}

juce::String AccountCompletePage::text() const
{
    return static_cast<CompleteColumn&>(column()).text_.fullText();
}

size_t AccountCompletePage::buttonCount() const
{
    return static_cast<CompleteColumn&>(column()).buttons_.size();
}

KelvantoButton& AccountCompletePage::button(size_t index) const
{
    // An index past the last button throws std::out_of_range.
    return *static_cast<CompleteColumn&>(column()).buttons_.at(index);
}

}  // namespace kelvanto
