// The play-along's controls: the tempo and volume sheets (slider positions and texts, the order of
// the commands a drag sends, closing), the seek slider (its value, drag pauses then seeks to a
// section start), the song label cut to one line, the section strip (card sizes, corners and
// colours, results found by marker id, the scroll offset kept across rebuilds, a change of selection
// run over 300 ms in place), the section letters, the seek track's pieces and the
// grade bar's colours and checkpoints, probed on rendered pictures.
#include "highway_fixture.h"
#include "navigation/navigation_fixture.h"
#include "scenes/pixel_probes.h"

#include "models/highway/section_letter.h"
#include "screens/playalong/play_along_app_views.h"
#include "screens/playalong_controls/metronome_settings_widget.h"
#include "screens/playalong_controls/volume_settings_widget.h"
#include "screens/results/summary_section_widget.h"
#include "services/analytics/analytics_controller.h"
#include "state/duration_model.h"
#include "widgets/navigation/modal_bottom_sheet_route.h"
#include "widgets/scrubbers/big_scrubber_widget.h"
#include "widgets/scrubbers/slider_images.h"
#include "widgets/scrubbers/small_scrubber_widget.h"
#include "widgets/scrubbers/song_scrubber_widget.h"
#include "widgets/scrubbers/summary_small_scrubber_widget.h"
#include "widgets/scrubbers/top_scrubber_widget.h"

#include <gtest/gtest.h>

namespace kelvanto::testing {
namespace {

using scenes::countPixels;

using analytics::AnalyticsController;
using analytics::RecordingAnalyticsSink;

// Colour tests for the painted pictures; anti-aliasing and gradients move a channel by a few steps.
bool near(juce::Colour a, juce::Colour b)
{
    // The channels are promoted to int before subtracting, so a negative difference is handled by
    // abs. A difference of 4 passes and 5 fails; alpha must match exactly.
    constexpr int tolerance = 4;
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
        std::abs(a.getBlue() - b.getBlue()) <= tolerance && a.getAlpha() == b.getAlpha();
}

// The selection red 0xFFFF1744 (255, 23, 68) passes, while the paler 0xFFFF6E88 (255, 110, 136)
// just fails on its green of 110.
bool reddish(juce::Colour c)
{
    return c.getRed() > 150 && c.getGreen() < 110 && c.getBlue() < 140;
}
// The alpha check keeps an unpainted, fully transparent pixel from counting as grey, although its
// channels are equal.
bool greyish(juce::Colour c)
{
    return c.getAlpha() == 255 && std::abs(c.getRed() - c.getGreen()) < 6 && std::abs(c.getRed() - c.getBlue()) < 6;
}

// Intro, Verse, Chorus, Verse and Outro of 20 s each, with a transition at 38 s.
std::vector<SongEvent> fiveSectionSong()
{
    // The two-value entries are strokes of note 38; the longer ones are markers with note,
    // velocity and length. The last section ends at 80 + 20 = 100 s, the total the fixture
    // reports. The transition covers 38 to 40 s, the end of the first Verse.
    return {{1.0, 38},
            {21.0, 38},
            {0.0, 1, 100, 20.0},
            {20.0, 4, 100, 20.0},
            {40.0, 10, 100, 20.0},
            {60.0, 4, 100, 20.0},
            {80.0, 22, 100, 20.0},
            {38.0, 25, 100, 2.0}};
}

// The highway, the playback and the duration share one recording host, so its call list shows the
// commands of all of them in the order they were sent. Tests clear that list just before the
// action they examine.
class ControlsTest : public NavigationFixture {
protected:
    explicit ControlsTest(std::vector<SongEvent> song = fiveSectionSong())
        : highway(makeHighway(host, song, 120.0, NoteHighwayMode::practice)),
          playback(NoteHighwayMode::practice, host, clock),
          duration(NoteHighwayMode::practice, host, clock)
    {
        // Gives the sliders a 100 s song, so a track position of 0.3 means 30 s. What the setup
        // sent to the host is then cleared, so a test starts with an empty call list.
        duration.timeUpdated({0.0, 100.0, 0.0, 0.0}, highway.get());
        host.calls.clear();
    }

    // A press at the slider's position p (0..1) of its track, then drags to each further position.
    template <typename Slider> static void drag(Slider& slider, std::initializer_list<double> positions)
    {
        // The track is measured from the slider's bounds, so a sheet must be given its size before
        // a drag. Positions below 0 or above 1 put the pointer beyond the track's ends on purpose.
        const auto track = slider.trackBounds();
        bool first = true;
        for (const double p : positions) {
            const juce::Point<float> at(track.getX() + static_cast<float>(p) * track.getWidth(), track.getCentreY());
            // The first position is the press and the others are drags; no release is sent, so
            // whatever a test expects must already happen during the gesture.
            if (first)
                slider.mouseDown(mouseEventAt(slider, at));
            else
                slider.mouseDrag(mouseEventAt(slider, at));
            first = false;
        }
    }

    std::vector<std::string> eventNames() const
    {
        std::vector<std::string> names;
        for (const auto& event : analyticsEvents.events)
            names.push_back(event.name);
        return names;
    }

