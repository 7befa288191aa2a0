#include "widgets/scrubbers/song_scrubber_widget.h"

#include "runtime/Curves.h"
#include "utils/styles/text_theme.h"

#include <cmath>
#include <vector>

namespace kelvanto {
namespace {

TextStyle timeStyle()
{
    return text_themes::textTheme.button;
}
TextStyle labelStyle()
{
    return text_themes::textTheme.button.withWeightStep(-1);
}

// Tabular figures: every digit takes the widest digit's width, so running times and numbers in a
// title do not jitter; the text between digits keeps its own spacing.
class TabularLine {
public:
    TabularLine(const juce::String& text, const TextStyle& style)
        : font_(style.font()),
          colour_(style.resolvedColour())
    {
        for (char digit = '0'; digit <= '9'; ++digit)
            digitWidth_ = std::max(digitWidth_, font_.getStringWidthFloat(juce::String::charToString(digit)));
        juce::String run;
        const auto endRun = [&] {
            if (run.isNotEmpty())
                runs_.push_back({run, font_.getStringWidthFloat(run), false});
            run.clear();
        };
        for (const auto c : text) {
            if (juce::CharacterFunctions::isDigit(c)) {
                endRun();
                runs_.push_back({juce::String::charToString(c), digitWidth_, true});
            } else {
                run += juce::String::charToString(c);
            }
        }
        endRun();
        for (const auto& r : runs_)
            width_ += r.width;
    }

    float width() const { return width_; }

    void draw(juce::Graphics& g, juce::Rectangle<float> area, juce::Justification justification) const
    {
        float x = justification.testFlags(juce::Justification::right)           ? area.getRight() - width_
            : justification.testFlags(juce::Justification::horizontallyCentred) ? area.getCentreX() - width_ / 2.0f
                                                                                : area.getX();
        g.setFont(font_);
        g.setColour(colour_);
        for (const auto& r : runs_) {
            // A digit sits centred in its cell; a run of other text starts where it begins.
            g.drawText(r.text, juce::Rectangle<float>(x, area.getY(), r.digit ? r.width : r.width + 1.0f, area.getHeight()),
                       r.digit ? juce::Justification::centred : juce::Justification::centredLeft, false);
            x += r.width;
        }
    }

private:
    struct Run {
        juce::String text;
        float width;
        bool digit;
    };
    juce::Font font_;
    juce::Colour colour_;
    float digitWidth_ = 0.0f;
    std::vector<Run> runs_;
    float width_ = 0.0f;
};

}  // namespace

// The label on one line: a text of several lines shows its first, cut with an ellipsis. It is as
// wide as that line plus its insets, so the marquee scrolls it when it does not fit.
class SongScrubberWidget::Label : public juce::Component {
public:
    static constexpr int inset = 8;

    Label() { setInterceptsMouseClicks(false, false); }

    void setText(const juce::String& text)
    {
        text_ = oneLineLabel(text);
        const TabularLine line(text_, labelStyle());
        setSize(static_cast<int>(std::ceil(line.width())) + 2 * inset,
                static_cast<int>(std::ceil(labelStyle().lineHeightInPoints())));
        repaint();
    }

