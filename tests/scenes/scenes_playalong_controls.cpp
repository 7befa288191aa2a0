// The play-along's controls: the tempo sheet and the volume sheet (vocal track muted) rising in the
// left pane, the song-position row with its seek slider mid-song and with a two-line title cut to
// one, the section strip with one and with five sections, the results strip half way through a
// change of selection, and the grade bar in each of its looks.
#include "playalong_controls_world.h"
#include "scene_registry.h"

#include "screens/playalong_controls/metronome_settings_widget.h"
#include "screens/playalong_controls/volume_settings_widget.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/page_routes.h"
#include "widgets/scrubbers/big_scrubber_widget.h"
#include "widgets/scrubbers/song_scrubber_widget.h"
#include "widgets/scrubbers/top_scrubber_widget.h"

namespace kelvanto::scenes {
namespace {

constexpr int leftPaneWidth = 375, windowHeight = 751;
constexpr int highwayAreaWidth = 455;

// The left pane's navigator with a plain page, and a sheet opened on it.
class SheetScene : public juce::Component {
public:
    using Open = std::function<void(Navigator&, ControlsWorld&)>;

    explicit SheetScene(const Open& open)
    {
        navigator_ = std::make_unique<Navigator>(world_.clock);
        navigator_->setInitialRoute(std::make_unique<CrossDissolveRoute>(std::make_unique<juce::Component>()));
        addAndMakeVisible(*navigator_);
        open_ = open;
    }
    ~SheetScene() override { navigator_.reset(); }

    void resized() override
    {
        navigator_->setBounds(getLocalBounds());
        if (open_) {
            open_(*navigator_, world_);
            open_ = nullptr;
        }
        world_.runFrames(600);
    }

private:
    ControlsWorld world_;
    std::unique_ptr<Navigator> navigator_;
    Open open_;
};

const SceneRegistrar tempoSheet({"tempo-sheet", leftPaneWidth, windowHeight, [] {
                                     return std::make_unique<SheetScene>([](Navigator& navigator, ControlsWorld& world) {
                                         (void)MetronomeSettingsWidget::show(navigator, world.highway, world.playback);
                                     });
                                 }});

const SceneRegistrar volumeSheetMuted({"volume-sheet-muted", leftPaneWidth, windowHeight, [] {
                                           return std::make_unique<SheetScene>([](Navigator& navigator, ControlsWorld& world) {
                                               world.playback.updateVolume(VolumeType::vocalTrack, 0.557);
                                               world.playback.muteVolume(VolumeType::vocalTrack, true);
                                               world.playback.updateVolume(VolumeType::instrumentalTrack, 0.8);
                                               (void)VolumeSettingsWidget::show(navigator, world.playback);
                                           });
                                       }});

// The song-position row under the highway, on the panel's background.
class ScrubberScene : public juce::Component {
public:
    using Setup = std::function<void(ControlsWorld&)>;

    ScrubberScene(std::vector<SongNote> markers, const Setup& setup, Chapter chapter = ControlsWorld::songChapter())
        : world_(std::move(markers), 100.0, std::move(chapter))
    {
        scrubber_ = std::make_unique<SongScrubberWidget>(world_.holders(), world_.clock);
        addAndMakeVisible(*scrubber_);
        setup_ = setup;
    }
    ~ScrubberScene() override { scrubber_.reset(); }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::white); }
    void resized() override
    {
        scrubber_->setBounds(getLocalBounds().reduced(0, 12));
        if (setup_) {
            setup_(world_);
            setup_ = nullptr;
        }
        world_.runFrames(400);
        scrubber_->setBounds(getLocalBounds().reduced(0, 12).withHeight(scrubber_->preferredHeight()));
    }

private:
    ControlsWorld world_;
    std::unique_ptr<SongScrubberWidget> scrubber_;
    Setup setup_;
};

Scene scrubberScene(const char* name, std::vector<SongNote> markers, ScrubberScene::Setup setup,
                    Chapter chapter = ControlsWorld::songChapter())
{
    return {name, highwayAreaWidth, 96,
            [markers, setup, chapter] { return std::make_unique<ScrubberScene>(markers, setup, chapter); }};
}

// Playing in the second section (the Verse), 30 s in.
const SceneRegistrar scrubberSmall(scrubberScene("scrubber-small", fiveSections(), [](ControlsWorld& world) {
    world.playback.playPressed(world.highway);
    world.playback.startPlaying();
    world.showAt(30.0);
}));

// A title of two lines shows its first, cut with an ellipsis, while the song plays.
Chapter twoLineTitle()
{
    auto chapter = ControlsWorld::songChapter();
    chapter.songTitle = "Backbeat Boulevard\n(Live at the Hall)";
    return chapter;
}
const SceneRegistrar scrubberLabelEllipsis(scrubberScene(
    "scrubber-label-ellipsis", fiveSections(),
    [](ControlsWorld& world) {
        world.playback.playPressed(world.highway);
        world.playback.startPlaying();
        world.showAt(30.0);
    },
    twoLineTitle()));