    // Declared ahead of the models because they are initialised from it in member order, and it
    // must outlive them.
    RecordingSongHost host;
    std::unique_ptr<NoteHighwayModel> highway;
    PlaybackModel playback;
    DurationModel duration;
    RecordingAnalyticsSink analyticsEvents{AnalyticsController::instance().client()};
};

// ---- tempo and volume sheets ------------------------------------------------------------------

TEST_F(ControlsTest, TheTempoRowSitsAtItsTempoAndReadsItRounded)
{
    struct Case {
        double bpm;
        double position;
        const char* text;
    };
    // A file tempo outside 60..240 is shown at the nearer end; the text keeps the tempo.
    for (const auto& c : {Case{120.0, 1.0 / 3.0, "120"}, Case{60.0, 0.0, "60"}, Case{240.0, 1.0, "240"},
                          Case{97.6, 37.6 / 180.0, "98"}, Case{300.0, 1.0, "300"}, Case{45.0, 0.0, "45"}}) {
        // The tempo is set before the sheet is built, so each case checks what a fresh row reads
        // from the model.
        highway->sendBpmTempo(c.bpm);
        MetronomeSettingsWidget sheet(*highway, playback);
        auto& row = sheet.row(MetronomeSettingsWidget::tempoRow);
        // The position is (bpm - 60) / 180: 97.6 gives 37.6 / 180 and the text rounds to 98. At
        // 300 the thumb stops at 1 while the text still says 300.
        EXPECT_NEAR(row.slider().value(), c.position, 1e-9) << c.bpm;
        EXPECT_EQ(VolumeRowWidget::valueText(row.fields()), c.text) << c.bpm;
        EXPECT_EQ(row.fields().icon, MetronomeSettingsWidget::tempoIcon);
    }
}

TEST_F(ControlsTest, AVolumeRowReadsWholePerCentRoundedAndZeroWhileMuted)
{
    struct Case {
        double volume;
        bool muted;
        double position;
        const char* text;
    };
    for (const auto& c : {Case{0.557, false, 0.557, "56%"}, Case{0.554, false, 0.554, "55%"}, Case{0.557, true, 0.0, "0%"},
                          Case{1.0, false, 1.0, "100%"}, Case{0.0, false, 0.0, "0%"}}) {
        // The volume is stored before muting, so the muted case has a real 0.557 behind its shown
        // zero.
        playback.updateVolume(VolumeType::vocalTrack, c.volume);
        playback.muteVolume(VolumeType::vocalTrack, c.muted);
        VolumeSettingsWidget sheet(playback);
        auto& row = sheet.row(VolumeSettingsWidget::vocalRow);
        // Muting changes what the row shows, not only its icon: 0.557 reads 56% when audible, and
        // 0% with the thumb at the start when muted.
        EXPECT_DOUBLE_EQ(row.slider().value(), c.position) << c.volume << " muted " << c.muted;
        EXPECT_EQ(VolumeRowWidget::valueText(row.fields()), c.text) << c.volume << " muted " << c.muted;
        EXPECT_EQ(row.fields().icon, c.muted ? VolumeSettingsWidget::vocalMutedIcon : VolumeSettingsWidget::vocalIcon);
    }
}

TEST_F(ControlsTest, DraggingAMutedVolumeUnmutesItFirstThenSendsEveryStepInOrder)
{
    // Muted before the sheet exists and before the list is cleared, so the muting's own command
    // isn't among the expected calls.
    playback.muteVolume(VolumeType::instrumentalTrack, true);
    VolumeSettingsWidget sheet(playback);
    sheet.setBounds(0, 0, 375, sheet.preferredHeight());
    host.calls.clear();
    analyticsEvents.events.clear();

    auto& row = sheet.row(VolumeSettingsWidget::instrumentalRow);
    drag(row.slider(), {0.25, 0.5, 0.75});

    // The unmute sends the stored volume's gain, then each step its own; only the steps log.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"setVolume 1 1", "setVolume 1 0.5", "setVolume 1 1", "setVolume 1 1.5"}));
    // Four host calls but three events. The gain sent is twice the position, 0.25 giving 0.5 and
    // 0.75 giving 1.5; the leading 1 is the stored volume of 0.5 restored by the unmute.
    EXPECT_EQ(eventNames(), (std::vector<std::string>(3, "instrumental_volume_changed")));
    EXPECT_FALSE(playback.isInstrumentalMuted());
    EXPECT_EQ(VolumeRowWidget::valueText(row.fields()), "75%");
    EXPECT_EQ(row.fields().icon, VolumeSettingsWidget::instrumentalIcon);
    // The other row is untouched.
    EXPECT_FALSE(playback.isVocalMuted());
    // The vocal volume still has its initial 0.5, so the drag reached only the row it was made on.
    EXPECT_DOUBLE_EQ(playback.vocalVolume(), 0.5);
}

TEST_F(ControlsTest, TheTempoSliderChangesTheSongsTempoAndTheMetronomeRowMutesAndUnmutes)
{
    MetronomeSettingsWidget sheet(*highway, playback);
    sheet.setBounds(0, 0, 375, sheet.preferredHeight());
    analyticsEvents.events.clear();

    // The middle of the track is 60 + 0.5 * 180 = 150 bpm. The song's own tempo is 120, so the
    // host gets the ratio 150 / 120 = 1.25 and not the tempo.
    drag(sheet.row(MetronomeSettingsWidget::tempoRow).slider(), {0.5});
    EXPECT_DOUBLE_EQ(highway->currentBpm(), 150.0);
    EXPECT_EQ(VolumeRowWidget::valueText(sheet.row(MetronomeSettingsWidget::tempoRow).fields()), "150");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"setPlaybackSpeed 1.25"}));
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"bpm_changed"}));

    // The metronome starts muted; its icon is the mute button.
    auto& metronome = sheet.row(MetronomeSettingsWidget::metronomeRow);
    EXPECT_EQ(metronome.fields().icon, MetronomeSettingsWidget::metronomeMutedIcon);
    // Only the host's list is cleared here. The event list keeps its one tempo entry, so the last
    // check can show that muting added none.
    host.calls.clear();
    tap(metronome.iconButton());
    EXPECT_FALSE(playback.isMetronomeMuted());
    EXPECT_EQ(metronome.fields().icon, MetronomeSettingsWidget::metronomeIcon);
    tap(metronome.iconButton());
    // Unmuting sends the gain of the stored volume, 1, and muting sends 0. The stored volume
    // itself isn't lost between the two taps.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"setVolume 2 1", "setVolume 2 0"}));
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"bpm_changed"})) << "muting logs nothing";
}

TEST_F(ControlsTest, APressOrDragThatLeavesTheThumbWhereItIsSendsAndLogsNothing)
{
    MetronomeSettingsWidget sheet(*highway, playback);
    sheet.setBounds(0, 0, 375, sheet.preferredHeight());
    // Unmuted beforehand; otherwise the first drag step would send an unmute command as well.
    playback.muteVolume(VolumeType::metronome, false);
    host.calls.clear();
    analyticsEvents.events.clear();

    // Repeated positions, and drags past the track's end, which all read as its end.
    drag(sheet.row(MetronomeSettingsWidget::tempoRow).slider(), {0.5, 0.5, 0.5, 1.2, 1.3, 1.4});
    // The position 0.25 is sent once as gain 0.5 and its repeat is silent. Then -0.2 reads as 0
    // and is sent, and -0.3 is also 0 and therefore silent.
    drag(sheet.row(MetronomeSettingsWidget::metronomeRow).slider(), {0.25, 0.25, -0.2, -0.3});
    // On the tempo track 0.5 gives 150 / 120 = 1.25, and 1.2 reads as the end, 240 / 120 = 2. The
    // further drags to 1.3 and 1.4 don't move the thumb, so six positions make two commands.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"setPlaybackSpeed 1.25", "setPlaybackSpeed 2", "setVolume 2 0.5", "setVolume 2 0"}));
    EXPECT_EQ(eventNames(),
              (std::vector<std::string>{"bpm_changed", "bpm_changed", "metronome_volume_changed", "metronome_volume_changed"}));
}

TEST_F(ControlsTest, TheSheetRisesFromTheBottomAndItsCloseItemClosesIt)
{
    int closed = 0;
    // The counter is watched from the moment the sheet is shown, so the final check also notices a
    // sheet that ends twice.
    countEnds(VolumeSettingsWidget::show(*navigator, playback), closed);
    settle();
    // A pointer cast, so that a route of another kind ends the test at the assertion; the
    // reference cast of the content below would throw instead.
    auto* route = dynamic_cast<ModalBottomSheetRoute*>(navigator->topRoute());
    ASSERT_NE(route, nullptr);
    auto& sheet = dynamic_cast<VolumeSettingsWidget&>(route->content());
    // As high as its rows, at the navigator's bottom edge.
    EXPECT_EQ(route->sheetBounds(navigator->getLocalBounds()),
              juce::Rectangle<int>(0, navigator->getHeight() - sheet.preferredHeight(), navigator->getWidth(),
                                   sheet.preferredHeight()));
    EXPECT_EQ(sheet.label(VolumeSettingsWidget::vocalRow), "Vocal Track Volume");
    EXPECT_EQ(sheet.label(VolumeSettingsWidget::instrumentalRow), "Instrumental Track Volume");

    auto* bar = sheet.scaffold().topBar();
    ASSERT_NE(bar, nullptr);
    auto* close = bar->trailing();
    ASSERT_NE(close, nullptr);
    tap(*close);
    // The closing runs over frames too, so the end of the route and the route count are checked
    // only after settling.
    settle();
    EXPECT_EQ(closed, 1);
    // The route below the sheet remains, which shows that closing took away the sheet alone.
    EXPECT_EQ(navigator->routeCount(), 1u);
    // The closed sheet no longer listens: changes of the holder reach nothing.
    playback.updateVolume(VolumeType::vocalTrack, 0.9);
}

