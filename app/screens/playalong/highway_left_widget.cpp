/*
 * Draws the song's details and places the bottom panel under them, inside a page scaffold that
 * carries the title and, in practice, two buttons. The widget owns the scaffold, the scaffold owns
 * Body, and Body owns the bottom panel; the widget keeps plain pointers to the last two. Body
 * works out every rectangle in resized and stores the tall flag and cover side back in the widget,
 * while paint only fills those rectangles with text read afresh from the holders. So a change in
 * the highway needs just a repaint, but a change in playback needs a new layout, because the
 * section strip takes room.
 */
#include "screens/playalong/highway_left_widget.h"

#include "services/api/api_client.h"
#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "state/notes_model.h"
#include "state/playback_model.h"
#include "utils/painters/shadow_painter.h"
#include "utils/styles/text_theme.h"
#include "utils/styles/theme.h"
#include "widgets/cover_art_image.h"
#include "widgets/dialogs/confirmation_dialogs.h"
#include "widgets/dialogs/dialog_route.h"
#include "widgets/page_scaffold.h"

#include <algorithm>
#include <cmath>

namespace kelvanto {
namespace {

// Kept free between the card's edge and the picture on all sides, so a card of 120 shows a cover
// of 104 and one of 216 shows 200.
constexpr float cardMargin = 8.0f;
constexpr float cardRadius = 16.0f;

TextStyle bannerStyle()
{
    return text_themes::textTheme.headline5;
}
TextStyle songTitleStyle()
{
    return text_themes::textTheme.headline5.withWeightStep(1).withColour(Theme::titleGrey);
}
TextStyle detailStyle()
{
    return text_themes::textTheme.bodyText1.withWeightStep(1).withColour(Theme::titleGrey);
}

}  // namespace

// The pane's body: banner, song details and the bottom panel at the foot.
class HighwayLeftWidget::Body : public juce::Component {
public:
    // Takes over the bottom panel. The panel stands on the pane's foot, so a change in its height
    // moves its top edge and it must be placed again; the details above don't depend on that
    // height.
    Body(HighwayLeftWidget& owner, std::unique_ptr<HighwayBottomWidget> bottom)
        : owner_(owner),
          bottom_(std::move(bottom))
    {
        const auto& chapter = owner_.holders_.highway.chapter();
        cover_ = std::make_unique<CoverArtImage>(chapter.coverArt(ApiClient::instance().baseUrl()));
        addAndMakeVisible(*cover_);
        addAndMakeVisible(*bottom_);
        bottom_->onHeightChanged = [this] { resized(); };
        shadow_.setShadows({{juce::Colour(0x1A000000), {0.0f, 4.0f}, 12}});
    }

    HighwayBottomWidget& bottom() { return *bottom_; }

    void resized() override
    {
        const int width = getWidth();
        const bool sectionView = owner_.holders_.playback.sectionView();
        // A body 860 high gives 860 + 215 - 900 = 175: tall, cover 175. With the section strip it
        // gives 143, still tall. At 790 it gives 105, so the row layout is used with the fixed
        // cover of 120. From 901 up, without the strip, the clamp holds the cover at 216.
        const int x = coverSpace(getHeight(), sectionView);
        owner_.tall_ = x > tallThreshold;
        owner_.coverSide_ = owner_.tall_ ? std::clamp(x, smallestCover, largestCover) : smallestCover;

        float y = static_cast<float>(bannerTop);
        const float bannerHeight = bannerStyle().lineHeightInPoints() + 16.0f;
        banner_ = {static_cast<float>(bannerInset), y, static_cast<float>(width - 2 * bannerInset), bannerHeight};
        y += bannerHeight + bannerGap;

        const float side = static_cast<float>(owner_.coverSide_);
        const float titleHeight = songTitleStyle().lineHeightInPoints();
        const float detailHeight = detailStyle().lineHeightInPoints();
        if (owner_.tall_) {
            // Tall: the card is centred and the lines run below it, each starting where the
            // previous one and its gap end.
            card_ = {(static_cast<float>(width) - side) / 2.0f, y, side, side};
            y += side + 32.0f;
            const float lineWidth = static_cast<float>(width) - 48.0f;
            title_ = {24.0f, y, lineWidth, titleHeight};
            y += titleHeight + 10.0f;
            artist_ = {24.0f, y, lineWidth, detailHeight};
            y += detailHeight + 24.0f;
            rule_ = {32.0f, y, static_cast<float>(width) - 64.0f, 1.0f};
            y += 1.0f + 24.0f;
            tempo_ = {24.0f, y, lineWidth, detailHeight};
            y += detailHeight + 10.0f;
            signatures_ = {24.0f, y, lineWidth, detailHeight};
            justification_ = juce::Justification::centred;
        } else {
            card_ = {24.0f, y, side, side};
            // Short: the text column starts right of the card at 24 + 120 + 24 = 168 and keeps 24
            // free at the right, so a pane 400 wide leaves 208 for the lines.
            const float left = 24.0f + side + 24.0f;
            const float columnWidth = static_cast<float>(width) - left - 24.0f;
            float row = y;
            title_ = {left, row, columnWidth, titleHeight};
            row += titleHeight + 14.0f;
            artist_ = {left, row, columnWidth, detailHeight};
            row += detailHeight + 18.0f;
            rule_ = {left, row, columnWidth, 1.0f};
            row += 1.0f + 18.0f;
            tempo_ = {left, row, columnWidth, detailHeight};
            row += detailHeight + 8.0f;
            signatures_ = {left, row, columnWidth, detailHeight};
            justification_ = juce::Justification::centredLeft;
        }
        cover_->setBounds(card_.reduced(cardMargin).toNearestInt());
        // Capped at the body's height so that the panel's top never lies above the pane. The panel
        // lays out from its top down, so in a small window its lower end is what gets cut.
        const int bottomHeight = std::min(getHeight(), bottom_->preferredHeight());
        bottom_->setBounds(0, getHeight() - bottomHeight, width, bottomHeight);
        // The text and card rectangles can move while the body's own size stays the same, as when
        // the section strip appears, and then nothing else would ask for a redraw of the whole
        // body.
        repaint();
    }

