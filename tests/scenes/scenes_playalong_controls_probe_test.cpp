// Pixel probes of the play-along controls' scenes: the sheets rise at the left pane's bottom with
// rounded top corners over a dimmed page, the tempo row is red up to its thumb while the muted
// rows are not, the seek track is red up to the thumb and grey after it, a two-line title shows
// one line with an ellipsis, the section strip's cards take their colours, the results strip's
// change of selection stands half way at 150 ms, and the grade bars show their checkpoints.
#include "playalong_controls_world.h"
#include "scene_probes.h"

#include "screens/playalong_controls/metronome_settings_widget.h"
#include "screens/playalong_controls/volume_settings_widget.h"
#include "widgets/scrubbers/song_scrubber_widget.h"
#include "utils/styles/text_theme.h"
#include "widgets/scrubbers/top_scrubber_widget.h"

namespace kelvanto::scenes {
namespace {

bool reddish(juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() < 90 && c.getBlue() < 120;
}
bool close(juce::Colour a, juce::Colour b, int tolerance = 4)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
        std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// Where each row of a sheet lies in the 375 x 751 scene, the sheet resting at the bottom.
std::vector<juce::Rectangle<int>> rowAreas(SettingsSheet& sheet)
{
    sheet.setBounds(0, 751 - sheet.preferredHeight(), 375, sheet.preferredHeight());
    std::vector<juce::Rectangle<int>> areas;
    for (size_t i = 0; i < sheet.rowCount(); ++i)
        areas.push_back(sheet.getLocalArea(&sheet.row(i), sheet.row(i).getLocalBounds()) + sheet.getPosition());
    return areas;
}

TEST(PlayAlongControlsProbes, TheTempoSheetRisesWithRoundedCornersAndItsTempoRowIsRedToAThird)
{
    const auto picture = renderNamedScene("tempo-sheet");
    ControlsWorld world;
    MetronomeSettingsWidget sheet(world.highway, world.playback);
    const auto rows = rowAreas(sheet);
    const int top = sheet.getY();

    const juce::Colour dimmedPage = juce::Colour(0xFFEFEFEF).overlaidWith(juce::Colour(0x14000000));
    EXPECT_TRUE(close(picture.getPixelAt(187, 100), dimmedPage)) << picture.getPixelAt(187, 100).toDisplayString(true);
    EXPECT_TRUE(close(picture.getPixelAt(187, top + 8), juce::Colour(0xFFEFEFEF)));
    EXPECT_FALSE(close(picture.getPixelAt(1, top + 1), juce::Colour(0xFFEFEFEF), 1)) << "the top corner is rounded";

    // The tempo row: red from the track's start to a third of it; the muted metronome only shows its thumb's dot.
    const auto tempo = rows[MetronomeSettingsWidget::tempoRow];
    const auto& slider = sheet.row(MetronomeSettingsWidget::tempoRow).slider();
    const auto track = sheet.getLocalArea(&slider, slider.trackBounds()).translated(0.0f, static_cast<float>(top));
    const int third = juce::roundToInt(track.getX() + track.getWidth() / 3.0f);
    EXPECT_TRUE(reddish(picture.getPixelAt(third - 20, juce::roundToInt(track.getCentreY()))));
    EXPECT_FALSE(reddish(picture.getPixelAt(third + 20, juce::roundToInt(track.getCentreY()))));
    EXPECT_GT(countPixels(picture, tempo, reddish), 300);
    EXPECT_LT(countPixels(picture, rows[MetronomeSettingsWidget::metronomeRow], reddish), 150);
}

TEST(PlayAlongControlsProbes, TheVolumeSheetShowsTheMutedVocalRowEmptyAndTheInstrumentalRowFilled)
{
    const auto picture = renderNamedScene("volume-sheet-muted");
    ControlsWorld world;
    VolumeSettingsWidget sheet(world.playback);
    const auto rows = rowAreas(sheet);
    EXPECT_LT(countPixels(picture, rows[VolumeSettingsWidget::vocalRow], reddish), 150);
    EXPECT_GT(countPixels(picture, rows[VolumeSettingsWidget::instrumentalRow], reddish), 800);
}

TEST(PlayAlongControlsProbes, TheSeekTrackIsRedUpToTheThumbAndThePauseButtonShows)
{
    const auto picture = renderNamedScene("scrubber-small");
    // The bar runs 6 below the row's top (12 in the scene); the track spans 14 to 455 - 70 - 14.
    const int barY = 12 + SongScrubberWidget::thumbOverhang + 8;
    const float left = 14.0f, width = 455.0f - 70.0f - 28.0f;
    const auto at = [&](double fraction) { return juce::roundToInt(left + width * static_cast<float>(fraction)); };
    EXPECT_TRUE(reddish(picture.getPixelAt(at(0.05), barY)) || picture.getPixelAt(at(0.05), barY).getRed() > 150);
    EXPECT_TRUE(close(picture.getPixelAt(at(0.45), barY), juce::Colour(0xFFD0D0D0), 24)) << "the Chorus is unplayed";
    EXPECT_GT(countPixels(picture, {455 - 70, 12, 54, 60}, [](juce::Colour c) { return close(c, juce::Colour(0xFFFF1744), 8); }),
              400);
}

TEST(PlayAlongControlsProbes, TheSectionStripsCardsTakeTheirColours)
{
    const auto one = renderNamedScene("scrubber-big-1-section");
    const int cardY = 12 + SongScrubberWidget::thumbOverhang;
    EXPECT_TRUE(close(one.getPixelAt(200, cardY + 40), juce::Colour(0xFFC9C9C9), 6))
        << one.getPixelAt(200, cardY + 40).toDisplayString(true);
    EXPECT_TRUE(close(one.getPixelAt(300, cardY + 24), juce::Colours::white, 2)) << "one card of 220 after the 24 spacer";
    EXPECT_TRUE(close(one.getPixelAt(25, cardY + 1), juce::Colours::white, 8)) << "its outer corners are rounded";
    EXPECT_TRUE(close(one.getPixelAt(240, cardY + 1), juce::Colours::white, 8)) << "on both sides";

    const auto five = renderNamedScene("scrubber-big-5-sections");
    EXPECT_GT(countPixels(five, {0, cardY, 455, 48}, [](juce::Colour c) { return close(c, juce::Colour(0xFFFF1744), 6); }), 3000)
        << "the looped Verse is red";
}

TEST(PlayAlongControlsProbes, ATwoLineTitleShowsItsFirstLineCutWithAnEllipsisInTheMiddleOfTheTimeRow)
{
    const auto picture = renderNamedScene("scrubber-label-ellipsis");
    const auto dark = [](juce::Colour c) { return c.getRed() < 140 && c.getGreen() < 140 && c.getBlue() < 140; };
    // Between the two times: the elapsed time ends before 90 and the remaining one starts after 300.
    int left = picture.getWidth(), right = -1;
    for (int y = 40; y < picture.getHeight(); ++y)
        for (int x = 90; x < 300; ++x)
            if (dark(picture.getPixelAt(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GT(right, left);
    const auto style = text_themes::textTheme.button.withWeightStep(-1);
    const float shown = style.font().getStringWidthFloat(juce::String::fromUTF8("Backbeat Boulevard\xe2\x80\xa6"));
    EXPECT_NEAR(right - left + 1, shown, 4.0f) << "the first line and the ellipsis, nothing of the second line";
    // Centred in the time row, which runs from 24 to the pause button's 70 less 24.
    EXPECT_NEAR((left + right) / 2.0f, (24.0f + 455.0f - 70.0f - 24.0f) / 2.0f, 3.0f);
}

TEST(PlayAlongControlsProbes, TheResultsStripHalfWayThroughAChangeOfSelection)
{
    const auto picture = renderNamedScene("results-strip-selection-150ms");
    // Three strips 48 high, 16 apart and 16 from the top.
    const auto rowY = [](int row) { return 16 + row * (48 + 16); };
    const juce::Colour border{0xFFC90027}, intro{0xFFC8A900};
    // The transition's left border, 6 + 1 in from its left: at 146 before, 151 half way, 156 after.
    const auto borderPixel = [&](int row, int left) { return picture.getPixelAt(left + 7, rowY(row) + 24); };
    EXPECT_TRUE(close(borderPixel(0, 146), border, 12)) << borderPixel(0, 146).toDisplayString(true);
    EXPECT_TRUE(close(borderPixel(1, 151), intro.interpolatedWith(border, 0.5f), 16))
        << borderPixel(1, 151).toDisplayString(true);
    EXPECT_TRUE(close(borderPixel(2, 156), intro, 12)) << borderPixel(2, 156).toDisplayString(true);
    // The Verse's centred text makes room for its selection mark as it grows, so its first white
    // pixel right of the transition moves left at each step.
    const auto firstWhite = [&](int row) {
        for (int x = 300; x < picture.getWidth(); ++x)
            for (int y = rowY(row) + 16; y < rowY(row) + 32; ++y)
                if (const auto c = picture.getPixelAt(x, y); c.getRed() > 235 && c.getGreen() > 235 && c.getBlue() > 235)
                    return x;
        return picture.getWidth();
    };
    EXPECT_LE(firstWhite(1), firstWhite(0) - 3);
    EXPECT_LE(firstWhite(2), firstWhite(1) - 3);
}

TEST(PlayAlongControlsProbes, TheGradeBarsShowTheirCheckpoints)
{
    const auto picture = renderNamedScene("grade-bar-cases");
    const float width = 455.0f - 2.0f * TopScrubberWidget::sideMargin;
    const auto centre = [&](int bar, double fraction) {
        // Up and left of the middle, inside the centre disc and clear of the tick.
        return picture.getPixelAt(juce::roundToInt(TopScrubberWidget::sideMargin + width * static_cast<float>(fraction)) - 4,
                                  bar * TopScrubberWidget::preferredHeight + TopScrubberWidget::topMargin + 5);
    };
    const juce::Colour red{0xFFFF1744}, green{0xFF00A21F}, goldCentre{0xFFDBB900}, unreached{0xFFC9C9C9};
    EXPECT_TRUE(close(centre(0, 0.5), red)) << centre(0, 0.5).toDisplayString(true);
    EXPECT_TRUE(close(centre(0, 0.75), unreached));
    EXPECT_TRUE(close(centre(1, 0.75), green));
    EXPECT_TRUE(close(centre(2, 1.0), goldCentre));
    EXPECT_TRUE(close(centre(3, 1.0), unreached));
    // Above the track, where a checkpoint's ring would show.
    const auto ringTop = [&](int bar, double fraction) {
        return picture.getPixelAt(juce::roundToInt(TopScrubberWidget::sideMargin + width * static_cast<float>(fraction)),
                                  bar * TopScrubberWidget::preferredHeight + TopScrubberWidget::topMargin + 2);
    };
    EXPECT_TRUE(close(ringTop(3, 0.5), juce::Colours::white, 2)) << "the challenging level shows only its last checkpoint";
    EXPECT_FALSE(close(ringTop(1, 0.5), juce::Colours::white, 2));
    EXPECT_TRUE(close(centre(4, 0.25), unreached));
}

}  // namespace
}  // namespace kelvanto::scenes
