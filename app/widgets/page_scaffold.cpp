#include "widgets/page_scaffold.h"

#include "widgets/navigation/navigator.h"

namespace kelvanto {

// The bar above the content; what the sheet host pushes back.
class PageScaffold::Body : public juce::Component {
public:
    Body(TopBar* bar, juce::Component& content, juce::Colour background)
        : bar_(bar),
          content_(content),
          background_(background)
    {
        setOpaque(background.isOpaque());
        if (bar_ != nullptr)
            addAndMakeVisible(*bar_);
        addAndMakeVisible(content_);
    }
    void paint(juce::Graphics& g) override { g.fillAll(background_); }
    void resized() override
    {
        auto area = getLocalBounds();
        if (bar_ != nullptr)
            bar_->setBounds(area.removeFromTop(TopBar::totalHeight()));
        content_.setBounds(area);
    }

private:
    TopBar* bar_;
    juce::Component& content_;
    juce::Colour background_;
};

PageScaffold::PageScaffold(std::unique_ptr<juce::Component> child, juce::String barTag)
    : PageScaffold(std::move(child), std::move(barTag), Options{})
{
}

PageScaffold::PageScaffold(std::unique_ptr<juce::Component> child, juce::String barTag, Options options)
    : child_(std::move(child)),
      barTag_(std::move(barTag)),
      options_(std::move(options))
{
    if (options_.showNavigationBar) {
        bar_ = std::make_unique<TopBar>(options_.text, options_.color);
        bar_->setComponentID(barTag_);
        // The style's label wins over the title.
        bar_->setTrailing(topBarItem(options_.trailingStyle, options_.trailingTitle, options_.trailingCallback));
    }
    body_ = std::make_unique<Body>(bar_.get(), *child_, options_.color);
    // A shade darker than the page, so that the pushed-back page's rounded edge shows.
    sheetHost_.setBackdrop(options_.color.darker(0.15f));
    sheetHost_.setContent(body_.get());
    addAndMakeVisible(sheetHost_);
    updateLeading();
}

PageScaffold::~PageScaffold()
{
    sheetHost_.setContent(nullptr);
}

void PageScaffold::paint(juce::Graphics& g)
{
    g.fillAll(options_.color);
}

void PageScaffold::resized()
{
    // The desktop has no safe-area insets: the content reaches every edge.
    sheetHost_.setBounds(getLocalBounds());
}

void PageScaffold::parentHierarchyChanged()
{
    // Whether the page can go back depends on the navigator it has just been placed in.
    updateLeading();
}

void PageScaffold::updateLeading()
{
    if (!bar_)
        return;
    if (options_.leadingStyle) {
        if (bar_->leading() == nullptr) {
            auto action = options_.leadingCallback ? options_.leadingCallback : std::function<void()>([this] { goBack(); });
            bar_->setLeading(topBarItem(options_.leadingStyle, std::nullopt, std::move(action)));
        }
        return;
    }
    const bool showBack = options_.automaticallyImplyLeading && canGoBack();
    if (showBack == showsBackControl_)
        return;
    showsBackControl_ = showBack;
    bar_->setLeading(showBack ? std::make_unique<BackControl>([this] { goBack(); }) : nullptr);
}

bool PageScaffold::canGoBack()
{
    auto* navigator = Navigator::nearest(*this);
    if (navigator == nullptr)
        return false;
    // The page can go back when its route has another one below it.
    for (size_t index = 1; index < navigator->routeCount(); ++index) {
        auto& page = navigator->routeAt(index)->page();
        if (&page == this || page.isParentOf(this))
            return true;
    }
    return false;
}

void PageScaffold::goBack()
{
    if (!canGoBack())
        return;
    // Closes this page's own route; a route that is already closing goes nowhere further.
    if (auto* navigator = Navigator::nearest(*this))
        if (auto* route = navigator->routeHolding(*this))
            navigator->maybePopRoute(*route);
}

}  // namespace kelvanto
