/*
 * Shows one tab's screen above a tab bar and keeps both in step with TabBarModel and UserModel. A
 * tap on the bar only changes TabBarModel; the listeners on both models call rebuild(), which
 * replaces the screen when needed and repaints the bar. The app-wide work sits behind the
 * callbacks of TabBarServices, which forApp() binds to the holders in the scope. The widget tests
 * each callback and pointer before use, so a partly filled TabBarServices works too.
 */
#include "screens/tabs/tab_bar_widget.h"

#include "utils/images/animated_image_model.h"
#include "widgets/results/chapter_tension_rods_widget.h"
#include "widgets/rewards/drum_head_widget.h"
#include "widgets/rewards/drum_keys_widget.h"

#include "screens/account/account_signed_out_screen.h"
#include "screens/activity/activity_screen.h"
#include "screens/app/titled_page.h"
#include "screens/drum_kit/drum_kit_grid_screen.h"
#include "screens/info/info_screen.h"
#include "screens/results/activity_summary_cards.h"
#include "services/api/api_client.h"
#include "services/api/sync_api_service.h"
#include "services/api/user_api_service.h"
#include "state/activity_model.h"
#include "state/course_model.h"
#include "state/drum_kit_model.h"
#include "state/notes_model.h"
#include "state/tab_bar_model.h"
#include "state/user_model.h"
#include "screens/courses/course_card.h"
#include "screens/courses/courses_screen.h"
#include "utils/images/asset_bundle.h"
#include "utils/images/image_loader.h"
#include "utils/platform/media_query_extension.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"

namespace kelvanto {

// The bar: a top border line, then one item per tab: its icon (the active one for the selected
// tab), 4 points, its label.
class TabBarWidget::Bar : public juce::Component {
public:
    explicit Bar(TabBarWidget& owner)
        : owner_(owner)
    {
        // paint() fills the whole bar with an opaque colour, so JUCE need not draw what lies
        // behind it.
        setOpaque(true);
    }

    juce::Rectangle<int> itemBounds(TabBarItem item) const
    {
        const int index = static_cast<int>(item);
        const int count = static_cast<int>(allTabBarItems.size());
        // Multiplying before dividing makes neighbours share an edge and the last item end exactly
        // at the full width. A width of 375 gives the edges 0, 93, 187, 281 and 375, so the
        // rounding leaves no gap.
        const int left = getWidth() * index / count;
        const int right = getWidth() * (index + 1) / count;
        // Starts one pixel down because the top row belongs to the border line that paint() draws.
        return {left, 1, right - left, getHeight() - 1};
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(barBackground);
        g.setColour(Theme::tabBarBorder);
        g.fillRect(0, 0, getWidth(), 1);
        const auto selected = owner_.selectedTab();
        // Never below 1, so a shrunken rendering doesn't ask for images of a smaller scale.
        const float scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        const auto& caption = text_themes::textTheme.caption;
        for (TabBarItem item : allTabBarItems) {
            const bool active = item == selected;
            const auto area = itemBounds(item).toFloat();
            const float labelHeight = caption.lineHeightInPoints();
            // Centres icon, gap and label as one block. In a bar 50 high the item is 49, so a
            // label line of 16 leaves 49 - 23 - 4 - 16 = 6, and the icon starts 3 below the item's
            // top.
            const float top = area.getY() + (area.getHeight() - iconSize - iconGap - labelHeight) / 2.0f;
            const auto content = TabBarItemContent::of(item);
            const auto image = AssetBundle::shared().getImage(active ? content.activeImage : content.image, scale);
            g.drawImage(image, juce::Rectangle<float>(area.getCentreX() - iconSize / 2.0f, top, iconSize, iconSize),
                        juce::RectanglePlacement::centred);
            drawStyledLine(g, tabLabel(item), caption.withColour(active ? Theme::primary : Theme::neutralGrey),
                           {area.getX(), top + iconSize + iconGap, area.getWidth(), labelHeight},
                           juce::Justification::centredTop);
        }
    }