// ---- seek slider ------------------------------------------------------------------------------

TEST(SmallScrubber, ValueFollowsTheLoopOrTheSongAndIsZeroWithoutALength)
{
    struct Case {
        double current, total;
        std::optional<double> sectionStart, sectionDuration;
        double expected;
    };
    // With a section, the value is (current - start) / duration held within 0 and 1: (75 - 60) /
    // 30 = 0.5, 50 lies before the section and gives 0, and 95 lies behind it and gives 1. Without
    // one it is current / total. A zero length gives 0 instead of a division by zero.
    for (const auto& c :
         {Case{30.0, 120.0, std::nullopt, std::nullopt, 0.25}, Case{0.0, 0.0, std::nullopt, std::nullopt, 0.0},
          Case{130.0, 120.0, std::nullopt, std::nullopt, 1.0}, Case{75.0, 120.0, 60.0, 30.0, 0.5},
          Case{50.0, 120.0, 60.0, 30.0, 0.0}, Case{95.0, 120.0, 60.0, 30.0, 1.0}, Case{61.0, 120.0, 60.0, 0.0, 0.0}})
        EXPECT_DOUBLE_EQ(SmallScrubberWidget::value(c.current, c.total, c.sectionStart, c.sectionDuration), c.expected)
            << c.current << " of " << c.total;
}

TEST_F(ControlsTest, DraggingThePracticeSliderPausesFirstThenSeeksFromSectionStartToSectionStart)
{
    // Loads the thumb picture before the slider is built, since the slider shows the playback's
    // picture and not one of its own.
    playback.setupImage(1.0);
    SmallScrubberWidget slider(NoteHighwayMode::practice, {playback, duration, *highway});
    slider.setBounds(0, 0, 428, SmallScrubberWidget::preferredHeight);
    ASSERT_TRUE(playback.sliderThumbImage().isValid());
    EXPECT_EQ(slider.thumbImage(), playback.sliderThumbImage()) << "the thumb is the one the song loaded";
    // The song has to be playing, or the drag would have nothing to pause. The commands of
    // starting are cleared before the drag.
    playback.playPressed(*highway);
    playback.startPlaying();
    host.calls.clear();

    // On the 100 s song these are 30, 33 and 50 s. The first two lie in the Verse from 20 to 40 s
    // and seek to 20; the third lies in the Chorus and seeks to 40. The pause comes once, at the
    // press, and a repeated target is still sent, unlike on the volume sliders.
    drag(slider, {0.3, 0.33, 0.5});
    EXPECT_EQ(
        host.calls,
        (std::vector<std::string>{"pauseSong", "pausedSong", "setSongPosition 20", "setSongPosition 20", "setSongPosition 40"}));
    EXPECT_EQ(playback.state(), PlaybackType::paused);
}

TEST_F(ControlsTest, TheSliderOnlyShowsProgressInPerformanceAndWhileASectionLoops)
{
    SmallScrubberWidget performance(NoteHighwayMode::performance, {playback, duration, *highway});
    performance.setBounds(0, 0, 428, SmallScrubberWidget::preferredHeight);
    drag(performance, {0.5});
    // The song has sections in both modes; the mode alone makes this track plain, as the practice
    // slider below shows.
    EXPECT_EQ(performance.track().form(), ScrubberTrackImage::Form::plain);

    SmallScrubberWidget practice(NoteHighwayMode::practice, {playback, duration, *highway});
    practice.setBounds(0, 0, 428, SmallScrubberWidget::preferredHeight);
    EXPECT_EQ(practice.track().form(), ScrubberTrackImage::Form::segments);
    // Choosing the Verse sends a section command of its own, so the list is cleared before the
    // drag that must send nothing.
    highway->changeMidiSection(highway->getMidiSections()[1]);
    host.calls.clear();
    drag(practice, {0.7});
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(practice.track().sections.empty()) << "a looped section's track shows no sections";
    EXPECT_EQ(practice.track().form(), ScrubberTrackImage::Form::plain);
}

TEST_F(ControlsTest, ASongWithoutSectionsOrWithAnEmptyLastSectionSeeksToTheStartAndDrawsThePlainTrack)
{
    // The first song has a stroke but no marker; the second has a marker of length zero.
    for (const auto& song : {std::vector<SongEvent>{{1.0, 38}}, std::vector<SongEvent>{{1.0, 38}, {0.0, 1, 100, 0.0}}}) {
        // The model is replaced in each round. The slider holding a reference to the former one is
        // local to the loop body, so it is gone before the replacement.
        ControlsTest::highway = makeHighway(host, song, 120.0, NoteHighwayMode::practice);
        SmallScrubberWidget slider(NoteHighwayMode::practice, {playback, duration, *highway});
        slider.setBounds(0, 0, 428, SmallScrubberWidget::preferredHeight);
        host.calls.clear();
        // The duration still says 100 s, so the press means 60 s. With no section to land in, the
        // seek falls back to 0.
        drag(slider, {0.6});
        EXPECT_EQ(host.calls, (std::vector<std::string>{"setSongPosition 0"}));
        EXPECT_EQ(slider.track().form(), ScrubberTrackImage::Form::plain);
        // It paints without dividing by the empty section.
        juce::Image picture(juce::Image::ARGB, 428, SmallScrubberWidget::preferredHeight, true);
        // Nothing is compared afterwards; it is enough that painting runs through.
        juce::Graphics g(picture);
        slider.paintEntireComponent(g, true);
    }
}

TEST_F(ControlsTest, ThePauseButtonShowsWhilePlayingAndPausesWhereTheSongIsWhileTheLabelSlidesOut)
{
    SongScrubberWidget row({playback, duration, *highway}, clock);
    row.setBounds(0, 0, 455, row.preferredHeight());
    // Both values start at rest: no room for the button and the label still out of view.
    EXPECT_EQ(row.currentPauseWidth(), 0.0);
    EXPECT_EQ(row.labelSlide(), 0.0) << "the label first comes into view when play is pressed";

    playback.playPressed(*highway);
    playback.startPlaying();
    // The button's width and the label's slide are animated, so their end values hold only after
    // the full duration has run in frames.
    runFrames(SongScrubberWidget::changeDuration);
    EXPECT_EQ(row.currentPauseWidth(), SongScrubberWidget::pauseButtonWidth);
    EXPECT_EQ(row.labelSlide(), 1.0);
    EXPECT_TRUE(row.pauseButton().isVisible());

    // A position inside the Chorus, which starts at 40 s, so a seek to the section start could be
    // told from a seek to the spot.
    duration.timeUpdated({42.5, 100.0, 0.0, 0.0}, highway.get());
    host.calls.clear();
    tap(row.pauseButton());
    // The button pauses and seeks to exactly 42.5, while a drag on the slider would snap to 40.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"pauseSong", "pausedSong", "setSongPosition 42.5"}));
    // The same duration is run again for the way back, and both values return to where they began.
    runFrames(SongScrubberWidget::changeDuration);
    EXPECT_EQ(row.currentPauseWidth(), 0.0);
    EXPECT_EQ(row.labelSlide(), 0.0);
}

