#include "shell/menu_handler.h"

#include "state/duration_model.h"
#include "state/note_highway_model.h"
#include "state/notes_model.h"
#include "state/playback_model.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <memory>

namespace kelvanto {

MenuHandler::MenuHandler(runtime::Scheduler& clock, MenuActions& actions)
    : clock_(clock),
      actions_(actions),
      lastKeyboardTimestamp_(clock.now())
{
}

const std::vector<MenuHandler::DrumKey>& MenuHandler::drumKeys()
{
    // The kit picture knows a stroke's drum by its note, and the kick, whose note two foot pads
    // share, by its pad number too: each key carries the pad number of its drum (the second foot
    // pad for the kick, then the two hand rows counted from 10 and 20), the same in both kits.
    static const std::vector<DrumKey> keys{
        {"a", 49, 20}, {"s", 42, 10}, {"d", 38, 11}, {"f", 36, 1},         {"j", 50, 21},
        {"k", 45, 22}, {"l", 41, 12}, {";", 51, 23}, {"\xC3\xB6", 51, 23},
    };
    return keys;
}

namespace {

// Index of the section that contains the time: the last one starting at or before it.
std::optional<size_t> containingSection(const std::vector<double>& starts, double time)
{
    const auto after = std::upper_bound(starts.begin(), starts.end(), time);
    if (after == starts.begin())
        return std::nullopt;
    return static_cast<size_t>(after - starts.begin()) - 1;
}

std::vector<double> sectionStarts(const NoteHighwayModel& highway)
{
    std::vector<double> starts;
    for (const Midi& section : highway.getMidiSections())
        starts.push_back(section.start);
    return starts;
}

}  // namespace

std::optional<size_t> MenuHandler::nextSection(const std::vector<double>& sortedStarts, double time)
{
    const auto current = containingSection(sortedStarts, time);
    const size_t next = current ? *current + 1 : 0;
    if (next >= sortedStarts.size())
        return std::nullopt;
    return next;
}

std::optional<size_t> MenuHandler::previousSection(const std::vector<double>& sortedStarts, double time)
{
    const auto current = containingSection(sortedStarts, time);
    if (!current || *current == 0)
        return std::nullopt;
    return *current - 1;
}

void MenuHandler::pauseIfPlaying(PlaybackModel& playback)
{
    if (playback.state() == PlaybackType::playing)
        playback.pausePressed();
}

void MenuHandler::playDrumKey(const std::optional<std::string>& value, NotesModel* notes)
{
    if (!value)
        return;
    const auto& keys = drumKeys();
    const auto key = std::find_if(keys.begin(), keys.end(), [&](const DrumKey& k) { return *value == k.value; });
    if (key == keys.end())
        return;
    if (notes != nullptr)
        notes->playNoteManually(key->padNumber, key->midiNote);
    actions_.playNote(key->midiNote);
}

void MenuHandler::jumpSection(bool forward, NoteHighwayModel* highway, PlaybackModel* playback, DurationModel* duration)
{
    if (highway == nullptr || playback == nullptr || duration == nullptr || highway->mode() != NoteHighwayMode::practice)
        return;
    actions_.closeSongDialogs();
    if (playback->state() == PlaybackType::playing)
        playback->pausePressed();
    const auto starts = sectionStarts(*highway);
    const auto target = forward ? nextSection(starts, duration->currentTime()) : previousSection(starts, duration->currentTime());
    if (target)
        duration->updateProgress(starts[*target]);
}

runtime::Task<void> MenuHandler::stop(NoteHighwayModel& highway, PlaybackModel& playback, DurationModel& duration)
{
    if (highway.mode() == NoteHighwayMode::performance) {
        if (playback.state() == PlaybackType::playing || playback.state() == PlaybackType::countdown) {
            playback.pausePressed();
            duration.updateProgress(duration.currentTime());
        }
        co_return;
    }
    if (!actions_.hasRootNavigator() || exitPracticeDialogVisible_)
        co_return;
    // The question stands alone over the song: a sheet or another dialog goes first.
    actions_.closeSongDialogs();
    exitPracticeDialogVisible_ = true;
    playback.pausePressed();
    duration.updateProgress(duration.currentTime());
    auto exited = std::make_shared<bool>(false);
    auto onExit = [this, exited, highway = &highway, playback = &playback, duration = &duration] {
        *exited = true;
        try {
            actions_.endPlaySession(*highway);
        } catch (const std::exception& error) {
            juce::Logger::writeToLog(juce::String("the play session could not be closed: ") + error.what());
        }
        duration->reset();
        highway->reset();
        playback->reset();
    };
    try {
        // Awaited on its own: no temporary of the call stays in this coroutine's frame while it
        // waits (g++ would destroy such a temporary's storage a second time on resuming).
        auto closed = actions_.showExitPracticeDialog(std::move(onExit));
        co_await closed;
    } catch (const std::exception& error) {
        juce::Logger::writeToLog(juce::String("the exit-practice dialog failed: ") + error.what());
    }
    exitPracticeDialogVisible_ = false;
    // The dialog has closed itself; the play-along screen goes by its own identity, so whatever
    // else lies on top of the root navigator is never closed in its place.
    if (*exited)
        actions_.leavePlayAlong();
}

void MenuHandler::openSheet(bool tempo, NoteHighwayModel* highway, PlaybackModel* playback)
{
    if (playback == nullptr || (tempo && highway == nullptr) || !actions_.hasSheetNavigator())
        return;
    actions_.closeSongDialogs();
    pauseIfPlaying(*playback);
    if (tempo)
        actions_.openTempoSheet(*highway, *playback);
    else
        actions_.openVolumeSheet(*playback);
}

void MenuHandler::restart(NoteHighwayModel& highway, PlaybackModel& playback, DurationModel& duration)
{
    // The pause dialog of a performance included: it never stays over the new count-in.
    actions_.closeSongDialogs();
    pauseIfPlaying(playback);
    duration.updateProgress(0.0);
    highway.reset();
    // A finished performance starts over unfinished, so the new run ends and is summed up again.
    playback.reset();
    playback.playPressed(highway);
}

runtime::Task<void> MenuHandler::handleClick(std::string command, std::optional<std::string> value, NoteHighwayModel* highway,
                                             PlaybackModel* playback, DurationModel* duration, NotesModel* notes)
{
    try {
        if (command == "drum key")
            playDrumKey(value, notes);
        else if (command == "next section" || command == "previous section")
            jumpSection(command == "next section", highway, playback, duration);
        else if (command == "toggle metronome" && playback != nullptr)
            playback->toggleMetronome();

        if (lastKeyboardTimestamp_ + debounce < clock_.now()) {
            const bool song = highway != nullptr && playback != nullptr && duration != nullptr;
            if (command == "pause play" && song) {
                actions_.closeSongDialogs();
                playback->togglePressed(*duration, *highway);
            } else if (command == "stop" && song)
                co_await stop(*highway, *playback, *duration);
            else if (command == "open account")
                static_cast<void>(actions_.openWebsite());  // runs on; nobody waits for the browser
            else if (command == "send email")
                static_cast<void>(actions_.sendEmail());
            else if (command == "open volume settings")
                openSheet(false, highway, playback);
            else if (command == "open tempo settings")
                openSheet(true, highway, playback);
            else if (command == "open section settings" && playback != nullptr) {
                actions_.closeSongDialogs();
                pauseIfPlaying(*playback);
                playback->loopPressed();
            } else if (command == "restart" && song)
                restart(*highway, *playback, *duration);
            else if (command == "preferences" && actions_.hasRootNavigator())
                actions_.selectTab(3);
        }
    } catch (const std::exception& error) {
        juce::Logger::writeToLog("the menu command \"" + juce::String(command) + "\" failed: " + error.what());
    }
    lastKeyboardTimestamp_ = clock_.now();
}

}  // namespace kelvanto
