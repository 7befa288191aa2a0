// The song menu's state table, the menus built from it, and which keys reach the app library.
#include "SongMenu.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Item = SongMenuItem;

// Enabled states in item order: pausePlay, next, previous, metronome, volume, tempo, section,
// preferences, restart.
using EnabledStates = std::array<bool, SongMenu::itemCount>;

// Reads the flags one at a time by casting the array position to the item, so the item enumeration
// and the tables below must keep the same order. If only one of them is reordered, the
// expectations silently apply to other items.
EnabledStates enabledStates(const SongMenu& menu)
{
    EnabledStates states{};
    for (size_t i = 0; i < SongMenu::itemCount; ++i)
        states[i] = menu.isEnabled(static_cast<Item>(i));
    return states;
}

// Position 7, preferences, is the one flag set without a song. It is cleared in both song tables
// below.
constexpr EnabledStates noSong{false, false, false, false, false, false, false, true, false};
// Sets positions 0, 3 and 8: pausePlay, metronome and restart. Section, tempo and volume items
// stay off in a performance.
constexpr EnabledStates performance{true, false, false, true, false, false, false, false, true};
constexpr EnabledStates practice{true, true, true, true, true, true, true, false, true};

// The calls are applied in order to a fresh menu, and the expectations describe the state after
// the last one. An empty list checks the initial state.
struct SongStateCase {
    const char* name;
    std::vector<const char*> calls;
    EnabledStates expectedEnabled;
    const char* expectedTitle;
};

class SongMenuStates : public testing::TestWithParam<SongStateCase> {};

// Each case builds its own menu, so no state passes from one case to the next. In the paused
// practice case, startPracticeMode sets the flags, and pausedSong then changes the title to
// "Resume" while the flags stay as they were.
TEST_P(SongMenuStates, CallsSetEnabledStatesAndTitle)
{
    const auto& c = GetParam();
    SongMenu menu;
    // apply returns true for a method name it handles. A failed expectation does not end the loop,
    // so the later calls still run.
    for (const char* call : c.calls)
        EXPECT_TRUE(menu.apply(call)) << call;
    EXPECT_EQ(enabledStates(menu), c.expectedEnabled);
    EXPECT_EQ(menu.pausePlayTitle(), c.expectedTitle);
    // Flag 0 is pausePlay, which is on in both song tables and off in noSong, so it doubles as the
    // expected value of songActive.
    EXPECT_EQ(menu.songActive(), c.expectedEnabled[0]);
}

// The last argument turns each case name into part of the test name, so names must be unique and
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, SongMenuStates,
    testing::Values(
        SongStateCase{"NoSongAtStart", {}, noSong, "Pause"},
        SongStateCase{"Performance", {"startPerformanceMode"}, performance, "Pause"},
        SongStateCase{"Practice", {"startPracticeMode"}, practice, "Pause"},
        SongStateCase{"PracticePausedKeepsItemsAndSaysResume", {"startPracticeMode", "pausedSong"}, practice, "Resume"},
        SongStateCase{"ResumedSaysPauseAgain", {"startPracticeMode", "pausedSong", "resumedSong"}, practice, "Pause"},
        SongStateCase{"StartingASongWhilePausedSaysPause",
                      {"startPracticeMode", "pausedSong", "startPerformanceMode"},
                      performance,
                      "Pause"},
        SongStateCase{
            "PracticeAfterPerformanceEnablesSectionItems", {"startPerformanceMode", "startPracticeMode"}, practice, "Pause"},
        SongStateCase{"StopDisablesEverySongItem", {"startPracticeMode", "stopPlayingSong"}, noSong, "Pause"},
        // Stopping does not rename the item; the next song's start does.
        SongStateCase{"StopWhilePausedKeepsTitle", {"startPerformanceMode", "pausedSong", "stopPlayingSong"}, noSong, "Resume"}),
    [](const auto& generated) { return std::string(generated.param.name); });

// Practice is started first because it turns on every flag but preferences, so an unwanted reset
// would show.
TEST(SongMenu, OtherMethodsLeaveTheStateAlone)
{
    SongMenu menu;
    menu.apply("startPracticeMode");
    // The third name differs from a handled one only in its capital S, so matching is
    // case-sensitive. The empty name is refused like any unknown one.
    for (const char* other : {"downloadBinaryFileOnApple", "openMacMidiWindow", "StartPracticeMode", ""})
        EXPECT_FALSE(menu.apply(other)) << other;
    EXPECT_EQ(enabledStates(menu), practice);
}

