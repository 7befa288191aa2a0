#pragma once
// PageScaffold: the frame of every page: an optional navigation bar (title, leading and trailing
// items) over the page content, on the page's background colour. The page is also a sheet host,
// so a form sheet opened from it pushes it back.

#include "utils/styles/theme.h"
#include "widgets/navigation/sheet_host.h"
#include "widgets/top_bar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace kelvanto {

class PageScaffold : public juce::Component {
public:
    // Named as the pages write them; fields in this order so designated initialisers read alike.
    struct Options {
        // With no leading item, show the back control when the page can go back.
        bool automaticallyImplyLeading = true;
        // Background of the page and of the bar.
        juce::Colour color = Theme::pageBackground;
        // What the leading item does; without it, it closes the page when its navigator can.
        std::function<void()> leadingCallback;
        std::optional<TopBarStyle> leadingStyle;
        bool showNavigationBar = true;
        // The title in the middle of the bar; none shows no title.
        std::optional<juce::String> text;
        std::function<void()> trailingCallback;
        std::optional<TopBarStyle> trailingStyle;
        // The trailing item's label when it has no style.
        std::optional<juce::String> trailingTitle;
    };

    PageScaffold(std::unique_ptr<juce::Component> child, juce::String barTag, Options options);
    PageScaffold(std::unique_ptr<juce::Component> child, juce::String barTag);
    ~PageScaffold() override;

    juce::Component& child() const { return *child_; }
    const juce::String& barTag() const { return barTag_; }
    const Options& options() const { return options_; }
    // Null without the navigation bar.
    TopBar* topBar() const { return bar_.get(); }
    SheetHost& sheetHost() { return sheetHost_; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

private:
    class Body;

    void updateLeading();
    // Closes this page when its navigator has a page below it; nothing otherwise.
    void goBack();
    bool canGoBack();

    std::unique_ptr<juce::Component> child_;
    juce::String barTag_;
    Options options_;
    std::unique_ptr<TopBar> bar_;
    std::unique_ptr<juce::Component> body_;
    SheetHost sheetHost_;
    bool showsBackControl_ = false;
};

}  // namespace kelvanto