TEST_F(ControlsTest, TheLoopViewSwapsTheSliderForTheStripAndTheLabelNamesTheLoopedSection)
{
    SongScrubberWidget row({playback, duration, *highway}, clock);
    row.setBounds(0, 0, 455, 80);
    EXPECT_EQ(row.labelText(), juce::String(highway->chapter().songTitle));
    // The label joins the section's letter and its name: the Verse is the second kind of section
    // in this song, hence "B Verse".
    highway->changeMidiSection(highway->getMidiSections()[1]);
    EXPECT_EQ(row.labelText(), "B Verse");

    playback.loopPressed();
    // The strip exists as soon as the loop view is switched on, before any frame. Only the bar's
    // height takes time to follow.
    ASSERT_NE(row.strip(), nullptr);
    EXPECT_FALSE(row.slider().isVisible());
    // Five sections give five cards; the transition isn't counted, as it floats above them as a
    // marker.
    EXPECT_EQ(row.strip()->items().size(), 5u);
    runFrames(SongScrubberWidget::changeDuration);
    EXPECT_EQ(row.currentBarHeight(), SongScrubberWidget::stripBarHeight);

    // Tapping the looped card again ends the loop; the label returns to the song's title.
    tap(*row.strip()->items()[1]);
    // Card 1 is the Verse chosen above, so this tap is the second choice of the same section,
    // which clears it.
    EXPECT_FALSE(highway->selectedSection().has_value());
    EXPECT_EQ(row.labelText(), juce::String(highway->chapter().songTitle));
    playback.playPressed(*highway);
    EXPECT_EQ(row.strip(), nullptr) << "pressing play switches the loop view off";
    EXPECT_TRUE(row.slider().isVisible());

    // A second model in performance mode; the row takes its height from the highway, although the
    // playback was built for practice.
    auto performance = makeHighway(host, fiveSectionSong(), 120.0, NoteHighwayMode::performance);
    SongScrubberWidget performanceRow({playback, duration, *performance}, clock);
    EXPECT_EQ(performanceRow.preferredHeight(), SongScrubberWidget::performanceHeight);
}

TEST(SongScrubberLabel, ATitleOfSeveralLinesShowsItsFirstCutWithAnEllipsis)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    // Spaces and a carriage return before the break are dropped, so "A Verse  \r\nsecond" becomes
    // "A Verse" and the ellipsis. A text that starts with a break leaves the ellipsis alone, and
    // an empty text gets none. The bytes e2 80 a6 are the ellipsis in UTF-8, so both texts must go
    // through fromUTF8.
    for (const auto& c :
         {Case{"Backbeat Boulevard", "Backbeat Boulevard"}, Case{"Backbeat Boulevard\n(Live)", "Backbeat Boulevard\xe2\x80\xa6"},
          Case{"A Verse  \r\nsecond", "A Verse\xe2\x80\xa6"}, Case{"\nhidden", "\xe2\x80\xa6"}, Case{"", ""}})
        EXPECT_EQ(SongScrubberWidget::oneLineLabel(juce::String::fromUTF8(c.text)), juce::String::fromUTF8(c.shown)) << c.text;
}

// ---- section strip ----------------------------------------------------------------------------

TEST(BigScrubberCards, WidthsCornersAlignmentAndColoursFor1To5Sections)
{
    const juce::Colour grey{0xFFC9C9C9}, light{0xFFF8F8F8}, red{0xFFFF1744};
    struct Case {
        size_t n;
        std::vector<float> widths;
    };
    // The cards at the ends are 220 wide and those between them 300, so one or two sections have
    // no wide card.
    for (const auto& c : {Case{1, {220}}, Case{2, {220, 220}}, Case{5, {220, 300, 300, 300, 220}}}) {
        for (size_t k = 0; k < c.n; ++k) {
            // An empty result means the live strip, which colours by position; a true or false
            // would give the results colours.
            const auto look = big_scrubber::cardLook(k, c.n, false, std::nullopt);
            EXPECT_EQ(look.width, c.widths[k]) << k << " of " << c.n;
            // A single card is both first and last, so it is rounded on both sides.
            EXPECT_EQ(look.roundLeft, k == 0) << k << " of " << c.n;
            EXPECT_EQ(look.roundRight, k + 1 == c.n) << k << " of " << c.n;
            // The first-card test comes before the last-card test, so a single card is aligned to
            // the left.
            const int align = k == 0 ? juce::Justification::centredLeft
                : k + 1 == c.n       ? juce::Justification::centredRight
                                     : juce::Justification::centred;
            EXPECT_EQ(look.align.getFlags(), align) << k << " of " << c.n;
            EXPECT_EQ(look.colours.background, k % 2 == 0 ? grey : light);
            EXPECT_EQ(look.colours.text, juce::Colour(0xFF464646));
            EXPECT_FALSE(look.colours.border.has_value());
            EXPECT_FALSE(look.lineLeft || look.lineRight) << "the live strip draws no lines";
        }
        // The last card has index 0, 1 and 4 in the three cases, so the red is seen to replace
        // both the grey and the light background.
        const auto selected = big_scrubber::cardLook(c.n - 1, c.n, true, std::nullopt);
        EXPECT_EQ(selected.colours.background, red);
        EXPECT_EQ(selected.colours.text, juce::Colours::white);
    }
}

