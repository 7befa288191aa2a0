// The note highway: the assembled area at the smallest window's size (455 x 751 right of the left
// pane) during the count-in, mid-groove with flashes of every kind, in a loop, with notes of every
// dynamic and with a streak, and at a larger window; the beat rings on their own at two points of
// the beat; the lane icon row with a stick over the snare.
#include "highway_scene_world.h"
#include "highway_songs.h"
#include "scene_registry.h"

#include "utils/painters/perspective_canvas.h"
#include "utils/styles/theme.h"
#include "widgets/highway/note_highway_ring.h"

#include <functional>

namespace kelvanto::scenes {
namespace {

// A world and the area that shows it.
class HighwayScene : public juce::Component {
public:
    using Setup = std::function<void(HighwayWorld&)>;

    HighwayScene(std::vector<SongNote> notes, const Setup& setup, std::vector<SongNote> markers = {})
        : world_(notes, 120.0, 120.0, markers)
    {
        setup(world_);
        area_ = std::make_unique<NoteHighwayArea>(world_.holders());
        area_->setDisplayScale(1.0);
        addAndMakeVisible(*area_);
    }
    ~HighwayScene() override { area_.reset(); }

    void resized() override { area_->setBounds(getLocalBounds()); }

    HighwayWorld& world() { return world_; }

private:
    HighwayWorld world_;
    std::unique_ptr<NoteHighwayArea> area_;
};

Scene highwayScene(const char* name, int width, int height, std::vector<SongNote> notes, HighwayScene::Setup setup,
                   std::vector<SongNote> markers = {})
{
    return {name, width, height, [notes, setup, markers] { return std::make_unique<HighwayScene>(notes, setup, markers); }};
}

// Mid-groove at 3.5 s: a missed crash, a perfect snare with its burst, an early kick, a late
// hi-hat and a misplayed tom, their flashes at different ages.
void grooveWithFlashes(HighwayWorld& world)
{
    const double w = world.highway.hitWindow();
    world.miss(49, 0.0, 3.3);
    world.passTime(60);
    world.strike(36, 3.0 - 2 * w);
    world.passTime(60);
    world.strike(42, 3.25 + 2 * w);
    world.passTime(60);
    world.strike(50, 3.4);
    world.passTime(60);
    world.strike(38, 3.5);
    world.passTime(40);
    world.showAt(3.5);
}

// Each lane: a soft, a normal and a hard note, one after the other; pedal hi-hats with their foot.
std::vector<SongNote> dynamicsSong()
{
    const int lanes[] = {49, 42, 38, 36, 50, 45, 41, 51};
    std::vector<SongNote> notes;
    for (int lane = 0; lane < 8; ++lane)
        for (int k = 0; k < 3; ++k)
            notes.push_back({0.5 + 0.125 * lane + 0.75 * k, lanes[lane], k == 0 ? 64 : k == 1 ? 96 : 120});
    notes.push_back({0.3, 44, 96});
    notes.push_back({1.0, 44, 64});
    return notes;
}

const SceneRegistrar countIn(highwayScene("highway-countin", 455, 751, grooveSong(8), [](HighwayWorld& world) {
    // The last count-in beat: the song waits at 0, the highway is 0.6 s behind it.
    world.showAt(-0.6, 0.0, 3);
}));

const SceneRegistrar groove(highwayScene("highway-groove-3.5s", 455, 751, grooveSong(8), grooveWithFlashes));

const SceneRegistrar loop(highwayScene("highway-loop", 455, 751, grooveSong(8),
                                       [](HighwayWorld& world) {
                                           for (const auto& section : world.highway.getMidiSections())
                                               if (section.start == 2.0)
                                                   world.highway.changeMidiSection(section);
                                           world.showAt(3.6);
                                       },
                                       {{0.0, 1, 2}, {2.0, 4, 2}, {4.0, 10, 4}}));

const SceneRegistrar hardSoft(highwayScene("highway-hard-soft", 455, 751, dynamicsSong(),
                                           [](HighwayWorld& world) { world.showAt(0.2); }));

const SceneRegistrar streakSix(highwayScene("highway-streak-6", 455, 751, grooveSong(8), [](HighwayWorld& world) {
    // Six hi-hats in a row struck on time; their flashes are over.
    for (int k = 0; k < 6; ++k)
        world.strike(42, 2.0 + 0.25 * k);
    world.passTime(600);
    world.showAt(3.4);
}));

const SceneRegistrar largeWindow(highwayScene("highway-area-1400x1000", 1400 - 376, 1000, grooveSong(8), grooveWithFlashes));

// The seven rings alone, laid out as in the area at the smallest window, on a dark page so that
// their white shows.
class RingsScene : public juce::Component {
public:
    explicit RingsScene(double highwayTime)
        : highwayTime_(highwayTime)
    {
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xFF3A3A3A));
        const auto layout = NoteHighwayLayout::forArea(getWidth(), getHeight());
        for (int i = 0; i < NoteHighwayRing::count; ++i) {
            const auto ring = NoteHighwayRing::at(i, highwayTime_, 120.0);
            PerspectiveCanvas canvas(g, layout.ringToArea(ring), getLocalBounds().toFloat());
            ring.paint(canvas);
        }
    }

private:
    double highwayTime_;
};

const SceneRegistrar ringsAtBeat({"rings-frac-0", 455, 751, [] { return std::make_unique<RingsScene>(10.0); }});
// Half a beat at 120 bpm is a quarter second.
const SceneRegistrar ringsHalfBeat({"rings-frac-0.5", 455, 751, [] { return std::make_unique<RingsScene>(10.25); }});

// The lane icon row with a stick over the snare.
class LaneIconsScene : public juce::Component {
public:
    LaneIconsScene()
        : world_({}, 120.0, 10.0)
    {
        world_.hoverPad(2);
        images_.prepare(1.0, 1.0);
        icons_ = std::make_unique<NoteHighwayDrumIcons>(world_.hover, world_.kit, nullptr, images_);
        addAndMakeVisible(*icons_);
    }
    ~LaneIconsScene() override { icons_.reset(); }
    void resized() override { icons_->setTopLeftPosition(0, 0); }

private:
    HighwayWorld world_;
    HighwayImages images_;
    std::unique_ptr<NoteHighwayDrumIcons> icons_;
};

const SceneRegistrar laneIcons({"lane-icons-hover", NoteHighwayDrumIcons::rowWidth, NoteHighwayDrumIcons::rowHeight,
                                [] { return std::make_unique<LaneIconsScene>(); }});

}  // namespace
}  // namespace kelvanto::scenes
