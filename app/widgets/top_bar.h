#pragma once
// The page's navigation bar in the Apple look: a leading item (ours, or the back control when the
// page can go back), the title in the middle (cut with an ellipsis), and a trailing item. Items are
// plain text buttons at least 44 x 44 whose content fades to 40 % while pressed.

#include "utils/styles/text_style.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace kelvanto {

// The kinds of bar items, each with a fixed label.
enum class TopBarStyle { close, cancel };

juce::String topBarLabel(TopBarStyle style);

// A text button of the bar. An item without an action is shown but does nothing.
class TopBarItem : public juce::Component {
public:
    static constexpr float minimumSize = 44.0f;
    static constexpr float pressedContentAlpha = 0.4f;

    TopBarItem(juce::String label, std::function<void()> action);

    // The bar's item style: the second subtitle style one weight step lighter.
    static TextStyle labelStyle();

    const juce::String& label() const { return label_; }
    bool hasAction() const { return action_ != nullptr; }
    bool isShowingPressed() const { return pressed_; }
    virtual int preferredWidth() const;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    // A page whose controls are all reached with Tab makes its bar items stops too: they show the
    // focus ring and take Space or Return as a tap.
    void setKeyboardFocusable(bool focusable);
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType) override { repaintWithFocusRing(); }
    void focusLost(FocusChangeType) override { repaintWithFocusRing(); }
    void paintOverChildren(juce::Graphics& g) override;

protected:
    void setPressed(bool pressed);
    // The focus ring stands a little outside the label: the bar repaints that margin too.
    void repaintWithFocusRing();
    void runAction() const;

private:
    juce::String label_;
    std::function<void()> action_;
    bool pressed_ = false;
};

// One bar item: the style's label ("Close", "Cancel") when a style is given, else `title`; no item
// at all with neither.
std::unique_ptr<TopBarItem> topBarItem(std::optional<TopBarStyle> style, const std::optional<juce::String>& title,
                                       std::function<void()> action);

// The back control: a chevron and "Back".
class BackControl : public TopBarItem {
public:
    explicit BackControl(std::function<void()> action);
    int preferredWidth() const override;
    void paint(juce::Graphics& g) override;
};

class TopBar : public juce::Component {
public:
    static constexpr int barHeight = 44;
    // Above the items on the desktop path (the macOS look); 0 on phones.
    static constexpr int topInset = 8;
    static constexpr int sideInset = 16;
    static constexpr int itemGap = 8;  // between an item and the title

    TopBar(std::optional<juce::String> title, juce::Colour background);

    void setLeading(std::unique_ptr<TopBarItem> item);
    void setTrailing(std::unique_ptr<TopBarItem> item);
    TopBarItem* leading() const { return leading_.get(); }
    TopBarItem* trailing() const { return trailing_.get(); }
    const std::optional<juce::String>& title() const { return title_; }
    // A page whose title follows its state (a count, a renamed device) sets it again.
    void setTitle(std::optional<juce::String> title)
    {
        title_ = std::move(title);
        repaint();
    }
    // Where the title is drawn (empty without a title).
    juce::Rectangle<float> titleArea() const;

    static TextStyle titleStyle();
    static int totalHeight() { return barHeight + topInset; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void placeItem(std::unique_ptr<TopBarItem>& slot, std::unique_ptr<TopBarItem> item);

    std::optional<juce::String> title_;
    juce::Colour background_;
    std::unique_ptr<TopBarItem> leading_;
    std::unique_ptr<TopBarItem> trailing_;
};

}  // namespace kelvanto