TEST(BigScrubberCards, ResultsColoursBordersAndLines)
{
    struct Case {
        size_t k;
        bool selected, passed;
        uint32_t background;
        std::optional<uint32_t> border;
        bool lineLeft, lineRight;
    };
    // Selection changes three things at once: card 2 when passed goes from 0xFFC8A900 to
    // 0xFFB59900, gains a border and loses its right line. The unselected cards have no border,
    // and the first one has no line either.
    for (const auto& c :
         {Case{0, false, true, 0xFFC8A900, std::nullopt, false, false},
          Case{1, false, false, 0xFFE95D78, std::nullopt, true, true},
          Case{2, false, true, 0xFFC8A900, std::nullopt, false, true}, Case{2, true, true, 0xFFB59900, 0xFF917100, false, false},
          Case{4, true, false, 0xFFEA4867, 0xFFC90027, false, false}}) {
        const auto look = big_scrubber::cardLook(c.k, 5, c.selected, c.passed);
        EXPECT_EQ(look.colours.background, juce::Colour(c.background)) << c.k;
        EXPECT_EQ(look.colours.text, juce::Colours::white) << c.k;
        // The table holds plain numbers, so a present one is turned into a colour while an absent
        // one stays absent; the comparison then also covers whether there is a border.
        EXPECT_EQ(look.colours.border, c.border ? std::optional<juce::Colour>(juce::Colour(*c.border)) : std::nullopt) << c.k;
        EXPECT_EQ(look.lineLeft, c.lineLeft) << c.k;
        EXPECT_EQ(look.lineRight, c.lineRight) << c.k;
    }
    // The arguments are selected, then passed. An empty result gives the live colours, where a
    // selected transition has the same red as a selected card.
    EXPECT_EQ(big_scrubber::transitionColours(false, true).background, juce::Colour(0xFFEBC700));
    EXPECT_EQ(big_scrubber::transitionColours(true, false).background, juce::Colour(0xFFFF6E88));
    EXPECT_EQ(big_scrubber::transitionColours(false, false).background, juce::Colour(0xFFFF8DA2));
    EXPECT_EQ(big_scrubber::transitionColours(true, std::nullopt).background, juce::Colour(0xFFFF1744));
    EXPECT_EQ(big_scrubber::transitionColours(false, std::nullopt).background, juce::Colour(0xFFEBEBEB));
}

TEST_F(ControlsTest, TheStripOpensAtItsPositionKeepsThePlayersOffsetAndSelectsByTap)
{
    // The strip is driven by plain fields, with no model behind it. A tap only calls onSelect, and
    // the strip shows the new choice once it gets fields that contain it.
    BigScrubberFields fields;
    fields.position = 100.0;
    fields.sections = highway->getMidiSections();
    fields.transitions = highway->getTransitions();
    fields.onSelect = [this](const Midi& marker) { highway->changeMidiSection(marker); };
    BigScrubberWidget strip(fields, clock);
    strip.setBounds(0, 0, 400, BigScrubberWidget::preferredHeight);
    EXPECT_EQ(strip.scrollOffset(), 100);
    // Two spacers of 24, two end cards of 220 and three inner ones of 300 make 1388. That is far
    // wider than the 400 of the strip, so the opening offset of 100 isn't cut short.
    EXPECT_EQ(strip.contentWidth(), 24 + 220 + 3 * 300 + 220 + 24);
    // Cards follow the spacer; the transition floats by its rank.
    EXPECT_EQ(strip.items()[1]->getX(), 24 + 220);
    ASSERT_EQ(strip.transitionMarkers().size(), 1u);
    EXPECT_EQ(strip.transitionMarkers()[0]->getX(), 178);

    strip.scrollTo(350);
    tap(*strip.items()[2]);
    EXPECT_EQ(highway->selectedSection(), highway->getMidiSections()[2]);
    // The new fields carry the tapped section along with position 0, which would move the strip to
    // its start if a rebuild applied the position again.
    fields.selectedSection = highway->selectedSection();
    fields.position = 0.0;
    strip.setFields(fields);
    EXPECT_EQ(strip.scrollOffset(), 350) << "a rebuild keeps the player's offset";
    // Card 2 would be grey by its place; the red shows that the rebuild took over the selection.
    EXPECT_EQ(strip.items()[2]->look().colours.background, juce::Colour(0xFFFF1744));
    // The section goes to the host as start and length, 40 and 20 s for the Chorus.
    EXPECT_EQ(host.calls.back(), "setSongSection 40 20");
    EXPECT_EQ(strip.items()[2]->text().title(), "C - Chorus");
    EXPECT_EQ(strip.items()[2]->text().time(), "00:40");
}

TEST_F(ControlsTest, ACardRunningPastTheStripsEdgeKeepsItsTextInThePartThatShows)
{
    BigScrubberFields fields;
    fields.sections = highway->getMidiSections();
    BigScrubberWidget strip(fields, clock);
    // The second card (244 to 544) runs past the right edge.
    strip.setBounds(0, 0, 400, BigScrubberWidget::preferredHeight);
    // With the spacer of 24, the first card covers 24 to 244, the second 244 to 544 and the third
    // 544 to 844. The strip shows 400 of that.
    const auto& first = *strip.items()[0];
    const auto& second = *strip.items()[1];
    const auto& third = *strip.items()[2];
    // Gives the text's place in the strip's own coordinates, so the scroll offset is already taken
    // into account.
    const auto textOnStrip = [&strip](const BigScrubberItem& card) {
        return strip.getLocalArea(&card.text(), card.text().getLocalBounds());
    };
    // At offset 0 the second card shows from 244 to 400, which leaves its text 156.
    EXPECT_EQ(textOnStrip(second), juce::Rectangle<int>(244, 0, 156, BigScrubberWidget::preferredHeight))
        << "the text is centred in the part that shows";
    EXPECT_EQ(third.text().getBounds(), third.getLocalBounds()) << "a card out of view keeps its text over the whole card";

    // The first card runs past the left edge.
    strip.scrollTo(60);
    // At offset 60 the card starts at 24 - 60 = -36, so its text begins at the strip's edge and
    // ends at 184 with the card.
    EXPECT_EQ(textOnStrip(first).getX(), 0);
    EXPECT_EQ(textOnStrip(first).getRight(), 244 - 60);

    // The second card shows whole; too little of the first shows for its text, which keeps the card.
    strip.scrollTo(200);
    // At offset 200 the second card lies from 44 to 344, wholly inside, while only 44 of the first
    // one's 220 are left in view.
    EXPECT_EQ(second.text().getBounds(), second.getLocalBounds());
    EXPECT_EQ(first.text().getBounds(), first.getLocalBounds());
}

// ---- changes of selection on the strip --------------------------------------------------------

// A results strip of Intro (passed), Verse (failed) and Chorus, with a failed transition over them.
struct ResultsStripFixture {
    // Fills the summary first and then points the fields at it. The pointer leads into this
    // object, so the fixture must outlive each strip built from its fields, copies of the fields
    // included.
    ResultsStripFixture()
    {
        // Takes the values in the order id, start, length, note, and gives every marker the same
        // velocity.
        const auto marker = [](int id, double start, double length, int note) { return Midi{id, start, length, note, 100}; };
        // The ids 1, 2 and 4 leave out 3, which belongs to the transition. From the Chorus on, a
        // section's place in the list differs from its place among the scores, so a result has to
        // be found by id.
        summary.midiSections = {marker(1, 0.0, 20.0, 1), marker(2, 20.0, 20.0, 4), marker(4, 40.0, 20.0, 10)};
        summary.transitions = {marker(3, 38.0, 2.0, Midi::transitionNote)};
        // Each score is an id, whether it is a transition, and whether it was passed.
        summary.sectionScores = {{1, false, true}, {2, false, false}, {3, true, false}, {4, false, true}};
        fields.sections = summary.midiSections;
        fields.transitions = summary.transitions;
        fields.summary = &summary;
    }
    // Frames 16 ms apart from `from` to `to` milliseconds after the change's first frame.
    void runFrames(int from, int to)
    {
        // The last step is shortened so that the time lands exactly on `to`: from 0 to 150 there
        // are nine steps of 16 and one of 6. When both ends are equal, no frame runs.
        for (int elapsed = from; elapsed < to; elapsed += 16) {
            clock.advance(runtime::Milliseconds(std::min(16, to - elapsed)));
            clock.frame();
        }
    }

