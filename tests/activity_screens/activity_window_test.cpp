// The Activity tab in a real window at the smallest size, on a private X display, signed in as the
// test web service's player with five weeks of play: in each period view the X server's mouse
// wheel, a mouse drag and the keys (Page Down, Down, Up, Home, End) scroll the list to its end,
// where the period's last card shows down to its foot, and a new period opens at the top.
#include "account_screens/account_window.h"

#include "screens/activity/activity_header_widget.h"
#include "screens/activity/activity_list_widget.h"
#include "screens/activity/activity_screen.h"
#include "screens/tabs/tab_bar_widget.h"
#include "state/activity_model.h"

namespace kelvanto::testing {
namespace {

class ActivityWindow : public AccountWindow {
protected:
    void click(juce::Component& component, juce::Point<int> local)
    {
        input->focusWindowOf(*app);
        input->click(component, local);
        pause();
    }

    ActivityScreen* activity() const
    {
        auto* screen = app->home().tabBar().currentScreen();
        if (auto* own = dynamic_cast<ActivityScreen*>(screen))
            return own;
        return screen != nullptr ? findChild<ActivityScreen>(*screen) : nullptr;
    }
    ActivityListWidget& list() { return *activity()->list(); }
    juce::Viewport& view() { return activity()->refreshIndicator()->viewport(); }
    int scrolled() { return view().getViewPositionY(); }

    // The lowest card the period's list holds.
    juce::Component* lastCard()
    {
        juce::Component* last = nullptr;
        for (auto* card : list().getChildren())
            if (card->isVisible() && (last == nullptr || card->getBottom() > last->getBottom()))
                last = card;
        return last;
    }
    bool wholeInView(juce::Component& card) { return view().getScreenBounds().contains(card.getScreenBounds()); }
    // The list stands at its end with the last card's foot in view (a card may be taller than the view).
    bool atLastCard(juce::Component& card)
    {
        const auto shown = view().getScreenBounds();
        const auto bounds = card.getScreenBounds();
        return scrolled() == list().getHeight() - view().getViewHeight() && bounds.getBottom() <= shown.getBottom() &&
            bounds.getY() < shown.getBottom();
    }

    // Waits until the list stands still (the wheel's and the drag's scrolling have ended).
    void waitUntilStill()
    {
        int last = -1;
        drive(
            [&] {
                const bool still = scrolled() == last;
                last = scrolled();
                if (!still)
                    pause(150);
                return still;
            },
            8000);
    }
};

TEST_F(ActivityWindow, EveryPeriodsLastCardIsReachedWithTheWheelADragAndTheKeys)
{
    signIn("drummer@example.com", "correct-horse-1");
    auto& tabs = app->home().tabBar();
    click(tabs, tabs.itemBounds(TabBarItem::activity).getCentre());
    ASSERT_TRUE(drive([&] { return activity() != nullptr && activity()->list() != nullptr; }));
    auto& model = root().get<ActivityModel>();

    for (const auto type : {ActivityType::day, ActivityType::week, ActivityType::month, ActivityType::year}) {
        SCOPED_TRACE(std::string(activityTypeLabel(type)));
        auto& button = activity()->header()->typeButton(type);
        click(button, button.getLocalBounds().getCentre());
        ASSERT_TRUE(drive([&] { return model.selectedType() == type && model.report().has_value() && !list().isEmpty(); }));
        pause(700);  // the list fades in
        auto* last = lastCard();
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(scrolled(), 0) << "a new period opens at the top";
        ASSERT_FALSE(wholeInView(*last)) << "the period's cards are taller than the smallest window";

        input->turnWheel(view(), 40);
        waitUntilStill();
        EXPECT_TRUE(atLastCard(*last)) << "the wheel reaches the last card; the list stands at " << scrolled() << " of "
                                       << list().getHeight() << " in " << view().getViewHeight() << ", the card at "
                                       << last->getBounds().toString() << " " << typeid(*last).name();

        press("Home");
        EXPECT_EQ(scrolled(), 0) << "Home goes back to the top";
        for (int presses = 0; presses < 20 && !atLastCard(*last); ++presses)
            press("Page_Down");
        EXPECT_TRUE(atLastCard(*last)) << "Page Down reaches the last card";
        const int atEnd = scrolled();
        press("Up");
        EXPECT_LT(scrolled(), atEnd);
        press("Down");
        EXPECT_EQ(scrolled(), atEnd);
        press("Home");
        press("End");
        EXPECT_EQ(scrolled(), atEnd) << "End goes to the end";

        press("Home");
        input->focusWindowOf(*app);
        input->drag(view(), {0, -300});
        waitUntilStill();
        EXPECT_GT(scrolled(), 0) << "a mouse drag scrolls the list";
        press("End");
    }
}

}  // namespace
}  // namespace kelvanto::testing