    // Draws the card first; the cover is a child component, so it appears on top of the card and
    // its shadow.
    void paint(juce::Graphics& g) override
    {
        g.setColour(bannerColour);
        g.fillRect(banner_);
        drawStyledLine(g, owner_.bannerText(), bannerStyle(), banner_, juce::Justification::centred);

        juce::Path card;
        card.addRoundedRectangle(card_, cardRadius);
        shadow_.paint(g, card);
        g.setColour(Theme::cardBackground);
        g.fillPath(card);

        const auto& chapter = owner_.holders_.highway.chapter();
        drawStyledLine(g, chapter.songTitle, songTitleStyle(), title_, justification_);
        drawStyledLine(g, chapter.artist, detailStyle(), artist_, justification_);
        g.setColour(ruleColour);
        g.fillRect(rule_);
        drawStyledLine(g, owner_.tempoText(), detailStyle(), tempo_, justification_);
        drawStyledLine(g, owner_.timeSignaturesText(), detailStyle(), signatures_, justification_);
    }

private:
    HighwayLeftWidget& owner_;
    std::unique_ptr<HighwayBottomWidget> bottom_;
    std::unique_ptr<CoverArtImage> cover_;
    ShadowPainter shadow_;
    juce::Rectangle<float> banner_, card_, title_, artist_, rule_, tempo_, signatures_;
    juce::Justification justification_ = juce::Justification::centred;
};

HighwayLeftWidget::HighwayLeftWidget(PlayAlongHolders holders, HighwayBottomWidget::Actions actions)
    : holders_(holders),
      actions_(actions)
{
    // The raw pointers are taken before each move and stay valid as long as scaffold_ lives. The
    // subscriptions are declared after scaffold_ and so are destroyed before it, which keeps the
    // listeners from reaching a deleted body.
    auto bottom = std::make_unique<HighwayBottomWidget>(holders_, actions_);
    bottom_ = bottom.get();
    auto body = std::make_unique<Body>(*this, std::move(bottom));
    body_ = body.get();

    PageScaffold::Options options;
    options.automaticallyImplyLeading = false;
    options.text = title();
    // In performance the bar has no buttons; the way out there is Quit in the bottom panel's pause
    // dialog.
    if (holders_.highway.mode() == NoteHighwayMode::practice) {
        options.leadingStyle = TopBarStyle::close;
        options.leadingCallback = [this] { static_cast<void>(closePressed()); };
        options.trailingTitle = juce::String("Reset Score");
        options.trailingCallback = [this] { static_cast<void>(resetScorePressed()); };
    }
    scaffold_ = std::make_unique<PageScaffold>(std::move(body), heroTag, std::move(options));
    addAndMakeVisible(*scaffold_);

    highwayListener_ = holders_.highway.addListener([this] { body_->repaint(); });
    playbackListener_ = holders_.playback.addListener([this] {
        const bool tall = tall_;
        const int side = coverSide_;
        body_->resized();
        if (tall != tall_ || side != coverSide_)
            body_->repaint();
    });
}

HighwayLeftWidget::~HighwayLeftWidget()
{
    // closePressed goes on to read actions_ after its wait, so waiting tasks are given up while
    // the members still exist.
    abandonTasks();
}

juce::String HighwayLeftWidget::title() const
{
    return "Chapter " + juce::String(holders_.highway.chapter().level) + " - " +
        juce::String(holders_.highway.difficulty().difficulty);
}

juce::String HighwayLeftWidget::bannerText() const
{
    return holders_.highway.mode() == NoteHighwayMode::practice ? "PRACTICE MODE" : "PERFORMANCE MODE";
}

double HighwayLeftWidget::shownTempo() const
{
    // The song file's own tempo once it has arrived: a chapter record may give another one, and
    // the tempo sheet and the highway go by the file's.
    const auto& highway = holders_.highway;
    // The rounding matters because tempoText cuts the fraction: 89.99995 becomes 90.0 and shows as
    // 90, where the raw value would show as 89. A real fraction survives the rounding, so 96.5
    // still shows as 96.
    if (!highway.allMidiSent())
        return highway.chapter().bpm;
    // A file keeps its tempo in whole microseconds per beat: 90 bpm reads back as 89.99995.
    return std::round(highway.songBpm() * 100.0) / 100.0;
}

juce::String HighwayLeftWidget::tempoText() const
{
    return "Tempo: " + juce::String(static_cast<int64_t>(std::trunc(shownTempo()))) + " BPM";
}

juce::String HighwayLeftWidget::timeSignaturesText() const
{
    return "Time Signatures: " + juce::String(holders_.highway.chapter().timeSignatures);
}

int HighwayLeftWidget::coverSpace(int bodyHeight, bool sectionView)
{
    return bodyHeight + 215 - 900 - (sectionView ? 32 : 0);
}

void HighwayLeftWidget::exitAction()
{
    // The tracker reads the hits before it returns, so the reset below cannot empty the upload.
    try {
        static_cast<void>(holders_.notes.activityTrackingHandler().endActivityTracking(holders_.highway));
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("the play session could not be closed: ") + error.what());
    }
    holders_.duration.reset();
    holders_.highway.reset();
    holders_.playback.reset();
}