    runtime::ManualScheduler clock;
    NoteHighwaySummary summary;
    BigScrubberFields fields;
};

// The selection moves from the transition to the Verse: the transition slides from 146 back to
// 156 and its border fades out while its mark shrinks and the Verse's grows, all over 300 ms of
// frames; the colours change at once, the cards stay the same and the scroll offset stays put.
TEST(BigScrubberSelectionChange, RunsOver300MillisecondsOfFramesInPlace)
{
    ResultsStripFixture fixture;
    fixture.fields.selectedSection = fixture.summary.transitions[0];
    BigScrubberWidget strip(fixture.fields, fixture.clock);
    // The offset set after this is neither 0 nor a card's edge, so a scroll caused by the change
    // of selection would show.
    strip.setBounds(0, 0, 400, BigScrubberWidget::preferredHeight);
    strip.scrollTo(90);
    // Plain addresses of the marker and the card, kept to prove later that the change moved these
    // very components instead of building new ones.
    const BigScrubberTransition* transition = strip.transitionMarkers()[0].get();
    const BigScrubberItem* verse = strip.items()[1].get();
    ASSERT_EQ(transition->getX(), 146) << "a selected transition opens in its place";
    const int selectedWidth = transition->getWidth();

    // The copy still points at the fixture's summary, so the results stay the same and the
    // selection is the only difference.
    auto changed = fixture.fields;
    changed.selectedSection = fixture.summary.midiSections[1];
    strip.setFields(changed);
    EXPECT_EQ(transition->colours().background, juce::Colour(0xFFFF8DA2)) << "the colours change at once";
    EXPECT_EQ(verse->look().colours.background, juce::Colour(0xFFEA4867));
    EXPECT_EQ(verse->look().colours.border, juce::Colour(0xFFC90027));

    struct Case {
        int ms;
        int left;
        float transitionMark, verseMark;
        float borderAlpha;
    };
    // The first frame after the change sets its starting time. The clock hasn't advanced, so the
    // first case sees the change at 0 ms.
    fixture.clock.frame();
    int elapsed = 0;
    // Halfway, at 150 of 300 ms, each value is halfway too: 146 to 156 gives 151, both marks are 7
    // of 14 wide, and the border has half its alpha.
    for (const auto& c : {Case{0, 146, 14.0f, 0.0f, 1.0f}, Case{150, 151, 7.0f, 7.0f, 0.5f}, Case{300, 156, 0.0f, 14.0f, 0.0f}}) {
        // Runs only the time since the previous case, as the clock goes on from there.
        fixture.runFrames(elapsed, c.ms);
        elapsed = c.ms;
        ASSERT_EQ(strip.transitionMarkers()[0].get(), transition) << "the same cards";
        ASSERT_EQ(strip.items()[1].get(), verse);
        EXPECT_EQ(transition->getX(), c.left) << c.ms;
        EXPECT_FLOAT_EQ(transition->text().currentMarkWidth(), c.transitionMark) << c.ms;
        EXPECT_FLOAT_EQ(verse->text().currentMarkWidth(), c.verseMark) << c.ms;
        EXPECT_NEAR(transition->currentBorder().getFloatAlpha(), c.borderAlpha, 0.01) << c.ms;
        // The marker narrows by as much as its mark has shrunk, 7 at 150 ms and 14 at the end.
        // Component widths are whole pixels, hence the tolerance of 1.
        EXPECT_NEAR(transition->getWidth(), selectedWidth - (14.0f - c.transitionMark), 1.0)
            << c.ms << ": it is as wide as its text";
        EXPECT_EQ(strip.scrollOffset(), 90) << c.ms;
    }
    EXPECT_FALSE(transition->isSelectionChanging());
}

// The play-along rebuilds the strip on every progress report; such a rebuild keeps the cards and
// lets a running change go on, and one after it has ended starts nothing.
TEST_F(ControlsTest, RebuildsThatChangeNothingLeaveARunningSelectionChangeAlone)
{
    // Switched on before the row is built, so the row has its strip from the beginning.
    playback.loopPressed();
    SongScrubberWidget row({playback, duration, *highway}, clock);
    row.setBounds(0, 0, 455, 80);
    ASSERT_NE(row.strip(), nullptr);
    // An offset of 200 brings the Chorus card, which starts at 544, into the strip's view, and
    // gives the last check a value to compare.
    row.strip()->scrollTo(200);
    const BigScrubberItem* chorus = row.strip()->items()[2].get();
    tap(*row.strip()->items()[2]);
    ASSERT_EQ(highway->selectedSection(), highway->getMidiSections()[2]);

    // This frame marks the start of the change; the 150 ms after it are half of the 300.
    clock.frame();
    clock.advance(runtime::Milliseconds(150));
    clock.frame();
    EXPECT_DOUBLE_EQ(chorus->selectedShare(), 0.5);
    // The report goes through the duration model, and the row passes new fields to its strip. The
    // selection in them is the one already running, so nothing may begin again.
    duration.timeUpdated({12.0, 100.0, 40.0, 20.0}, highway.get());
    ASSERT_EQ(row.strip()->items()[2].get(), chorus) << "a progress report keeps the cards";
    EXPECT_DOUBLE_EQ(chorus->selectedShare(), 0.5) << "and does not restart the change";
    // The other half: 150 + 150 = 300 ms. A change restarted by the report would be only partly
    // done here.
    clock.advance(runtime::Milliseconds(150));
    clock.frame();
    EXPECT_DOUBLE_EQ(chorus->selectedShare(), 1.0) << "the change ends 300 ms after it began";

    // A report after the end meets a finished selection and must not set it in motion.
    duration.timeUpdated({13.0, 100.0, 40.0, 20.0}, highway.get());
    EXPECT_FALSE(chorus->isSelectionChanging());
    EXPECT_EQ(row.strip()->scrollOffset(), 200) << "the player's offset stays";
}

// The results card builds a new strip each time it opens and then tells it the selection made
// before: the reopened strip shows it in place at once, while a new tap still runs over 300 ms.
TEST(BigScrubberSelectionChange, AReopenedResultsStripShowsTheEarlierSelectionAtOnce)
{
    // The clock is never advanced in this test, so whatever the strip shows at once can't come
    // from frames.
    ResultsStripFixture fixture;
    SummarySectionWidget card(
        fixture.summary, [](const Midi&) {}, appResultsViews(), fixture.clock);
    card.setBounds(0, 0, 360, 300);
    // Opens the card, and the selection is made while it is open. The next two toggles close it
    // and open it again, which replaces the strip.
    card.toggleExpanded();
    card.selectionTapped(fixture.summary.transitions[0]);
    card.toggleExpanded();
    card.toggleExpanded();
    ASSERT_NE(card.strip(), nullptr);
    // The card's strip is a container and the scrubber is its first child. With no child the cast
    // yields null, which the assertion catches.
    auto* strip = dynamic_cast<BigScrubberWidget*>(card.strip()->getChildComponent(0));
    ASSERT_NE(strip, nullptr);
    const auto& transition = *strip->transitionMarkers()[0];
    EXPECT_EQ(transition.selectedShare(), 1.0);
    EXPECT_EQ(transition.getX(), 146);

    // Another section is tapped on the open strip. No frame has run yet, so the share is still 1,
    // but the change is already under way.
    card.selectionTapped(fixture.summary.midiSections[0]);
    EXPECT_EQ(transition.selectedShare(), 1.0) << "a tap runs from where the selection stands";
    EXPECT_TRUE(transition.isSelectionChanging());
}

