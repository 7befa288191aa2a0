/*
 * Shows a scrolling information page with an account row and cards for feedback, support and the
 * version, each card holding links. InfoScreen gives its scaffold a ScrollingList, a viewport
 * around the List that owns the row and the cards. Heights are worked out from the inside: a Card
 * measures itself for a width, List adds the cards up, and ScrollingList sizes List to the sum,
 * after which List places everything with the same arithmetic. The user model may be null; the
 * page then works as for a player who is not verified.
 */
#include "screens/info/info_screen.h"

#include "state/user_model.h"
#include "runtime/AppScope.h"
#include "screens/account/account_signed_out_screen.h"
#include "screens/account/profile_screen.h"
#include "services/analytics/analytics_controller.h"
#include "services/links/feedback_helper.h"
#include "services/links/link_settings.h"
#include "services/links/policy_url_launcher.h"
#include "shell/package_info.h"
#include "utils/images/asset_bundle.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/kelvanto_button.h"
#include "widgets/navigation/kelvanto_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/pressable.h"

namespace kelvanto {
namespace {

constexpr int margin = 16;
constexpr int cardPadding = 16;
constexpr int cardGap = 16;
constexpr int accountRowHeight = 64;
constexpr float cardRadius = 10.0f;
const juce::String disclosureKey = "assets/images/general/disclosure-icon.png";
const juce::String openWebsiteKey = "assets/images/info/open-website.png";

// Physical pixels per point, held at 1 or more so that images are never requested for a smaller
// scale than that.
float paintScale(juce::Graphics& g)
{
    return std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

void drawAsset(juce::Graphics& g, const juce::String& key, juce::Rectangle<float> area)
{
    // The placement fits the image inside the area and keeps its proportions, so an area of
    // another shape leaves space at two sides.
    g.drawImage(AssetBundle::shared().getImage(key, paintScale(g)), area, juce::RectanglePlacement::centred);
}

void paintCard(juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour(Theme::cardBackground);
    g.fillRoundedRectangle(area, cardRadius);
    // The 1-point stroke is centred on its path, so the half-point inset keeps it inside the area.
    g.drawRoundedRectangle(area.reduced(0.5f), cardRadius, 1.0f);
}

// A link: the open-website icon (optional) and the text in red, at least 44 high.
class LinkView : public Pressable {
public:
    LinkView(juce::String text, bool withIcon, std::function<void()> onTap)
        : Pressable(std::move(onTap)),
          text_(std::move(text)),
          withIcon_(withIcon)
    {
        // Reads the member because the parameter has been moved from. The title is what
        // accessibility clients get, as the text itself is only painted.
        setTitle(text_);
    }

    void paint(juce::Graphics& g) override
    {
        auto area = getLocalBounds().toFloat();
        if (withIcon_) {
            const auto icon = AssetBundle::shared().logicalBounds(openWebsiteKey);
            // The icon's width and the 8-point gap are cut off the area, so the text starts after
            // them: with an icon 16 wide, at x = 24. Without an icon it starts at the left edge.
            drawAsset(g, openWebsiteKey,
                      area.removeFromLeft(icon.getWidth()).withSizeKeepingCentre(icon.getWidth(), icon.getHeight()));
            area.removeFromLeft(8);
        }
        drawStyledLine(g, text_, text_themes::textTheme.subtitle2.withColour(Theme::accentRed), area,
                       juce::Justification::centredLeft);
    }

    const juce::String& text() const { return text_; }

private:
    juce::String text_;
    bool withIcon_;
};

// The "Account Settings" card row with its disclosure arrow.
class AccountRow : public Pressable {
public:
    explicit AccountRow(std::function<void()> onTap)
        : Pressable(std::move(onTap))
    {
        setTitle("Account Settings");
    }

    void paint(juce::Graphics& g) override
    {
        auto area = getLocalBounds().toFloat();
        paintCard(g, area);
        area = area.reduced(cardPadding, 0);
        // The arrow is cut off the right end first, so the text cannot run under it. In a row 398
        // wide the arrow takes 375 to 382 and the text 16 to 375.
        drawAsset(g, disclosureKey, area.removeFromRight(7).withSizeKeepingCentre(7, 12));
        drawStyledLine(g, "Account Settings", text_themes::textTheme.subtitle1, area, juce::Justification::centredLeft);
    }
};

// One card: its title, its text (optional) and its links below.
class Card : public juce::Component {
public:
    Card(juce::String title, juce::String text)
        : title_(std::move(title)),
          text_(std::move(text), text_themes::textTheme.bodyText1)
    {
    }

    // Each link makes the card one minimumHeight taller, so add links before the card is measured.
    // The returned reference stays valid when more are added, since the vector holds pointers.
    LinkView& addLink(juce::String text, bool withIcon, std::function<void()> onTap)
    {
        links_.push_back(std::make_unique<LinkView>(std::move(text), withIcon, std::move(onTap)));
        addAndMakeVisible(*links_.back());
        return *links_.back();
    }

    // Lays out the text for this width as a side effect. With a title line of 20, a text of 40 and
    // one link of 44, the height is 16 + 20 + 8 + 48 + 44 + 8 = 144.
    int heightForWidth(int width)
    {
        const int inner = width - 2 * cardPadding;
        text_.layout(static_cast<float>(inner));
        const int titleHeight = static_cast<int>(std::ceil(text_themes::textTheme.subtitle1.lineHeightInPoints()));
        // An empty text takes no height and drops its gap too, so the links move up under the
        // title.
        const int textHeight = text_.text().isEmpty() ? 0 : static_cast<int>(std::ceil(text_.height())) + 8;
        return cardPadding + titleHeight + 8 + textHeight + static_cast<int>(links_.size()) * Pressable::minimumHeight +
            cardPadding / 2;
    }

    // Must add up the same parts as heightForWidth(), or the links no longer fit the height the
    // card was given. In the example there, the link runs from 92 to 136 and leaves 8 below. The
    // text is laid out again because its last layout may have been for another width.
    void resized() override
    {
        const int inner = getWidth() - 2 * cardPadding;
        text_.layout(static_cast<float>(inner));
        const int titleHeight = static_cast<int>(std::ceil(text_themes::textTheme.subtitle1.lineHeightInPoints()));
        int y = cardPadding + titleHeight + 8 + (text_.text().isEmpty() ? 0 : static_cast<int>(std::ceil(text_.height())) + 8);
        for (auto& link : links_) {
            link->setBounds(cardPadding, y, inner, Pressable::minimumHeight);
            y += Pressable::minimumHeight;
        }
    }

    void paint(juce::Graphics& g) override
    {
        paintCard(g, getLocalBounds().toFloat());
        const float titleHeight = text_themes::textTheme.subtitle1.lineHeightInPoints();
        drawStyledLine(g, title_, text_themes::textTheme.subtitle1,
                       {float(cardPadding), float(cardPadding), float(getWidth() - 2 * cardPadding), titleHeight},
                       juce::Justification::centredLeft);
        // The title's height is not rounded here, while the layout rounds it up, so the text
        // starts at most a fraction of a point above its reserved space and never below.
        if (text_.text().isNotEmpty())
            text_.draw(g, {float(cardPadding), cardPadding + titleHeight + 8});
    }

    const juce::String& title() const { return title_; }

private:
    juce::String title_;
    StyledText text_;
    std::vector<std::unique_ptr<LinkView>> links_;
};

}  // namespace

class InfoScreen::List : public juce::Component {
public:
    explicit List(UserModel* user)
        : user_(user)
    {
        account_ = std::make_unique<AccountRow>([this] { openAccountSettings(); });
        addAndMakeVisible(*account_);

        auto feedback = std::make_unique<Card>("Feedback", juce::String::fromUTF8(InfoScreen::feedbackText));
        feedback->addLink("My Kelvanto Account", true, [] { static_cast<void>(FeedbackHelper::openWebsite()); });
        auto support = std::make_unique<Card>("Support", juce::String::fromUTF8(InfoScreen::supportText));
        support->addLink(linkSettings().supportAddress, false, [] { static_cast<void>(FeedbackHelper::sendEmail()); });
        auto version = std::make_unique<Card>("Version", InfoScreen::versionText());
        version->addLink("Privacy Policy", true,
                         [] { static_cast<void>(PolicyUrlLauncher::openPrivacyPolicy(PolicyLocation::info)); });
        version->addLink("Terms of Use", true,
                         [] { static_cast<void>(PolicyUrlLauncher::openTermsOfUse(PolicyLocation::info)); });
        // The cards become children while the local pointers still hold them; the moves below pass
        // on ownership without changing their addresses.
        for (auto* card : {feedback.get(), support.get(), version.get()})
            addAndMakeVisible(*card);
        cards_.push_back(std::move(feedback));
        cards_.push_back(std::move(support));
        cards_.push_back(std::move(version));

        if (user_ != nullptr)
            listening_ = user_->addListener([this] {
                resized();
                repaint();
            });
    }