    void mouseUp(const juce::MouseEvent& event) override
    {
        // A tap counts only when press and release fall in the same item, so sliding off an item
        // before letting go cancels it.
        for (TabBarItem item : allTabBarItems)
            if (itemBounds(item).contains(event.getPosition()) && itemBounds(item).contains(event.getMouseDownPosition())) {
                // The enumerator's value serves as the index, so the enum and allTabBarItems must
                // keep the same order; selectedTab() turns the index back through that array.
                owner_.tapTab(static_cast<int>(item));
                return;
            }
    }

private:
    TabBarWidget& owner_;
};

namespace {

// The views of other areas that the Activity tab shows.
ActivityViewFactories activityViews(runtime::AppScope& root)
{
    auto views = withSummaryCards({});
    views.courseCard = [&root](const Course& course, int width) -> std::unique_ptr<juce::Component> {
        auto& courses = root.get<CourseModel>();
        auto card = std::make_unique<CourseCard>(course, courses, CourseCardServices::forApp(courses));
        // The height depends on the width, so the card is given both here and is returned already
        // sized.
        card->setSize(width, card->preferredHeight(width));
        return card;
    };
    views.achievementPicture = [&root](const TrackingAchievementResponse& achievement,
                                       const juce::String& coverUrl) -> std::unique_ptr<juce::Component> {
        // An achievement without an earned type is treated as drum keys, which are drawn by the
        // return after the switch.
        switch (achievement.earnedType().value_or(EarnedType::drumKeys)) {
        case EarnedType::drumHead:
            // Everything but the cover is fixed, so each drum head appears fully earned and with
            // no new rods.
            return std::make_unique<DrumHeadWidget>(DrumHeadWidget::Values{.width = 100,
                                                                           .height = 56,
                                                                           .newRods = 0,
                                                                           .earnedRods = 8,
                                                                           .coverArtUrl = coverUrl.toStdString(),
                                                                           .drumHeadEarned = true,
                                                                           .locked = false});
        case EarnedType::tensionRod:
            return std::make_unique<ChapterTensionRodsWidget>(static_cast<int>(achievement.earnedTensionRods), false,
                                                              ChapterTensionRodsWidget::defaultInactiveColor, 17.0f, 27.0f,
                                                              root.find<AnimatedImageModel>(), runtime::taskScheduler());
        case EarnedType::drumKeys:
            break;
        }
        return std::make_unique<DrumKeysWidget>(DrumKeysWidget::Values{.earnedKeys = achievement.earnedDrumKeys,
                                                                       .newKeys = 0,
                                                                       .keyWidth = 20.0f,
                                                                       .keyHeight = 50.0f,
                                                                       .alignment = DrumKeysWidget::Alignment::centre});
    };
    return views;
}

std::unique_ptr<juce::Component> makeActivityScreen(runtime::AppScope& root)
{
    return std::make_unique<ActivityScreen>(ActivityScreen::Dependencies{
        .model = root.get<ActivityModel>(),
        .user = root.get<UserModel>(),
        .courses = root.get<CourseModel>(),
        .clock = platform::systemWallClock(),
        .scheduler = runtime::taskScheduler(),
        .views = activityViews(root),
        .baseUrl = juce::String(ApiClient::instance().baseUrl()),
        .signedOutView =
            [] {
                PageScaffold::Options options;
                options.showNavigationBar = false;
                options.text = "Activity";
                return std::make_unique<PageScaffold>(std::make_unique<AccountSignedOutScreen>(nullptr, SignUpLocation::courses),
                                                      "activity", options);
            },
    });
}

}  // namespace

// The callbacks hold root by reference and lifecycle is kept as a plain pointer, so both must
// outlive the returned services. The connectivity pointer stays null here; unless the caller sets
// it, the widget creates no offline queue trigger.
TabBarServices TabBarServices::forApp(runtime::AppScope& root, platform::AppLifecycle& lifecycle)
{
    TabBarServices services;
    // Free play is tracked while the app is in the foreground, by the notes holder's play tracker.
    services.startFreePlayTracking = [&root] { root.get<NotesModel>().activityTrackingHandler().startFreePlayTracking(); };
    services.endActivityTracking = [&root] {
        // The cast drops the result, here and in the callbacks below, so the widget isn't told
        // when the work ends or how it went.
        static_cast<void>(root.get<NotesModel>().activityTrackingHandler().endActivityTracking());
    };
    services.fetchAllData = [&root] {
        static_cast<void>(UserApiService::fetchAllData(root.get<UserModel>(), root.get<DrumKitModel>(), root.find<NotesModel>(),
                                                       root.get<CourseModel>()));
    };
    services.syncFailedRequests = [] { static_cast<void>(SyncApiService::syncFailedRequests()); };
    services.getTokenHeaders = [] { static_cast<void>(ApiClient::instance().getTokenHeaders()); };
    services.loadDrumHeadImage = [](const juce::Component& context) {
        static_cast<void>(ImageLoader::loadDrumHeadImage(&context));
    };
    services.lifecycle = &lifecycle;
    services.tabScreen = [&root](TabBarItem item, bool verifiedUser) -> std::unique_ptr<juce::Component> {
        switch (item) {
        case TabBarItem::freeplay: {
            // The only case that reads verifiedUser: a verified user gets the kit grid, anyone
            // else the signed-out page.
            if (verifiedUser)
                return std::make_unique<DrumKitGridScreen>(KitHolders{root.get<DrumKitModel>(), root.get<NotesModel>(),
                                                                      root.get<HoverModel>(), root.get<UserModel>(),
                                                                      root.get<SensorsModel>()});
            PageScaffold::Options options;
            options.showNavigationBar = false;
            options.text = "Free Play";
            return std::make_unique<PageScaffold>(
                std::make_unique<AccountSignedOutScreen>(nullptr, SignUpLocation::customizeDrumKit), "freePlay", options);
        }
        // This tab and the two after it ignore verifiedUser, and rebuild() relies on that. If one
        // of them starts to use the flag, the comparison in rebuild() must include that tab, or
        // its screen will go stale when the user changes.
        case TabBarItem::courses:
            return std::make_unique<CoursesScreen>(root.get<UserModel>(), root.get<CourseModel>());
        case TabBarItem::activity:
            return makeActivityScreen(root);
        case TabBarItem::more:
            return std::make_unique<InfoScreen>();
        }
        // Reached only by a value outside the enum; showScreenOf() accepts null and leaves the
        // area above the bar empty.
        return nullptr;
    };
    return services;
}

TabBarWidget::TabBarWidget(runtime::AppScope& root, TabBarServices services)
    : tabs_(root.get<TabBarModel>()),
      user_(root.get<UserModel>()),
      services_(std::move(services))
{
    setOpaque(true);
    // The bar has to exist before anything calls rebuild() or resized(), since both use bar_
    // without a null test.
    bar_ = std::make_unique<Bar>(*this);
    addAndMakeVisible(*bar_);

    tabsListening_ = tabs_.addListener([this] { rebuild(); });
    userListening_ = user_.addListener([this] { rebuild(); });

    // The lifecycle listener reports only later changes, so tracking for the present session is
    // started here.
    if (services_.startFreePlayTracking)
        services_.startFreePlayTracking();
    // Checked once, at construction; a later change of the user leads to rebuild() but not to this
    // fetch.
    if (user_.isVerified() && services_.fetchAllData)
        services_.fetchAllData();
    // The trigger's callback captures this widget, which owns the trigger through offlineQueue_.
    // Without a monitor, queued requests are not replayed from here.
    if (auto* connectivity = services_.connectivity) {
        offlineQueue_ = std::make_unique<OfflineQueueTrigger>(*connectivity, [this] {
            if (services_.syncFailedRequests)
                services_.syncFailedRequests();
        });
        static_cast<void>(offlineQueue_->checkOnce());
    }
    if (services_.lifecycle != nullptr)
        lifecycleListening_ = services_.lifecycle->addListener([this] { lifecycleChanged(); });

    // Models needn't have notified yet, so the first screen is made explicitly. screenTab_ is
    // still empty and equals no tab, which forces the creation.
    rebuild();
}

// Defined where Bar is complete, as unique_ptr requires. The subscriptions are the last members
// declared and so are destroyed first, before the bar and the screen that their callbacks use.
TabBarWidget::~TabBarWidget() = default;

TabBarItem TabBarWidget::selectedTab() const
{
    // The model's index is limited on reading, because tapTab() passes its argument on unchecked:
    // -1 selects Free Play and 7 selects More.
    const int index = std::clamp(tabs_.selectedTabBar(), 0, static_cast<int>(allTabBarItems.size()) - 1);
    return allTabBarItems[static_cast<size_t>(index)];
}

juce::Rectangle<int> TabBarWidget::itemBounds(TabBarItem item) const
{
    // Shifts the rectangle from the bar's coordinates to the frame's. In a frame of 375 by 600 the
    // bar sits at y = 550, so Courses is at x 93, y 551, 94 wide and 49 high.
    return bar_->itemBounds(item) + bar_->getPosition();
}

void TabBarWidget::tapTab(int index)
{
    // Orientation preferences do not exist on the desktop; the change is the tap's whole effect.
    tabs_.changeSelectedTabBar(index);
}

void TabBarWidget::rebuild()
{
    const auto tab = selectedTab();
    const bool verified = user_.isVerified();
    // Only the Free Play tab depends on the user.
    const bool sameScreen = screenTab_ == tab && (tab != TabBarItem::freeplay || screenForVerifiedUser_ == verified);
    if (!sameScreen)
        showScreenOf(tab, verified);
    // Needed even when the screen stays, since the bar reads the selected tab only while painting.
    bar_->repaint();
}

void TabBarWidget::showScreenOf(TabBarItem item, bool verifiedUser)
{
    // Destroys the old screen before the new one is built; assigning alone would build the new one
    // first and have both alive for a moment.
    screen_.reset();
    screen_ = services_.tabScreen ? services_.tabScreen(item, verifiedUser) : nullptr;
    // Recorded even when no screen came back, so that later notifications for the same tab don't
    // ask the factory again.
    screenTab_ = item;
    screenForVerifiedUser_ = verifiedUser;
    if (screen_) {
        addAndMakeVisible(*screen_);
        // A new child has no bounds yet, and the frame's own size hasn't changed, so JUCE wouldn't
        // call this by itself.
        resized();
    }
}

void TabBarWidget::lifecycleChanged()
{
    // Every state other than resumed ends the tracking, so the end callback can run several times
    // in a row while the app passes through such states. The pointer needs no test, as this runs
    // only from the listener added when it was set.
    if (services_.lifecycle->state() == platform::AppLifecycleState::resumed) {
        if (services_.startFreePlayTracking)
            services_.startFreePlayTracking();
    } else if (services_.endActivityTracking) {
        services_.endActivityTracking();
    }
}

void TabBarWidget::dependenciesChanged()
{
    const double ratio = MediaQueryExtension::devicePixelRatio(this);
    // Makes frequent calls cheap: the work below runs once per pixel ratio. The stored ratio
    // starts at 0, which no real display has, so the first call gets through; moving from a
    // display of ratio 1 to one of ratio 2 runs it again.
    if (ratio == preloadedForScale_)
        return;
    // Stored before the loading starts, so a call arriving meanwhile with the same ratio returns
    // at once.
    preloadedForScale_ = ratio;
    const auto folder = MediaQueryExtension::scaleFolder(ratio);
    for (TabBarItem item : allTabBarItems) {
        const auto content = TabBarItemContent::of(item, folder);
        // The images themselves are dropped; these calls are made only for the loading.
        AssetBundle::shared().getImage(content.image, static_cast<float>(ratio));
        AssetBundle::shared().getImage(content.activeImage, static_cast<float>(ratio));
    }
    if (services_.loadDrumHeadImage)
        services_.loadDrumHeadImage(*this);
    if (services_.getTokenHeaders)
        services_.getTokenHeaders();
}

void TabBarWidget::parentHierarchyChanged()
{
    // JUCE also calls this when the frame is taken out of its parent. Then neither test holds and
    // nothing is loaded; a frame placed directly on the desktop has no parent but can be showing.
    if (isShowing() || getParentComponent() != nullptr)
        dependenciesChanged();
}

void TabBarWidget::resized()
{
    auto area = getLocalBounds();
    // The bar takes its height first and the screen gets the rest: 550 of 600. In a frame lower
    // than 50 the bar takes everything and the screen's height is 0.
    bar_->setBounds(area.removeFromBottom(barHeight));
    if (screen_)
        screen_->setBounds(area);
    // A move to another display may arrive only as a resize, so the pixel ratio is compared here
    // as well.
    dependenciesChanged();
}

void TabBarWidget::paint(juce::Graphics& g)
{
    g.fillAll(Theme::pageBackground);
}

}  // namespace kelvanto