// Markers arriving Intro, Intro Loop, Verse, Verse Fills, Chorus: the scores follow that order, so
// pairing the k-th section with the k-th score would give the Verse the loop marker's result.
TEST(SectionResults, CardsAndTrackSegmentsShowTheirOwnSectionsResultByMarkerId)
{
    RecordingSongHost host;
    // Two strokes fall in each 10 s span. The loop marker shares its span with the Intro and the
    // fills marker with the Verse.
    auto highway = makeHighway(host,
                               {{1.0, 38},
                                {5.0, 38},
                                {11.0, 38},
                                {15.0, 38},
                                {21.0, 38},
                                {25.0, 38},
                                {0.0, 1, 100, 10.0},
                                {0.0, 2, 100, 10.0},
                                {10.0, 4, 100, 10.0},
                                {10.0, 6, 100, 10.0},
                                {20.0, 7, 100, 10.0}});
    // The strokes of the Intro and the Chorus are hit and those at 11 and 15 s are left out, so
    // only the Verse fails. The hits must come before the summary is calculated.
    for (const double t : {1.0, 5.0, 21.0, 25.0})
        highway->checkIfNoteHit(stroke(38), t, nullptr);
    highway->calculateSummary();
    // The strip keeps a pointer to this summary, so the highway that owns it has to stay alive
    // until the end of the test.
    const auto& summary = *highway->summary();
    const std::vector<bool> expected{true, false, true};

    BigScrubberFields fields;
    fields.sections = summary.midiSections;
    fields.transitions = summary.transitions;
    fields.summary = &summary;
    runtime::ManualScheduler clock;
    BigScrubberWidget strip(fields, clock);
    // Five markers give three cards: the loop and fills markers don't get one of their own.
    ASSERT_EQ(strip.items().size(), 3u);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(strip.items()[k]->look().colours.background, expected[k] ? juce::Colour(0xFFC8A900) : juce::Colour(0xFFE95D78))
            << k;

    SummarySmallScrubberWidget results(summary, false);
    results.setBounds(0, 0, 300, SummarySmallScrubberWidget::preferredHeight);
    juce::Image picture(juce::Image::ARGB, 300, SummarySmallScrubberWidget::preferredHeight, true);
    {
        // The inner scope ends the graphics context before any pixel of the picture is read.
        juce::Graphics g(picture);
        results.paintEntireComponent(g, true);
    }
    // Three sections of 10 s share 300 pixels, 100 for each, so the probes are at 20, 120 and 220.
    for (size_t k = 0; k < 3; ++k) {
        // Near the segment's left edge, away from its letter and its white line.
        const auto pixel = picture.getPixelAt(static_cast<int>(100 * k) + 20, 8);
        EXPECT_TRUE(near(pixel, expected[k] ? ScrubberTrackImage::passedColour : ScrubberTrackImage::failedColour)) << k;
    }
    // Every segment but the last ends in a white line.
    EXPECT_EQ(picture.getPixelAt(99, 8), juce::Colours::white);
    // The lines sit in the last pixel column of the first two segments, 99 and 199.
    EXPECT_EQ(picture.getPixelAt(199, 8), juce::Colours::white);
    EXPECT_NE(picture.getPixelAt(298, 8), juce::Colours::white);
}

TEST(SectionLetters, PlainLettersFollowKindsAndTheJazzSchemeNamesThem)
{
    // Values in braces are evaluated from left to right, so id++ takes effect before the start is
    // worked out: the first marker has id 0 and starts at 10 s.
    const auto markers = [](std::initializer_list<int> notes) {
        std::vector<Midi> list;
        int id = 0;
        for (const int note : notes)
            list.push_back({id++, 10.0 * id, 10.0, note, 100});
        return list;
    };
    // The distinct notes are taken from the whole list, because a plain letter depends on the
    // other sections and not on the section alone.
    const auto letters = [](const std::vector<Midi>& sections, bool jazz) {
        std::string text;
        for (const auto& section : sections)
            text += sectionLetter(section, distinctSectionNotes(sections), jazz);
        return text;
    };
    // Notes 1, 4 and 10 have a letter in the jazz scheme; 7 has none and gives a dash.
    EXPECT_EQ(letters(markers({1, 4, 10, 7}), true), "ICA-");
    // The plain letters go by first appearance: 10 comes before 7 here and gets C. Sorted by note
    // it would get D.
    EXPECT_EQ(letters(markers({1, 4, 10, 7}), false), "ABCD");
    // A kind that returns takes its earlier letter again and doesn't use up a new one.
    EXPECT_EQ(letters(markers({4, 10, 4}), false), "ABA");
    EXPECT_EQ(letters(markers({16, 22, 28}), true), "BO-");
}

// ---- seek track and grade bar pictures ----------------------------------------------------------

juce::Image paintTrack(const ScrubberTrackImage& track, juce::Rectangle<float> area, float thumbX)
{
    // The picture starts out transparent, so a probe can tell painted track from empty space. An
    // image shares its pixel data, so the returned one contains what was drawn through the
    // context.
    juce::Image picture(juce::Image::ARGB, 220, 20, true);
    juce::Graphics g(picture);
    track.paint(g, area, {thumbX, area.getCentreY()});
    return picture;
}

TEST(ScrubberTrack, TheSegmentUnderTheThumbIsSplitAtIt)
{
    // Two sections of equal length divide the 200 of the area in half: 10 to 110 and 110 to 210.
    ScrubberTrackImage track;
    track.sections = {{0, 0.0, 10.0, 1, 100}, {1, 10.0, 10.0, 4, 100}};
    const juce::Rectangle<float> area(10.0f, 2.0f, 200.0f, 16.0f);
    ASSERT_EQ(track.form(), ScrubberTrackImage::Form::segments);
    const auto segments = track.segments(area);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_FLOAT_EQ(segments[0].x1, 110.0f);
    // Only the outer ends of the whole track are rounded; the two segments meet with straight
    // edges.
    EXPECT_TRUE(segments[0].roundLeft && !segments[0].roundRight && !segments[1].roundLeft && segments[1].roundRight);

    struct Case {
        float thumb;
        std::vector<std::pair<int, bool>> redAt;  // x, red or not
    };
    // With the thumb at 50 the first segment is red up to 50 and grey after it, and the second is
    // all grey. With the thumb at 140 the first is red throughout and the second is split at 140.
    for (const auto& c : {Case{50.0f, {{40, true}, {60, false}, {150, false}}},  // inside the first: split there
                          Case{140.0f, {{40, true}, {100, true}, {130, true}, {150, false}}}}) {
        const auto picture = paintTrack(track, area, c.thumb);
        for (const auto& [x, red] : c.redAt) {
            const auto pixel = picture.getPixelAt(x, 10);
            EXPECT_EQ(reddish(pixel), red) << "thumb " << c.thumb << " x " << x << " " << pixel.toDisplayString(true);
            if (!red) {
                // Not being red isn't enough: the rest of the track must be painted opaque grey,
                // not left empty.
                EXPECT_TRUE(greyish(pixel)) << "thumb " << c.thumb << " x " << x << " " << pixel.toDisplayString(true);
            }
        }
    }
    // In performance the same song is one plain bar, red up to the thumb.
    track.mode = NoteHighwayMode::performance;
    // The sections are still set, so the mode alone turns the track plain.
    EXPECT_EQ(track.form(), ScrubberTrackImage::Form::plain);
    // The probes at 70 and 90 lie on both sides of the thumb at 80.
    const auto plain = paintTrack(track, area, 80.0f);
    EXPECT_TRUE(reddish(plain.getPixelAt(70, 10)));
    EXPECT_TRUE(greyish(plain.getPixelAt(90, 10)));
}