    // With three cards of 144 the sum is 16 + 64 + 3 * (16 + 144) + 16 = 576.
    int contentHeight(int width)
    {
        int height = margin + accountRowHeight;
        for (auto& card : cards_)
            height += cardGap + card->heightForWidth(width - 2 * margin);
        return height + margin;
    }

    // Follows the same steps as contentHeight(), so a change to the spacing must be made in both.
    // When the viewport is taller than the content, the extra height stays empty below the last
    // card.
    void resized() override
    {
        const int width = getWidth() - 2 * margin;
        int y = margin;
        account_->setBounds(margin, y, width, accountRowHeight);
        y += accountRowHeight;
        for (auto& card : cards_) {
            y += cardGap;
            const int height = card->heightForWidth(width);
            card->setBounds(margin, y, width, height);
            y += height;
        }
    }

    AccountRow& accountRow() const { return *account_; }

    void openAccountSettings()
    {
        // Checked at each tap, so the row follows a sign-in or sign-out while the page is open.
        if (user_ != nullptr && user_->isVerified()) {
            static_cast<void>(KelvantoNavigator::push(*this, std::make_unique<ProfileScreen>(AccountContext::ofApp())));
            return;
        }
        static_cast<void>(KelvantoNavigator::push(*this, AccountSignedOutScreen::withClose(SignUpLocation::account),
                                                  PushOptions{.showModal = true}));
    }

private:
    UserModel* user_;
    std::unique_ptr<AccountRow> account_;
    std::vector<std::unique_ptr<Card>> cards_;
    // Declared last and so destroyed first, which ends the callback before the row and cards it
    // lays out are gone.
    runtime::Subscription listening_;
};

namespace {

// Gives null when there is no root scope or no user model in it; List accepts that.
UserModel* rootUser()
{
    auto* root = runtime::AppScope::root();
    return root != nullptr ? root->find<UserModel>() : nullptr;
}

// The list in a viewport that scrolls when the window is shorter than the list.
class ScrollingList : public juce::Viewport {
public:
    explicit ScrollingList(UserModel* user)
        : list_(user)
    {
        // The false tells the viewport not to delete the list, which is a member here.
        setViewedComponent(&list_, false);
        setScrollBarsShown(true, false);
        // Lets any pointer drag the list, a mouse as well as touch.
        setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    }
    void resized() override
    {
        // The base class must lay itself out first, because that settles the visible size read
        // next.
        juce::Viewport::resized();
        const int width = getMaximumVisibleWidth();
        // The list is never shorter than the viewport: content of 576 becomes 800 in a view of
        // 800, but stays 576 in a view of 500 and scrolls by 76.
        list_.setSize(width, std::max(getMaximumVisibleHeight(), list_.contentHeight(width)));
    }
    InfoScreen::List& list() { return list_; }

private:
    InfoScreen::List list_;
};

PageScaffold::Options infoOptions()
{
    PageScaffold::Options options;
    options.text = "Information";
    options.color = Theme::pageBackground;
    return options;
}

}  // namespace

InfoScreen::InfoScreen()
    : InfoScreen(rootUser())
{
}

InfoScreen::InfoScreen(UserModel* user)
    : PageScaffold(std::make_unique<ScrollingList>(user), "info", infoOptions())
{
    // Both constructors end up here, so the view is reported once for each screen built, not each
    // time it is shown.
    analytics::AnalyticsController::instance().informationScreenViewed();
}

InfoScreen::List& InfoScreen::list() const
{
    // The cast relies on the constructor above passing a ScrollingList as the scaffold's child;
    // change the two together.
    return static_cast<ScrollingList&>(child()).list();
}

juce::String InfoScreen::versionText()
{
    const auto& info = packageInfo();
    if (!info)
        return "Unknown version";
    // Version 1.2.0 with build number 34 reads "1.2.0 (34)".
    return juce::String(info->version) + " (" + juce::String(info->buildNumber) + ")";
}

}  // namespace kelvanto
