/*
 * Supplies simple drawings for the parts of a results view that the caller has not provided.
 * withResultsStandIns() fills the empty entries of a set of factories, two with component makers
 * and two with plain paint functions. The section strip reports a tapped chip through its callback
 * but does not outline it; the outline changes when the owner calls setSelectedSection().
 */
#include "support/results_stand_in_views.h"

#include "utils/images/asset_bundle.h"
#include "utils/styles/text_theme.h"
#include "widgets/pressable.h"

namespace kelvanto::testing_support {
namespace {

// Stands in for the drum head tile: a rounded tile with a white border, gold when the drum head is
// earned and grey with a note when it is not.
class DrumHeadTileStandIn : public juce::Component {
public:
    explicit DrumHeadTileStandIn(bool earned)
        : earned_(earned)
    {
        // Clicks pass through to whatever lies beneath the tile.
        setInterceptsMouseClicks(false, false);
    }

    void paint(juce::Graphics& g) override
    {
        const auto tile = getLocalBounds().toFloat().withSizeKeepingCentre(100.0f, 100.0f);
        g.setColour(juce::Colours::white);
        g.fillRoundedRectangle(tile, 12.0f);
        g.setColour(earned_ ? juce::Colour(0xFFC8A900) : juce::Colour(0xFFC9C9C9));
        // The inset of 3 px leaves the white tile showing as the border. The note below is drawn
        // in both states; only this colour depends on `earned_`.
        g.fillRoundedRectangle(tile.reduced(3.0f), 10.0f);
        // The image is asked for at the display's pixel scale, and never below 1.
        const float scale = std::max(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        const auto note = AssetBundle::shared().getImage("assets/images/courses/music-note.png", scale);
        g.setOpacity(1.0f);
        g.drawImage(note, tile.withSizeKeepingCentre(32.0f, 32.0f), juce::RectanglePlacement::centred);
    }

private:
    bool earned_;
};

// Stands in for the grade bar: a grey track and a flat fill, gold when full, green from 0.75 below
// the challenging level, red otherwise.
void paintGradeBarStandIn(juce::Graphics& g, juce::Rectangle<float> box, double value, ChapterLevel level)
{
    // Leaves a bar 8 px high that starts 21 px below the top of the box: 16 trimmed, then 5 off
    // each side of the 18 px height.
    const auto track =
        box.withTrimmedLeft(16.0f).withTrimmedRight(16.0f).withTrimmedTop(16.0f).withHeight(18.0f).reduced(0.0f, 5.0f);
    g.setColour(juce::Colour(0xFFDADADA));
    g.fillRoundedRectangle(track, track.getHeight() / 2.0f);
    // The order matters, as full marks are gold at any level. A value of 0.8 is green at the
    // moderate level but red at the challenging one.
    const auto fillColour = value >= 1.0                      ? juce::Colour(0xFFC5A600)
        : value >= 0.75 && level != ChapterLevel::challenging ? juce::Colour(0xFF2B7A00)
                                                              : juce::Colour(0xFFB80024);
    g.setColour(fillColour);
    // The clamp keeps the fill inside the track, so 1.2 draws the same width as 1.0.
    g.fillRoundedRectangle(track.withWidth(track.getWidth() * static_cast<float>(std::clamp(value, 0.0, 1.0))),
                           track.getHeight() / 2.0f);
}

// Stands in for the section track: the sections' span as a light grey bar, a white line between
// sections.
void paintSectionTrackStandIn(juce::Graphics& g, juce::Rectangle<float> box, const NoteHighwaySummary& summary)
{
    g.setColour(juce::Colour(0xFFD6D6D6));
    g.fillRoundedRectangle(box, box.getHeight() / 2.0f);
    if (summary.midiSections.empty())
        return;
    // Takes the last section to be the one that ends latest, so the sections must be in time
    // order.
    const auto& last = summary.midiSections.back();
    const double end = last.start + last.duration;
    // Also keeps the division below from dividing by zero.
    if (end <= 0.0)
        return;
    g.setColour(juce::Colours::white);
    for (size_t i = 1; i < summary.midiSections.size(); ++i) {
        const auto x = box.getX() + static_cast<float>(summary.midiSections[i].start / end) * box.getWidth();
        g.fillRect(x - 1.0f, box.getY(), 2.0f, box.getHeight());
    }
}

// Stands in for the results strip: one chip per section, then one per transition, the selected
// one outlined.
class SectionStripStandIn : public SectionStripView {
public:
    SectionStripStandIn(const NoteHighwaySummary& summary, std::function<void(const Midi&)> onSelect)
    {
        auto add = [&](const Midi& marker) {
            // The callback and the marker are captured by value, so a chip still works after the
            // summary is gone.
            auto chip = std::make_unique<Chip>(marker, [onSelect, marker] { onSelect(marker); });
            addAndMakeVisible(*chip);
            chips_.push_back(std::move(chip));
        };
        for (const auto& section : summary.midiSections)
            add(section);
        for (const auto& transition : summary.transitions)
            add(transition);
    }

    void setSelectedSection(const std::optional<Midi>& selected) override
    {
        for (auto& chip : chips_) {
            // Chips are matched by comparing markers, and an empty selection clears every outline.
            chip->selected = selected && *selected == chip->marker;
            chip->repaint();
        }
    }

    void resized() override
    {
        if (chips_.empty())
            return;
        // Whole pixels only: 7 chips in 300 px get 42 each, and 6 px stay empty at the right. The
        // check above keeps an empty strip from dividing by zero.
        const int width = getWidth() / static_cast<int>(chips_.size());
        for (size_t i = 0; i < chips_.size(); ++i)
            chips_[i]->setBounds(static_cast<int>(i) * width, 0, width, getHeight());
    }

private:
    struct Chip : Pressable {
        Chip(Midi m, std::function<void()> tap)
            : Pressable(std::move(tap)),
              marker(m)
        {
        }
        void paint(juce::Graphics& g) override
        {
            const auto area = getLocalBounds().toFloat().reduced(2.0f);
            g.setColour(juce::Colour(0xFFC9C9C9));
            g.fillRoundedRectangle(area, 8.0f);
            if (selected) {
                g.setColour(juce::Colour(0xFF464646));
                // The 3 px stroke is centred on its path, so moving the path in by 1.5 keeps the
                // outline within the chip's fill.
                g.drawRoundedRectangle(area.reduced(1.5f), 8.0f, 3.0f);
            }
            drawStyledLine(g, marker.noteName(), text_themes::textTheme.bodyText2.withColour(juce::Colours::white),
                           area.reduced(6.0f, 0.0f), juce::Justification::centred);
        }
        Midi marker;
        bool selected = false;
    };
    std::vector<std::unique_ptr<Chip>> chips_;
};

}  // namespace

ResultsViewFactories withResultsStandIns(ResultsViewFactories factories)
{
    if (!factories.drumHead)
        factories.drumHead = [](const Chapter&, bool earned) { return std::make_unique<DrumHeadTileStandIn>(earned); };
    if (!factories.gradeBar)
        factories.gradeBar = paintGradeBarStandIn;
    if (!factories.sectionTrack)
        factories.sectionTrack = paintSectionTrackStandIn;
    // The scheduler goes unused, since this strip has no animation.
    if (!factories.sectionStrip)
        factories.sectionStrip = [](const NoteHighwaySummary& summary, std::function<void(const Midi&)> onSelect,
                                    runtime::Scheduler&) {
            return std::make_unique<SectionStripStandIn>(summary, std::move(onSelect));
        };
    return factories;
}

}  // namespace kelvanto::testing_support