runtime::Task<void> HighwayLeftWidget::closePressed()
{
    // The song stands still while the player decides: host and highway stop at the same place.
    if (holders_.playback.state() != PlaybackType::paused) {
        holders_.playback.pausePressed();
        holders_.duration.updateProgress(holders_.duration.currentTime());
    }
    // Shared by this coroutine and the dialog's callback, so the flag stays valid whichever of
    // them goes first. It stays false when the dialog closes without a confirmed exit; the song
    // then remains paused, as nothing here starts it again.
    auto exited = std::make_shared<bool>(false);
    juce::Component::SafePointer<HighwayLeftWidget> self(this);
    // The dialog and its callback are made before the wait, and the wait is awaited on its own:
    // a temporary of the awaiting expression would live in this coroutine's frame until it
    // resumes, and g++ then frees the callback's storage that the dialog already owns (a double
    // free once the dialog goes).
    std::function<void()> onExit = [self, exited] {
        *exited = true;
        if (self != nullptr)
            self->exitAction();
    };
    auto dialog = std::make_unique<ExitPracticeDialog>(std::move(onExit));
    auto closed = showKelvantoDialog(*this, std::move(dialog));
    co_await closed;
    // The route closes only after the dialog has gone, and by then exitAction has already run from
    // the callback.
    if (*exited && actions_.closePlayAlong)
        actions_.closePlayAlong();
}

runtime::Task<void> HighwayLeftWidget::resetScorePressed()
{
    // The callback checks this pointer because the dialog may outlast the pane. Only the highway
    // is reset: unlike exitAction, the position and the transport stay as they are, so the run
    // goes on from the same place.
    juce::Component::SafePointer<HighwayLeftWidget> self(this);
    std::function<void()> onReset = [self] {
        if (self != nullptr)
            self->holders_.highway.reset();
    };
    auto dialog = std::make_unique<ResetProgressDialog>(std::move(onReset));
    auto closed = showKelvantoDialog(*this, std::move(dialog));
    co_await closed;
}

void HighwayLeftWidget::resized()
{
    scaffold_->setBounds(getLocalBounds());
}

}  // namespace kelvanto
