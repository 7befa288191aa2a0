#pragma once
// The frame of the account pages: a page titled as given on the light grey page colour, with a
// leading "Cancel" that closes it (or the back control), and the page's column in a viewport
// that scrolls when the window is too short for it. A page can take its close control away while
// a request runs; Escape is refused then too.

#include "widgets/navigation/navigator.h"
#include "widgets/page_scaffold.h"

#include <functional>
#include <memory>
#include <vector>

namespace kelvanto {

// One piece of a form's column: the component (a child of the column), its height at the
// column's width, the gap above it, and its width (0: as wide as the column).
struct ColumnItem {
    const juce::Component* component;
    int height;
    int gapAbove;
    int width = 0;
};

// A column whose height follows its width.
class AccountColumn : public juce::Component {
public:
    static constexpr int sideMargin = 16;

    virtual int heightForWidth(int width) const = 0;
    // Called when the column's height changed (a banner or a message appeared).
    void heightChanged();

protected:
    // The height of `items` stacked top to bottom, with a bottom gap of 32.
    static int stackedHeight(const std::vector<ColumnItem>& items);
    // Places `items`, children of this column, top to bottom between the side margins, left-aligned.
    void stack(const std::vector<ColumnItem>& items);
};

class AccountFormPage : public PageScaffold {
public:
    enum class Leading { cancel, back };

    AccountFormPage(std::unique_ptr<AccountColumn> column, juce::String tag, juce::String title, Leading leading);
    ~AccountFormPage() override;

    AccountColumn& column() const { return *column_; }
    // Shows or hides the close control; while hidden the page cannot be closed by the player.
    void setCloseAllowed(bool allowed);
    bool closeAllowed() const { return closeAllowed_; }

    // The account page that holds `component`, or null.
    static AccountFormPage* of(juce::Component& component);

    void parentHierarchyChanged() override;

private:
    AccountColumn* column_;
    bool closeAllowed_ = true;
};

// Closes every page above the first one of the navigator that shows `context`.
void closeAccountPages(juce::Component& context);
// Closes the page that holds `context`.
void closePageOf(juce::Component& context);
// The outermost navigator around `context` (sheets, dialogs and full-screen pictures cover the
// whole window), or null.
Navigator* windowNavigator(juce::Component& context);

}  // namespace kelvanto
