#include "widgets/scrubbers/song_scrubber_widget.h"

#include "runtime/Curves.h"
#include "utils/styles/text_theme.h"

#include <cmath>

namespace kelvanto {
namespace {

TextStyle timeStyle() { return text_themes::textTheme.button; }
TextStyle labelStyle() { return text_themes::textTheme.button.withWeightStep(-1); }

// Lays `text` out with every digit in a cell of the widest digit's width, so running times do not
// jitter (tabular figures).
void drawTabularLine(juce::Graphics& g, const juce::String& text, const TextStyle& style, juce::Rectangle<float> area,
                     juce::Justification justification)
{
    const auto font = style.font();
    float digitWidth = 0.0f;
    for (char digit = '0'; digit <= '9'; ++digit)
        digitWidth = std::max(digitWidth, font.getStringWidthFloat(juce::String::charToString(digit)));
    const auto widthOf = [&](juce::juce_wchar c) {
        return juce::CharacterFunctions::isDigit(c) ? digitWidth : font.getStringWidthFloat(juce::String::charToString(c));
    };
    float total = 0.0f;
    for (const auto c : text)
        total += widthOf(c);
    float x = justification.testFlags(juce::Justification::right)               ? area.getRight() - total
              : justification.testFlags(juce::Justification::horizontallyCentred) ? area.getCentreX() - total / 2.0f
                                                                                   : area.getX();
    g.setFont(font);
    g.setColour(style.resolvedColour());
    for (const auto c : text) {
        const float w = widthOf(c);
        g.drawText(juce::String::charToString(c), juce::Rectangle<float>(x, area.getY(), w, area.getHeight()), juce::Justification::centred,
                   false);
        x += w;
    }
}

}  // namespace

// The label at its natural width, for the marquee.
class SongScrubberWidget::Label : public juce::Component {
public:
    void setText(const juce::String& text)
    {
        text_ = text;
        setSize(static_cast<int>(std::ceil(labelStyle().font().getStringWidthFloat(text_))) + 1,
                static_cast<int>(std::ceil(labelStyle().lineHeightInPoints())));
        repaint();
    }
    void paint(juce::Graphics& g) override
    {
        drawStyledLine(g, text_, labelStyle(), getLocalBounds().toFloat(), juce::Justification::centred);
    }

private:
    juce::String text_;
};

SongScrubberWidget::SongScrubberWidget(ScrubberHolders holders, runtime::Scheduler& scheduler)
    : holders_(holders),
      pauseButton_(pauseIcon, juce::Rectangle<float>(38.0f, 38.0f), [this] { pausePressed(); }, "Pause"),
      labelAnimation_(scheduler, changeDuration),
      barAnimation_(scheduler, changeDuration, holders.playback.sectionView() ? 1.0 : 0.0),
      pauseAnimation_(scheduler, changeDuration, holders.playback.state() == PlaybackType::paused ? 0.0 : 1.0)
{
    slider_ = std::make_unique<SmallScrubberWidget>(holders_.highway.mode(), holders_);
    addAndMakeVisible(*slider_);
    auto label = std::make_unique<Label>();
    label_ = label.get();
    marquee_ = std::make_unique<MarqueeWidget>(std::move(label), MarqueeWidget::Durations{runtime::Milliseconds(5000),
                                                                                           runtime::Milliseconds(5000),
                                                                                           runtime::Milliseconds(800)});
    addAndMakeVisible(*marquee_);
    addAndMakeVisible(pauseButton_);

    const auto relayout = [this] {
        resized();
        repaint();
    };
    labelTick_ = labelAnimation_.addListener(relayout);
    barTick_ = barAnimation_.addListener(relayout);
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
    const auto* window = getTopLevelComponent();
    const double windowWidth = static_cast<double>(window != nullptr ? window->getWidth() : getWidth());
    BigScrubberFields fields;
    fields.position = highway.getBigScrubberPosition(holders_.duration.currentTime(), windowWidth - 48.0);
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
        strip_ = std::make_unique<BigScrubberWidget>(stripFields());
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

double SongScrubberWidget::currentPauseWidth() const { return pauseButtonWidth * pauseAnimation_.value(); }

int SongScrubberWidget::timeRowHeight() const { return static_cast<int>(std::ceil(timeStyle().lineHeightInPoints())); }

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

    // The label between the two times, inset 8; it slides in from below.
    const float timeWidth = std::ceil(timeStyle().font().getStringWidthFloat("-00:00")) + 4.0f;
    auto labelArea = timeRow.toFloat().reduced(timeWidth + 8.0f, 0.0f);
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
    drawTabularLine(g, holders_.duration.currentTimeFormatted(), timeStyle(), timeRow, juce::Justification::centredLeft);
    drawTabularLine(g, holders_.duration.timeRemainingFormatted(), timeStyle(), timeRow, juce::Justification::centredRight);
}

}  // namespace kelvanto
