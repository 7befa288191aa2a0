/*
 * Hosts a form column in a scrolling viewport and links its page to the navigator. When a piece
 * changes height, the column passes this up to the viewport, which measures it again and lays it
 * out. Permission to close is a flag on the page: it drives the visibility of the leading control
 * and is read by the guard installed on the page's route. The free functions find navigators and
 * routes by walking up from a component.
 */
#include "screens/account/account_form_page.h"

#include "widgets/draggable_scroll_behavior.h"
#include "widgets/navigation/navigator.h"

namespace kelvanto {
namespace {

class ColumnViewport : public juce::Viewport {
public:
    explicit ColumnViewport(std::unique_ptr<AccountColumn> column)
        : column_(std::move(column)),
          dragging_(*this)
    {
        // The false leaves ownership with column_, so the viewport does not delete the column as
        // well; the destructor detaches it before column_ is destroyed.
        setViewedComponent(column_.get(), false);
        setScrollBarsShown(true, false);
        // The column's controls are the stops of Tab; the viewport itself would be an unseen one.
        setWantsKeyboardFocus(false);
    }
    ~ColumnViewport() override { setViewedComponent(nullptr, false); }
    void resized() override
    {
        juce::Viewport::resized();
        layOutColumn();
    }
    void layOutColumn()
    {
        const int width = getWidth();
        // The column is at least as tall as the viewport: in a 600 high viewport, a column needing
        // 450 gets 600, while one needing 820 gets 820 and scrolls.
        column_->setSize(width, juce::jmax(getHeight(), column_->heightForWidth(width)));
    }
    AccountColumn& column() { return *column_; }

private:
    std::unique_ptr<AccountColumn> column_;
    DraggableScrollBehavior dragging_;
};

PageScaffold::Options optionsFor(juce::String title, AccountFormPage::Leading leading)
{
    PageScaffold::Options options;
    options.text = std::move(title);
    options.color = Theme::pageBackground;
    if (leading == AccountFormPage::Leading::cancel)
        options.leadingStyle = TopBarStyle::cancel;
    return options;
}

// Matches the page itself or a page that contains the component. Gives null while the component is
// not yet under a navigator.
Route* routeOf(juce::Component& page)
{
    auto* navigator = Navigator::nearest(page);
    if (navigator == nullptr)
        return nullptr;
    for (size_t i = 0; i < navigator->routeCount(); ++i) {
        auto* route = navigator->routeAt(i);
        if (&route->page() == &page || route->page().isParentOf(&page))
            return route;
    }
    return nullptr;
}

}  // namespace

// The viewport is the column's grandparent, since juce::Viewport puts its viewed component inside
// a holder of its own. A column that is not yet in a viewport just lays itself out again.
void AccountColumn::heightChanged()
{
    // A column inside another one (a step of a flow) hands the change on to it.
    if (auto* outer = dynamic_cast<AccountColumn*>(getParentComponent()))
        outer->heightChanged();
    else if (auto* viewport = dynamic_cast<ColumnViewport*>(
                 getParentComponent() != nullptr ? getParentComponent()->getParentComponent() : nullptr))
        viewport->layOutColumn();
    // The column's size may stay the same while its pieces move (with shadows beyond their bounds).
    resized();
    repaint();
}

int AccountColumn::stackedHeight(const std::vector<ColumnItem>& items)
{
    // Starts from the bottom gap: items of height 50 with gap 16 and height 64 with gap 24 give 32
    // + 66 + 88 = 186.
    int height = 32;
    for (const auto& item : items)
        height += item.gapAbove + item.height;
    return height;
}

void AccountColumn::stack(const std::vector<ColumnItem>& items)
{
    auto area = getLocalBounds().reduced(sideMargin, 0);
    for (const auto& item : items) {
        area.removeFromTop(item.gapAbove);
        auto bounds = area.removeFromTop(item.height);
        if (item.width > 0)
            bounds = bounds.withWidth(item.width);
        // The item is one of the column's own children, reached through the column.
        auto* child = getChildComponent(getIndexOfChildComponent(item.component));
        // A component that is not a direct child has index -1 and gives null here; it has then
        // still used up its space in the stack.
        jassert(child != nullptr);
        if (child != nullptr)
            child->setBounds(bounds);
    }
}

// The viewport owns the column and column_ only points to it. The base is initialised before the
// members, so child() already holds the viewport when column_ is read from it.
AccountFormPage::AccountFormPage(std::unique_ptr<AccountColumn> column, juce::String tag, juce::String title, Leading leading)
    : PageScaffold(std::make_unique<ColumnViewport>(std::move(column)), std::move(tag), optionsFor(std::move(title), leading)),
      column_(&static_cast<ColumnViewport&>(child()).column())
{
}

AccountFormPage::~AccountFormPage() = default;

AccountFormPage* AccountFormPage::of(juce::Component& component)
{
    if (auto* page = dynamic_cast<AccountFormPage*>(&component))
        return page;
    return component.findParentComponentOfClass<AccountFormPage>();
}

void AccountFormPage::setCloseAllowed(bool allowed)
{
    // The flag is stored even when there is no bar or route yet; parentHierarchyChanged() applies
    // it again once the page is placed.
    closeAllowed_ = allowed;
    if (auto* bar = topBar(); bar != nullptr && bar->leading() != nullptr) {
        bar->leading()->setVisible(allowed);
        // "Cancel" or "Back" is the page's first stop of Tab.
        bar->leading()->setKeyboardFocusable(true);
    }
}

void AccountFormPage::parentHierarchyChanged()
{
    PageScaffold::parentHierarchyChanged();
    setCloseAllowed(closeAllowed_);
    if (auto* route = routeOf(*this)) {
        juce::Component::SafePointer<AccountFormPage> self(this);
        // The guard reads the flag at the time of the pop, so later calls of setCloseAllowed()
        // need no new guard. The safe pointer lets it outlive the page, and it then permits the
        // pop.
        route->setPopGuard([self] { return self == nullptr || self->closeAllowed_; });
    }
}

void closeAccountPages(juce::Component& context)
{
    if (auto* navigator = Navigator::nearest(context))
        navigator->popToFirst();
}

void closePageOf(juce::Component& context)
{
    auto* navigator = Navigator::nearest(context);
    if (navigator == nullptr)
        return;
    if (auto* route = routeOf(context))
        navigator->popRoute(*route);
}

Navigator* windowNavigator(juce::Component& context)
{
    // Climbs from the nearest navigator until none encloses it, so nested navigators are passed
    // over.
    auto* navigator = Navigator::nearest(context);
    while (navigator != nullptr)
        if (auto* outer = navigator->findParentComponentOfClass<Navigator>())
            navigator = outer;
        else
            break;
    return navigator;
}

}  // namespace kelvanto