// A paused performance gives a mix of enabled and disabled items and the "Resume" title, so the
// test can tell that the entries take their state from the menu passed in.
TEST(MainMenu, ListsEveryActionOnceWithTheSongMenuState)
{
    SongMenu menu;
    menu.apply("startPerformanceMode");
    menu.apply("pausedSong");

    std::map<MenuAction, MenuEntry> entries;
    std::vector<std::string> names;
    for (const auto& description : describeMainMenu(menu)) {
        names.push_back(description.name);
        // emplace reports false when the action is already in the map, so an action listed twice
        // fails here with its title.
        for (const auto& entry : description.entries)
            EXPECT_TRUE(entries.emplace(entry.action, entry).second) << entry.title;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Kelvanto", "Song", "Help"}));
    EXPECT_EQ(entries.size(), 12u);  // the eleven commands and Quit

    EXPECT_EQ(entries.at(MenuAction::pausePlay).title, "Resume");
    EXPECT_TRUE(entries.at(MenuAction::pausePlay).enabled);
    EXPECT_FALSE(entries.at(MenuAction::nextSection).enabled);
    EXPECT_FALSE(entries.at(MenuAction::openTempoSettings).enabled);
    EXPECT_TRUE(entries.at(MenuAction::toggleMetronome).enabled);
    EXPECT_TRUE(entries.at(MenuAction::restart).enabled);
    EXPECT_FALSE(entries.at(MenuAction::preferences).enabled);
    // Email and account have no flag among the song items, yet they must be enabled while a song
    // is active.
    EXPECT_TRUE(entries.at(MenuAction::sendEmail).enabled);
    EXPECT_TRUE(entries.at(MenuAction::openAccount).enabled);
}

TEST(MenuCommands, EachActionSendsItsCommandText)
{
    const std::map<MenuAction, std::string> expected{
        {MenuAction::pausePlay, "pause play"},
        {MenuAction::nextSection, "next section"},
        {MenuAction::previousSection, "previous section"},
        {MenuAction::toggleMetronome, "toggle metronome"},
        {MenuAction::openVolumeSettings, "open volume settings"},
        {MenuAction::openTempoSettings, "open tempo settings"},
        {MenuAction::openSectionSettings, "open section settings"},
        {MenuAction::restart, "restart"},
        {MenuAction::sendEmail, "send email"},
        {MenuAction::openAccount, "open account"},
        {MenuAction::preferences, "preferences"},
    };
    // The presence check is an ASSERT because the lines after it dereference the optional.
    for (const auto& [action, command] : expected) {
        const auto invocation = invocationForAction(action);
        ASSERT_TRUE(invocation.has_value()) << command;
        EXPECT_EQ(invocation->command, command);
        // A command without a value sends a map with the single key "args"; restart becomes
        // {"args": "restart"}.
        EXPECT_EQ(invocation->toArguments(), kelvanto::runtime::ChannelValue(kelvanto::runtime::ChannelMap{{"args", command}}));
    }
    // Quit is a menu action without a command text, so the lookup gives an empty optional.
    EXPECT_FALSE(invocationForAction(MenuAction::quit).has_value());
}

struct KeyCase {
    const char* name;
    juce::String characters;
    std::optional<std::string> sentValue;  // the "drum key" value, or nothing sent
};

class DrumKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(DrumKeys, SendOnlyDrumKeys)
{
    const auto& c = GetParam();
    const auto invocation = invocationForKeyText(c.characters);
    // Both sides must agree on whether something is sent. The test stops here if they differ, and
    // the block below is skipped when nothing is sent.
    ASSERT_EQ(invocation.has_value(), c.sentValue.has_value());
    if (invocation) {
        EXPECT_EQ(invocation->command, "drum key");
        EXPECT_EQ(invocation->value, c.sentValue);
    }
}

// Values are sent as UTF-8: the single character 0xf6 becomes the two bytes c3 b6. "x" alone sends
// nothing, while "xk" contains a drum key and goes out complete.
INSTANTIATE_TEST_SUITE_P(Table, DrumKeys,
                         testing::Values(KeyCase{"K", "k", "k"}, KeyCase{"A", "a", "a"}, KeyCase{"Semicolon", ";", ";"},
                                         KeyCase{"UmlautO", juce::String::charToString(0xf6), "\xc3\xb6"},
                                         KeyCase{"UpperCaseIsNotADrumKey", "K", std::nullopt},
                                         KeyCase{"XIsNotADrumKey", "x", std::nullopt}, KeyCase{"NoCharacters", "", std::nullopt},
                                         // A text holding a drum key anywhere is sent whole.
                                         KeyCase{"WholeTextIsSent", "xk", "xk"}),
                         [](const auto& generated) { return std::string(generated.param.name); });

// The flag passed in says whether a song is active. With true the result is "stop" without a
// value, so its arguments hold only "args"; with false there is no invocation.
TEST(EscapeKey, StopsOnlyDuringASong)
{
    const auto stop = invocationForEscape(true);
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(*stop, (MenuInvocation{"stop", std::nullopt}));
    EXPECT_EQ(stop->toArguments(), kelvanto::runtime::ChannelValue(kelvanto::runtime::ChannelMap{{"args", "stop"}}));
    EXPECT_FALSE(invocationForEscape(false).has_value());
}

}  // namespace