    void paint(juce::Graphics& g) override
    {
        TabularLine(text_, labelStyle())
            .draw(g, getLocalBounds().toFloat().reduced(static_cast<float>(inset), 0.0f), juce::Justification::centred);
    }

private:
    juce::String text_;
};

juce::String SongScrubberWidget::oneLineLabel(const juce::String& text)
{
    const int end = text.indexOfAnyOf("\r\n");
    if (end < 0)
        return text;
    return text.substring(0, end).trimEnd() + juce::String::charToString(juce::juce_wchar(0x2026));
}

SongScrubberWidget::SongScrubberWidget(ScrubberHolders holders, runtime::Scheduler& scheduler)
    : holders_(holders),
      pauseButton_(
          pauseIcon, juce::Rectangle<float>(38.0f, 38.0f), [this] { pausePressed(); }, "Pause"),
      scheduler_(scheduler),
      labelAnimation_(scheduler, changeDuration),
      barAnimation_(scheduler, changeDuration, holders.playback.sectionView() ? 1.0 : 0.0),
      pauseAnimation_(scheduler, changeDuration, holders.playback.state() == PlaybackType::paused ? 0.0 : 1.0)
{
    slider_ = std::make_unique<SmallScrubberWidget>(holders_.highway.mode(), holders_);
    addAndMakeVisible(*slider_);
    auto label = std::make_unique<Label>();
    label_ = label.get();
    marquee_ = std::make_unique<MarqueeWidget>(
        std::move(label),
        MarqueeWidget::Durations{runtime::Milliseconds(5000), runtime::Milliseconds(5000), runtime::Milliseconds(800)});
    addAndMakeVisible(*marquee_);
    addAndMakeVisible(pauseButton_);

    const auto relayout = [this] {
        resized();
        repaint();
    };
    labelTick_ = labelAnimation_.addListener(relayout);
    // The row grows with the section strip and shrinks with the slider: its owner lays out around
    // the new height (childBoundsChanged), so the strip and the time row below it stay in view.
    barTick_ = barAnimation_.addListener([this, relayout] {
        if (getWidth() > 0 && getHeight() != preferredHeight())
            setSize(getWidth(), preferredHeight());
        relayout();
    });
    pauseTick_ = pauseAnimation_.addListener(relayout);
    playbackListener_ = holders_.playback.addListener([this] { playbackChanged(); });
    durationListener_ = holders_.duration.addListener([this] { rebuild(); });
    highwayListener_ = holders_.highway.addListener([this] { rebuild(); });
    rebuild();
}

SongScrubberWidget::~SongScrubberWidget() = default;

void SongScrubberWidget::playbackChanged()
{
    // The label slides into place while the song plays or counts in, and out when it pauses.
    if (holders_.playback.state() == PlaybackType::paused)
        labelAnimation_.reverse();
    else
        labelAnimation_.forward();
    barAnimation_.animateTo(holders_.playback.sectionView() ? 1.0 : 0.0);
    pauseAnimation_.animateTo(holders_.playback.state() == PlaybackType::paused ? 0.0 : 1.0);
    rebuild();
}

BigScrubberFields SongScrubberWidget::stripFields() const
{
    auto& highway = holders_.highway;
    // The strip is as wide as the row (the left pane on the desktop, where the window is wider):
    // the playing section's card is centred in the strip itself.
    BigScrubberFields fields;
    fields.position = highway.getBigScrubberPosition(holders_.duration.currentTime(), static_cast<double>(getWidth()) - 48.0);
    fields.onSelect = [&highway](const Midi& marker) { highway.changeMidiSection(marker); };
    fields.adjustedJazzKit = holders_.adjustedJazzKit();
    fields.sections = highway.getMidiSections();
    fields.selectedSection = highway.selectedSection();
    fields.transitions = highway.getTransitions();
    return fields;
}

void SongScrubberWidget::rebuild()
{
    const bool sectionView = holders_.playback.sectionView();
    if (sectionView && strip_ == nullptr) {
        strip_ = std::make_unique<BigScrubberWidget>(stripFields(), scheduler_);
        addAndMakeVisible(*strip_);
    } else if (sectionView) {
        // Rebuilds keep the offset the player scrolled to.
        strip_->setFields(stripFields());
    } else if (strip_ != nullptr) {
        strip_.reset();
    }
    slider_->setVisible(!sectionView);

    auto& highway = holders_.highway;
    const juce::String text = highway.selectedSection().has_value() ? juce::String(highway.getSectionLabel())
                                                                    : juce::String(highway.chapter().songTitle);
    if (text != labelText_) {
        labelText_ = text;
        label_->setText(text);
    }
    marquee_->setVisible(!sectionView);
    resized();
    repaint();
}

void SongScrubberWidget::pausePressed()
{
    // Host and highway stop at the same place: a seek to the position just reached.
    holders_.playback.pausePressed();
    holders_.duration.updateProgress(holders_.duration.currentTime());
}

double SongScrubberWidget::currentBarHeight() const
{
    return sliderBarHeight + (stripBarHeight - sliderBarHeight) * barAnimation_.value();
}

double SongScrubberWidget::currentPauseWidth() const
{
    return pauseButtonWidth * pauseAnimation_.value();
}

int SongScrubberWidget::timeRowHeight() const
{
    return static_cast<int>(std::ceil(timeStyle().lineHeightInPoints()));
}

int SongScrubberWidget::preferredHeight() const
{
    if (holders_.highway.mode() == NoteHighwayMode::performance)
        return performanceHeight;
    return thumbOverhang + static_cast<int>(std::ceil(currentBarHeight())) + barGap + timeRowHeight();
}

void SongScrubberWidget::resized()
{
    auto area = getLocalBounds();
    const int pauseWidth = static_cast<int>(std::lround(currentPauseWidth()));
    auto pauseArea = area.removeFromRight(pauseWidth);
    pauseButton_.setVisible(pauseWidth > 0);
    pauseButton_.setBounds(pauseArea.withTrimmedRight(std::min(pauseWidth, pauseButtonRightInset)));

    area.removeFromTop(thumbOverhang);
    const int barHeight = static_cast<int>(std::lround(currentBarHeight()));
    const auto bar = area.removeFromTop(barHeight);
    slider_->setBounds(bar.withSizeKeepingCentre(bar.getWidth(), SmallScrubberWidget::preferredHeight));
    if (strip_ != nullptr)
        strip_->setBounds(bar);
    area.removeFromTop(barGap);
    const auto timeRow = area.removeFromTop(timeRowHeight()).reduced(timeRowInset, 0);

    // The label between the two times (its insets are its own); it slides in from below.
    const float timeWidth = std::ceil(TabularLine("-00:00", timeStyle()).width()) + 4.0f;
    auto labelArea = timeRow.toFloat().reduced(timeWidth, 0.0f);
    const double slide = runtime::Curves::easeOut.transform(labelAnimation_.value());
    const float drop = static_cast<float>((1.0 - slide) * labelSlideDistance * labelArea.getHeight());
    marquee_->setBounds(labelArea.translated(0.0f, drop).toNearestInt());
}

void SongScrubberWidget::paint(juce::Graphics& g)
{
    const int pauseWidth = static_cast<int>(std::lround(currentPauseWidth()));
    auto area = getLocalBounds().withTrimmedRight(pauseWidth);
    area.removeFromTop(thumbOverhang + static_cast<int>(std::lround(currentBarHeight())) + barGap);
    const auto timeRow = area.removeFromTop(timeRowHeight()).reduced(timeRowInset, 0).toFloat();
    TabularLine(holders_.duration.currentTimeFormatted(), timeStyle()).draw(g, timeRow, juce::Justification::centredLeft);
    TabularLine(holders_.duration.timeRemainingFormatted(), timeStyle()).draw(g, timeRow, juce::Justification::centredRight);
}

}  // namespace kelvanto
