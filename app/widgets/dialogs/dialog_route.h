#pragma once
// DialogRoute: shows a dialog centred over its navigator, above a barrier of black at 54 %. A tap
// on the barrier closes the dialog unless the caller turned that off; busy and notice dialogs
// refuse every close (barrier, Escape) but their caller's; a dialog with a dismiss action runs it
// on such a close instead of closing.

#include "widgets/dialogs/dialog_content.h"
#include "widgets/navigation/route.h"
#include "utils/styles/theme.h"

namespace kelvanto {

class DialogRoute : public Route {
public:
    static constexpr runtime::Milliseconds duration{150};
    static inline const juce::Colour barrier{Theme::modalBarrier};

    DialogRoute(std::unique_ptr<DialogContent> content, bool barrierDismissible);

    DialogContent& content() const;

    runtime::Milliseconds transitionDuration() const override { return duration; }
    void layoutPage(juce::Component& page, juce::Rectangle<int> area, double t) override;
    juce::Colour barrierColour() const override { return barrier; }
    bool barrierDismissible() const override { return barrierDismissible_; }
    bool isOpaque() const override { return false; }

private:
    bool barrierDismissible_;
};

// Shows `content` as a dialog on the root navigator of `context` (the outermost navigator around
// it, or `context` itself when that is one); the wait ends when the dialog has been closed.
runtime::Task<void> showKelvantoDialog(juce::Component& context, std::unique_ptr<DialogContent> content,
                                       bool barrierDismissible = true);

}  // namespace kelvanto