// The loop view of a song with one section.
const SceneRegistrar scrubberBigOne(scrubberScene("scrubber-big-1-section", {{0.0, 4, 100}}, [](ControlsWorld& world) {
    world.showAt(12.0);
    world.playback.loopPressed();
}));

// The loop view with the first Verse looped, opened at 30 s: the Intro's end, the Verse and the
// transition over them.
const SceneRegistrar scrubberBigFive(scrubberScene("scrubber-big-5-sections", fiveSections(), [](ControlsWorld& world) {
    world.showAt(30.0);
    world.highway.changeMidiSection(world.highway.getMidiSections()[1]);
    world.playback.loopPressed();
}));

// The results strip moving its selection from the failed transition to the failed Verse, top to
// bottom: before the change, 150 ms into it (the transition half way from 146 to 156, its border
// half faded, the selection marks half grown and half shrunk) and after it.
class ResultsStripChangeScene : public juce::Component {
public:
    static constexpr int gap = 16;
    static constexpr int width = highwayAreaWidth;
    static constexpr int height = gap + 3 * (BigScrubberWidget::preferredHeight + gap);

    ResultsStripChangeScene()
    {
        const auto marker = [](int id, double start, double length, int note) { return Midi{id, start, length, note, 100}; };
        summary_.midiSections = {marker(1, 0.0, 20.0, 1), marker(2, 20.0, 20.0, 4), marker(4, 40.0, 20.0, 10)};
        summary_.transitions = {marker(3, 38.0, 2.0, Midi::transitionNote)};
        summary_.sectionScores = {{1, false, true}, {2, false, false}, {3, true, false}, {4, false, true}};
        for (auto& strip : strips_) {
            BigScrubberFields fields;
            fields.sections = summary_.midiSections;
            fields.transitions = summary_.transitions;
            fields.selectedSection = summary_.transitions.front();
            fields.summary = &summary_;
            strip = std::make_unique<BigScrubberWidget>(fields, clock_);
            addAndMakeVisible(*strip);
        }
        select(*strips_[2]);
        runFrames(400);
        select(*strips_[1]);
        runFrames(150);
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFFF8F8F8)); }
    void resized() override
    {
        for (size_t i = 0; i < strips_.size(); ++i)
            strips_[i]->setBounds(0, gap + static_cast<int>(i) * (BigScrubberWidget::preferredHeight + gap), getWidth(),
                                  BigScrubberWidget::preferredHeight);
    }

private:
    void select(BigScrubberWidget& strip)
    {
        auto fields = strip.fields();
        fields.selectedSection = summary_.midiSections[1];
        strip.setFields(std::move(fields));
    }
    // Frames 16 ms apart until `milliseconds` have passed since the first.
    void runFrames(int milliseconds)
    {
        clock_.frame();
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 16) {
            clock_.advance(runtime::Milliseconds(std::min(16, milliseconds - elapsed)));
            clock_.frame();
        }
    }

    runtime::ManualScheduler clock_;
    NoteHighwaySummary summary_;
    std::array<std::unique_ptr<BigScrubberWidget>, 3> strips_;
};

const SceneRegistrar resultsStripChange({"results-strip-selection-150ms", ResultsStripChangeScene::width,
                                         ResultsStripChangeScene::height,
                                         [] { return std::make_unique<ResultsStripChangeScene>(); }});

// The grade bar's looks, top to bottom: red at 0.5, green at 0.8 (moderate), gold when full, red at
// 0.8 at the challenging level (its one checkpoint), and 0.2 with no checkpoint reached.
struct GradeBarCase {
    double value;
    ChapterLevel level;
};
const GradeBarCase gradeBarCases[] = {{0.5, ChapterLevel::moderate},
                                      {0.8, ChapterLevel::moderate},
                                      {1.0, ChapterLevel::moderate},
                                      {0.8, ChapterLevel::challenging},
                                      {0.2, ChapterLevel::basic}};

class GradeBarsScene : public juce::Component {
public:
    GradeBarsScene()
    {
        for (const auto& c : gradeBarCases) {
            bars_.push_back(std::make_unique<TopScrubberWidget>(c.value, c.level));
            addAndMakeVisible(*bars_.back());
        }
    }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::white); }
    void resized() override
    {
        for (size_t i = 0; i < bars_.size(); ++i)
            bars_[i]->setBounds(0, static_cast<int>(i) * TopScrubberWidget::preferredHeight, getWidth(),
                                TopScrubberWidget::preferredHeight);
    }

private:
    std::vector<std::unique_ptr<TopScrubberWidget>> bars_;
};

const SceneRegistrar gradeBars({"grade-bar-cases", highwayAreaWidth, TopScrubberWidget::preferredHeight * 5,
                                [] { return std::make_unique<GradeBarsScene>(); }});

}  // namespace
}  // namespace kelvanto::scenes
