// NoteHighwayModel: the song data as the host streams it, and the sections, tempo and bars.
// Judging and scoring are in note_highway_scoring.cpp.
#include "state/note_highway_model.h"

#include "state/duration_model.h"
#include "services/analytics/analytics_controller.h"
#include "services/port_payload_reader.h"
#include "utils/images/asset_bundle.h"
#include "utils/platform/media_query_extension.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kelvanto {
namespace {

constexpr double defaultBpm = 120.0;

// A tempo from a file or the host that would stall the clock or divide by zero counts as 120.
double usableTempo(double bpm, const char* origin)
{
    // The finite check matters as well as the sign: an infinite tempo would pass a plain test for
    // above zero, then put every beat at time 0, and the beat loop in createBarTimestamps would
    // never reach the song's end.
    if (std::isfinite(bpm) && bpm > 0.0)
        return bpm;
    juce::Logger::writeToLog(juce::String("Ignored the tempo ") + juce::String(bpm) + " from " + origin + "; using 120 bpm");
    return defaultBpm;
}

// The number's shortest decimal text cut after the second digit behind the point, read back.
double cutToTwoDecimals(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed);
    std::string decimal(text, result.ptr);
    // Cuts rather than rounds, so 12.3456 gives 12.34 and 1.999 gives 1.99. Working on the text
    // avoids the binary error of scaling by 100, where 0.29 becomes 28.999... and would be cut to
    // 0.28. A number with two or fewer decimals stays as it is.
    if (const auto point = decimal.find('.'); point != std::string::npos && decimal.size() > point + 3)
        decimal.resize(point + 3);
    double cut = 0.0;
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), cut);
    return cut;
}

}  // namespace

// The host is kept as a reference, so it must outlive the model.
NoteHighwayModel::NoteHighwayModel(NoteHighwayMode mode, Course course, Chapter chapter, Difficulty difficulty, SongHost& host)
    : mode_(mode),
      course_(std::move(course)),
      chapter_(std::move(chapter)),
      difficulty_(std::move(difficulty)),
      host_(host)
{
}

// ---- song data ----------------------------------------------------------------------------------

void NoteHighwayModel::startSendingMidi()
{
    midis_ = {};
    // Cleared together with the events, because both lists are indexed by the event's id.
    takenInPass_ = {};
    drumNoteCount_ = 0;
}

void NoteHighwayModel::addMidiData(const PortPayload& payload)
{
    const auto [hostId, start, duration, note, velocity] = readEvent<contract::events::addMidiData>(payload);
    (void)hostId;
    // The id is the list's size before the append, so it equals the event's index here and in
    // takenInPass_. Both lists must grow by one together. Section markers and transitions are
    // stored here too; only drum notes raise the count.
    midis_.push_back(Midi{static_cast<int>(midis_.size()), start, duration, note, velocity});
    takenInPass_.push_back(false);
    if (isDrumNote(note))
        ++drumNoteCount_;
}

void NoteHighwayModel::startSendingTimeSignatures()
{
    timeSignatures_.clear();
}

void NoteHighwayModel::addTimeSignature(const PortPayload& payload)
{
    const auto [time, numerator, denominator] = readEvent<contract::events::addedTimeSignature>(payload);
    (void)denominator;
    timeSignatures_.push_back(TimeSignature{time, numerator});
}

void NoteHighwayModel::sendBpmTempo(double bpm)
{
    // Setting both tempos puts the speed ratio in changeBpmTempo back at 1, and the divisor there
    // stays positive.
    songBpm_ = currentBpm_ = usableTempo(bpm, "the song file");
    notifyListeners();
}

void NoteHighwayModel::sentAllMidi()
{
    allMidiSent_ = true;
    notifyListeners();
}

// ---- sections, tempo and bars ---------------------------------------------------------------

std::vector<Midi> NoteHighwayModel::getMidiSections() const
{
    std::vector<Midi> sections;
    std::copy_if(midis_.begin(), midis_.end(), std::back_inserter(sections), [](const Midi& m) { return m.isSection(); });
    // The events are stored by arrival, so they need sorting; sections with an equal start keep
    // their arrival order.
    std::stable_sort(sections.begin(), sections.end(), [](const Midi& a, const Midi& b) { return a.start < b.start; });
    return sections;
}

std::vector<Midi> NoteHighwayModel::getTransitions() const
{
    std::vector<Midi> transitions;
    std::copy_if(midis_.begin(), midis_.end(), std::back_inserter(transitions), [](const Midi& m) { return m.isTransition(); });
    return transitions;
}

std::string NoteHighwayModel::getSectionLabel() const
{
    if (!selectedSection_.has_value())
        return "";
    if (selectedSection_->isTransition())
        return selectedSection_->noteName();
    // Letters follow the order in which each section note first appears in the song, so sections
    // with notes 5, 7, 5 are lettered A, B, A.
    std::vector<int> distinctNotes;
    for (const Midi& section : getMidiSections()) {
        auto found = std::find(distinctNotes.begin(), distinctNotes.end(), section.note);
        // The insert may move the list's storage, so found is replaced by the iterator it returns
        // before the letter is worked out from it.
        if (found == distinctNotes.end())
            found = distinctNotes.insert(distinctNotes.end(), section.note);
        if (section == *selectedSection_) {
            const char letter = static_cast<char>('A' + (found - distinctNotes.begin()));
            return std::string(1, letter) + " " + section.noteName();
        }
    }
    // Reached when the selected section is not among the stored events, for instance after the
    // song data was cleared.
    return "";
}