TEST(SliderThumb, TheImagesSquareFillsThe28PointBoxAndNoImageDrawsNothing)
{
    juce::Image thumb(juce::Image::ARGB, 56, 56, true);
    thumb.clear(thumb.getBounds(), juce::Colours::blue);
    // The preferred size is twice the picture's 56 pixels, and a missing picture gives 0.
    EXPECT_EQ(slider_images::thumbPreferredSize(thumb), 112.0f);
    EXPECT_EQ(slider_images::thumbPreferredSize({}), 0.0f);

    // The box of 28 around (30, 20) covers x from 16 to 43 and y from 6 to 33, with room on each
    // side for stray pixels to be noticed.
    juce::Image picture(juce::Image::ARGB, 60, 40, true);
    {
        juce::Graphics g(picture);
        slider_images::paintThumbImage(g, {}, {30.0f, 20.0f});
        // Counted before the real thumb is painted, so the missing picture is judged on an empty
        // surface.
        EXPECT_EQ(countPixels(picture, picture.getBounds(), [](juce::Colour c) { return c.getAlpha() != 0; }), 0);
        slider_images::paintThumbImage(g, thumb, {30.0f, 20.0f});
    }
    // The count covers the whole picture, so it would also find pixels outside the box. The two
    // corners checked below prove where the square lies.
    EXPECT_EQ(countPixels(picture, picture.getBounds(), [](juce::Colour c) { return c.getAlpha() != 0; }), 28 * 28);
    EXPECT_EQ(picture.getPixelAt(16, 6), juce::Colours::blue);
    EXPECT_EQ(picture.getPixelAt(43, 33), juce::Colours::blue);
}

// The picture is 20 wider than the bar, so the checkpoint at the bar's very end can still be
// probed at x = 404.
juce::Image paintGradeBar(double value, ChapterLevel level, float width = 400.0f)
{
    juce::Image picture(juce::Image::ARGB, static_cast<int>(width) + 20, 18, true);
    juce::Graphics g(picture);
    TopScrubberPainter(value, level).paint(g, width, 18.0f);
    return picture;
}

TEST(GradeBar, FillColourAndReachedCheckpointsFollowTheValueAndLevel)
{
    // These are the colours of a checkpoint's centre; the fill under it is compared separately,
    // through the painter.
    const juce::Colour red{0xFFFF1744}, green{0xFF00A21F}, gold{0xFFDBB900}, unreached{0xFFC9C9C9};
    struct Case {
        double value;
        ChapterLevel level;
        GradeBarFill fill;
        std::vector<std::pair<double, juce::Colour>> centres;  // checkpoint fraction, centre colour
    };
    // The same 0.8 is green at the moderate level but red at the challenging one, while 1.0 is
    // gold at both. Reaching a checkpoint includes its own value: at 0.5 the one at 0.5 is
    // coloured and the one at 0.75 is not.
    for (const auto& c :
         {Case{0.8, ChapterLevel::moderate, GradeBarFill::green, {{0.25, green}, {0.5, green}, {0.75, green}, {1.0, unreached}}},
          Case{0.8, ChapterLevel::challenging, GradeBarFill::red, {{1.0, unreached}}},
          Case{1.0, ChapterLevel::moderate, GradeBarFill::gold, {{0.25, gold}, {0.5, gold}, {0.75, gold}, {1.0, gold}}},
          Case{1.0, ChapterLevel::challenging, GradeBarFill::gold, {{1.0, gold}}},
          Case{0.5, ChapterLevel::basic, GradeBarFill::red, {{0.25, red}, {0.5, red}, {0.75, unreached}, {1.0, unreached}}},
          Case{0.2,
               ChapterLevel::basic,
               GradeBarFill::red,
               {{0.25, unreached}, {0.5, unreached}, {0.75, unreached}, {1.0, unreached}}}}) {
        const TopScrubberPainter painter(c.value, c.level);
        EXPECT_EQ(painter.fill(), c.fill) << c.value;
        // The count is asserted first, so an extra or lacking checkpoint stops the case before the
        // pixels are probed.
        ASSERT_EQ(painter.checkpoints().size(), c.centres.size()) << c.value;
        const auto picture = paintGradeBar(c.value, c.level);
        for (const auto& [fraction, colour] : c.centres) {
            // Beside the tick, inside the centre disc.
            const auto pixel = picture.getPixelAt(static_cast<int>(400 * fraction) + 4, 4);
            EXPECT_TRUE(near(pixel, colour))
                << "value " << c.value << " checkpoint " << fraction << " " << pixel.toDisplayString(true);
        }
        // The checkpoint of the challenging level is the only one: nothing is drawn at 0.5 but the track.
        if (c.level == ChapterLevel::challenging) {
            // Row 4 is above the track, so a transparent pixel here means no checkpoint disc was
            // drawn at the middle.
            EXPECT_EQ(picture.getPixelAt(200 + 4, 4).getAlpha(), 0) << c.value;
        }
    }
}

TEST(GradeBar, TheFillEndsAtTheValueAndRepaintsOnlyWhenTheValueChanges)
{
    // 0.6 of 400 is 240, so the probes at 230 and 250 lie ten pixels before and after the end of
    // the fill.
    const auto picture = paintGradeBar(0.6, ChapterLevel::basic);
    EXPECT_TRUE(reddish(picture.getPixelAt(230, 9)));
    EXPECT_TRUE(greyish(picture.getPixelAt(250, 9)));
    EXPECT_TRUE(TopScrubberPainter(0.6, ChapterLevel::basic).shouldRepaint(TopScrubberPainter(0.5, ChapterLevel::basic)));
    // The levels differ but the values are equal, so no repaint is asked for: the level isn't part
    // of the comparison.
    EXPECT_FALSE(TopScrubberPainter(0.6, ChapterLevel::challenging).shouldRepaint(TopScrubberPainter(0.6, ChapterLevel::basic)));
}

}  // namespace
}  // namespace kelvanto::testing
