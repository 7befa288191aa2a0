#pragma once
// The shared frame and layout of the app's dialogs. A dialog is a column of views sized to its
// content (at most the screen minus its insets, and at most its own maximum width), on one of two
// frames: the standard one (page background, radius 12, 16 from each screen edge) or the busy and
// notice one (black at alpha 168, radius 12, no distance to the screen edges), whose dialogs refuse
// every close but their caller's. Dialogs are shown with showKelvantoDialog (dialog_route.h).

#include "utils/styles/text_style.h"
#include "widgets/kelvanto_button.h"
#include "widgets/paragraph_view.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

namespace kelvanto {

class Route;

enum class DialogFrameStyle { standard, busy };

class DialogContent : public juce::Component {
public:
    static constexpr float cornerRadius = 12.0f;
    static inline const juce::Colour busyBackground = juce::Colours::black.withAlpha(static_cast<juce::uint8>(168));
    // The dialog's smallest width (with its margins), as the toolkit's dialogs have.
    static constexpr int minimumWidth = 280;
    static constexpr int buttonBoxMinimumWidth = 216;
    static constexpr int buttonSpacing = 16;

    explicit DialogContent(DialogFrameStyle frameStyle);
    ~DialogContent() override;

    DialogFrameStyle frameStyle() const { return frameStyle_; }
    juce::Colour background() const;
    // Busy and notice dialogs take no close by back navigation or by a tap outside.
    bool refusesDismissal() const { return frameStyle_ == DialogFrameStyle::busy; }
    // What a close by back navigation (Escape, a tap outside) does instead of closing, for a
    // dialog that must not simply vanish; empty when such a close just closes the dialog.
    const std::function<void()>& dismissAction() const { return dismissAction_; }
    // Distance between the dialog and the screen edges.
    virtual juce::BorderSize<int> screenInsets() const;

    // The dialog's size within `available` (the screen without the insets): the column's natural
    // width within the limits, and its height at that width (possibly taller than available).
    virtual juce::Rectangle<int> preferredSize(juce::Rectangle<int> available) const;

    // Closes the dialog: takes its own route off its navigator, if it is still there. Closing a
    // dialog that is already closed does nothing (it never closes the route below it).
    void close();
    // The two orders of a button's work: run the callback while the dialog is shown and close
    // afterwards, or close first and run the callback with the dialog already gone. A missing
    // callback is skipped.
    void runThenClose(const std::function<void()>& callback);
    void closeThenRun(std::function<void()> callback);

    void resized() override;

protected:
    // A view in the column with the space above it. Centred views take their natural width (text
    // wraps at the column's width); stretched ones the column's width.
    struct Item {
        juce::Component* view = nullptr;
        int spaceBefore = 0;
        std::function<int()> naturalWidth;
        std::function<int(int width)> heightForWidth;
        bool stretch = false;
    };

    void addItem(Item item);
    // A text paragraph, a picture, and a button in its box (at least 216 wide, or the column's width
    // when stretched); each is added to the column and owned by this dialog.
    ParagraphView& addParagraph(const juce::String& text, const TextStyle& style, int spaceBefore,
                                std::optional<ParagraphView::Link> link = std::nullopt);
    juce::Component& addPicture(const juce::String& key, int spaceBefore);
    KelvantoButton& addButton(KelvantoButton::Options options, int spaceBefore, bool stretch = false);

    void setMargins(juce::BorderSize<int> margins) { margins_ = margins; }
    void setMaximumWidth(std::optional<int> width) { maximumWidth_ = width; }
    void setFixedSize(std::optional<juce::Rectangle<int>> size) { fixedSize_ = size; }
    void setDismissAction(std::function<void()> action) { dismissAction_ = std::move(action); }

private:
    friend class DialogRoute;

    int columnWidth(int availableWidth) const;
    int columnHeight(int width) const;

    DialogFrameStyle frameStyle_;
    juce::BorderSize<int> margins_{16};
    std::optional<int> maximumWidth_;
    std::optional<juce::Rectangle<int>> fixedSize_;
    std::function<void()> dismissAction_;
    std::vector<Item> items_;
    std::vector<std::unique_ptr<juce::Component>> owned_;
    Route* route_ = nullptr;
};

}  // namespace kelvanto