void NoteHighwayModel::changeMidiSection(const Midi& section)
{
    analytics::AnalyticsController::instance().sectionLoopChanged();
    if (selectedSection_.has_value() && selectedSection_->start == section.start) {
        selectedSection_.reset();
        host_.setSongSection(0.0, 0.0);
    } else {
        selectedSection_ = section;
        host_.setSongSection(section.start, section.duration);
    }
    notifyListeners();
}

void NoteHighwayModel::changeBpmTempo(double bpm)
{
    currentBpm_ = usableTempo(bpm, "the tempo setting");
    notifyListeners();
    analytics::AnalyticsController::instance().bpmChanged();
    // Uses the checked tempo, not the argument. A song at 120 bpm played at 90 gives a speed of
    // 0.75.
    host_.setPlaybackSpeed(currentBpm_ / songBpm_);
}

void NoteHighwayModel::createBarTimestamps(const DurationModel& duration)
{
    const double beatsPerMinute = currentBpm_;
    // An infinite length would keep the beat loop from ending, so a length that is not finite
    // counts as 0 and leaves only the bar at 0.
    const double total = std::isfinite(duration.totalTime()) ? duration.totalTime() : 0.0;
    std::vector<double> bars{0.0};
    int counter = 0;
    for (long long beat = 0;; ++beat) {
        // Each beat from its index, so no rounding error builds up over a long song.
        const double t = static_cast<double>(beat) * 60.0 / beatsPerMinute;
        if (!(t < total))
            break;
        // The beat is rounded down and the signature up to whole milliseconds, so a signature at
        // 1.5004 s (1501) does not yet apply to a beat at 1.5 s (1500). The last match in stored
        // order wins.
        const double tMilliseconds = std::floor(t * 1000.0);
        const TimeSignature* inForce = nullptr;
        for (const TimeSignature& signature : timeSignatures_)
            if (std::ceil(signature.time * 1000.0) <= tMilliseconds)
                inForce = &signature;
        // Beats before the first signature are not counted towards a bar.
        if (inForce == nullptr)
            continue;
        // A change to a shorter bar closes the bar in progress as soon as it has enough beats.
        if (counter < inForce->numerator) {
            ++counter;
        } else {
            // This beat opens the new bar, so it counts as its first. In 4/4 at 120 bpm, beats 0
            // to 3 raise the counter to 4, and beat 4 adds a bar at 2.0 s.
            bars.push_back(t);
            counter = 1;
        }
    }
    barTimestamps_ = std::move(bars);
}

double NoteHighwayModel::getTimestampForValue(double fraction) const
{
    const std::vector<Midi> sections = getMidiSections();
    if (sections.empty())
        return 0.0;
    const double end = sections.back().start + sections.back().duration;
    if (!(end > 0.0))  // a last section without length: no sections to map onto
        return 0.0;
    // With sections at 0 to 10 s and 10 to 30 s, a slider at 0.5 points to 15 s and gives 10.
    const double point = fraction * end;
    for (const Midi& section : sections)
        if (section.start < point && point < section.start + section.duration)
            return section.start;
    return 0.0;
}

double NoteHighwayModel::getBigScrubberPosition(double time, double viewWidth) const
{
    constexpr double cardStep = 280.0;
    const std::vector<Midi> sections = getMidiSections();
    const double cutTime = cutToTwoDecimals(time);
    for (size_t i = 0; i < sections.size(); ++i) {
        const double cutStart = cutToTwoDecimals(sections[i].start);
        const double cutEnd = cutToTwoDecimals(sections[i].start + sections[i].duration);
        // The end is exclusive, so a shared boundary belongs to the later section. A section whose
        // cut start and end are equal never gets past this test, which keeps the division below
        // from dividing by zero.
        if (!(cutStart <= cutTime && cutEnd > cutTime))
            continue;
        const double played = (cutTime - cutStart) / (cutEnd - cutStart);
        if (i == 0)
            return played * cardStep;
        const double count = static_cast<double>(sections.size());
        const double index = static_cast<double>(i);
        // With five sections and a view 400 wide, halfway through the third gives 560 - 80 + 140 -
        // 200 = 420. Halfway through the fifth would give 980, but the second term caps it at 840.
        return std::min(index * cardStep - 80.0 + played * cardStep - viewWidth / 2.0,
                        (count - 2.0) * cardStep + 400.0 - viewWidth);
    }
    return 0.0;
}

void NoteHighwayModel::setupImages(double devicePixelRatio)
{
    setupImages(devicePixelRatio, AssetBundle::shared());
}

void NoteHighwayModel::setupImages(double devicePixelRatio, AssetBundle& bundle)
{
    static constexpr const char* countInNames[4] = {"countdown_one", "countdown_two", "countdown_three", "countdown_four"};
    const juce::String folder = MediaQueryExtension::scaleFolder(devicePixelRatio);
    // Taken from the folder rather than the display's ratio, so the scale matches the pictures
    // actually loaded.
    const float scale = MediaQueryExtension::scaleOfFolder(folder);
    for (size_t i = 0; i < countdownImages_.size(); ++i)
        countdownImages_[i] = bundle.getImage("assets/images/learn/" + folder + countInNames[i] + ".png", scale);
    footImage_ = bundle.getImage("assets/images/highway/" + folder + "foot.png", scale);
}

}  // namespace kelvanto
