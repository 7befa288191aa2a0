// The sample loader with the real embedded FLAC resources: progress, clicks, the sounds it makes,
// missing resources, lists queued one after another, and a kit replaced while it is loading.

#include "Configuration/SampleLoader.h"
#include "JuceLibraryCode/BinaryData.h"
#include "Synth/KelvantoSamplerSound.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using kelvanto::testing::pumpMessagesUntil;

// Runs the real SampleLoader on JSON lists of drum sounds and checks what its listeners are told.
// A listener puts its callbacks into a locked log in order of arrival, and the test waits for the
// expected clicks, then examines a copy. Two metronome clicks close each completed list, so
// counting them tells when a list is done. A logger installed by the fixture collects the warnings
// and can hold the loader inside one, which lets a test replace a kit at a known point.
constexpr const char* kick = "SampleLibraries_Standard_Kick_Kick_01_xsoft_flac";
constexpr const char* snare = "SampleLibraries_Standard_Snare_Snare_20_hard_flac";
constexpr const char* hiHat = "SampleLibraries_Standard_HiHat_Hihat_12_med_flac";

// Everything the listeners saw, in order, from whichever thread.
struct Event {
    // The dropped kind comes from a test's own callback, not from a listener, and is logged with
    // listener number 0.
    enum class Kind { sound, progress, dropped };
    Kind kind;
    int listener = 0;
    // Holds a reference, so the sound can still be examined after the callback. It is null for the
    // other kinds.
    KelvantoSamplerSound::Ptr sound;
    double progress = 0.0;

    // The kind is tested first because other events have no sound to ask. Drum sounds in these
    // lists must not use the id metronome, or they would count as clicks.
    bool isClick() const { return kind == Kind::sound && sound->getId() == "metronome"; }
};

// Callbacks add events while the test thread reads, so both sides take the lock, and readers get a
// copy they can walk through without holding it.
class EventLog {
public:
    void add(Event event)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        events.push_back(std::move(event));
    }

    std::vector<Event> snapshot() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return events;
    }

    // Counts on a snapshot and takes no lock itself: the mutex is not recursive, so locking here
    // and then calling snapshot would deadlock.
    int clickCount() const
    {
        int clicks = 0;
        for (const Event& event : snapshot())
            clicks += event.isClick() ? 1 : 0;
        return clicks;
    }

private:
    mutable std::mutex mutex;
    std::vector<Event> events;
};

// Several listeners can share one log and are told apart by their number. The log is held by
// reference and must outlive the listener.
class RecordingListener : public SampleLoader::Listener {
public:
    RecordingListener(EventLog& eventLog, int number)
        : log(eventLog),
          listenerNumber(number)
    {
    }

    void handleSamplerSoundLoaded(KelvantoSamplerSound* sound) override
    {
        // The raw pointer becomes a counted one inside the event, which keeps the sound alive in
        // the log.
        log.add({Event::Kind::sound, listenerNumber, sound, 0.0});
    }
    void handleDrumkitLoaded(double progress) override { log.add({Event::Kind::progress, listenerNumber, nullptr, progress}); }
    // No test here expects this callback. Warnings are expected at the framework's logger instead,
    // so a call fails the test.
    void handleLogMessage(const juce::String& message) override { ADD_FAILURE() << "unexpected log hand-over: " << message; }

private:
    EventLog& log;
    int listenerNumber;
};

// Captures the framework's log lines; can hold the logging thread on its first line until released.
class CapturingLogger : public juce::Logger {
public:
    void logMessage(const juce::String& message) override
    {
        // A unique_lock, because the wait below has to give up the mutex; otherwise isHolding and
        // release could never get in while a line is held.
        std::unique_lock<std::mutex> lock(mutex);
        lines.add(message);
        if (holdFirstLine && lines.size() == 1) {
            holding = true;
            changed.notify_all();
            // The condition guards against spurious wake-ups and returns at once if release came
            // first.
            changed.wait(lock, [this] { return !holdFirstLine; });
        }
    }

    // Takes no lock, so call it before the loader can log its first line.
    void holdOnFirstLine() { holdFirstLine = true; }
    bool isHolding()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return holding;
    }
    // Does no harm when nothing is held, so TearDown can call it after every test.
    void release()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        holdFirstLine = false;
        changed.notify_all();
    }
    juce::StringArray getLines()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    juce::StringArray lines;
    bool holdFirstLine = false;
    // Stays true after the release; it records that the hold was reached.
    bool holding = false;
};

// Builds one row of a list. The id and the file name are pasted in unescaped, so they must not
// contain quotes or backslashes. The note is 64 bits wide so that a test can write values that
// don't fit in an int.
juce::String item(const juce::String& id, const juce::String& soundFile, juce::int64 note = 38, int velocityMin = 1,
                  int velocityMax = 127)
{
    return "{\"id\":\"" + id + "\",\"velocity_min\":" + juce::String(velocityMin) +
        ",\"velocity_max\":" + juce::String(velocityMax) + ",\"sound_file\":\"" + soundFile +
        "\",\"library_id\":1,\"midi_note\":" + juce::String(note) + "}";
}

juce::String list(const juce::StringArray& items)
{
    return "[" + items.joinIntoString(",") + "]";
}

class SampleLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the loader is created, so that no line it logs is missed.
        juce::Logger::setCurrentLogger(&logger);
        loader = new SampleLoader();
        loader->addListener(&listener);
    }

    void TearDown() override
    {
        // A test that failed while the loader was held would otherwise leave that thread waiting
        // inside the logger while the loader is being dropped.
        logger.release();
        loader = nullptr;
        // The logger is a member of the fixture, so JUCE must let go of its pointer before the
        // fixture is destroyed.
        juce::Logger::setCurrentLogger(nullptr);
    }

    // Waits until `clicks` clicks have arrived and the loader thread has ended.
    void waitForClicks(int clicks)
    {
        ASSERT_TRUE(pumpMessagesUntil([&] { return log.clickCount() >= clicks; }, 20000))
            << "only " << log.clickCount() << " clicks";
        ASSERT_TRUE(pumpMessagesUntil([&] { return !loader->isThreadRunning(); }, 20000));
        // The wait above accepts more clicks than asked for; this exact check, made once the
        // thread has ended, catches extra ones.
        EXPECT_EQ(log.clickCount(), clicks);
    }

    static std::vector<double> progressOf(const std::vector<Event>& events)
    {
        std::vector<double> values;
        for (const Event& event : events)
            if (event.kind == Event::Kind::progress)
                values.push_back(event.progress);
        return values;
    }

    static juce::StringArray drumSoundIds(const std::vector<Event>& events)
    {
        juce::StringArray ids;
        for (const Event& event : events)
            if (event.kind == Event::Kind::sound && !event.isClick())
                ids.add(event.sound->getId());
        return ids;
    }

    // Members are destroyed in reverse order, so the loader pointer goes before the listener, log
    // and logger that the loader uses. The listener also needs the log to be constructed before
    // it.
    CapturingLogger logger;
    EventLog log;
    RecordingListener listener{log, 1};
    SampleLoader::Ptr loader;
};

TEST_F(SampleLoaderTest, ReportsProgressPerItemAndHandsOverBothClicksAfterTheList)
{
    struct Case {
        const char* name;
        juce::String text;
        std::vector<double> progress;
        int drumSounds;
    };
    // Item i of n is expected to report i / (n - 1), so five items give steps of 0.25. With a
    // single item that would divide zero by zero, so the lone report is 1.0. Halves and quarters
    // are exact in binary, which allows a plain comparison.
    const Case cases[] = {
        // A list with nothing to load still ends its load, or the app would wait for it forever.
        {"empty list", "[]", {1.0}, 0},
        {"not an array", "{\"id\":1}", {1.0}, 0},
        {"not JSON", "Standard kit", {1.0}, 0},
        {"one item", list({item("1", kick)}), {1.0}, 1},
        {"three items", list({item("1", kick), item("2", snare), item("3", hiHat)}), {0.0, 0.5, 1.0}, 3},
        {"five items",
         list({item("1", kick), item("2", kick), item("3", kick), item("4", kick), item("5", kick)}),
         {0.0, 0.25, 0.5, 0.75, 1.0},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog caseLog;
        RecordingListener caseListener(caseLog, 1);
        // Declared after its listener and log, so this pointer is released before they are
        // destroyed.
        SampleLoader::Ptr caseLoader = new SampleLoader();
        caseLoader->addListener(&caseListener);
        caseLoader->loadInstruments(c.text);
        ASSERT_TRUE(pumpMessagesUntil([&] { return caseLog.clickCount() == 2 && !caseLoader->isThreadRunning(); }, 20000));

        const auto events = caseLog.snapshot();
        EXPECT_EQ(progressOf(events), c.progress);
        EXPECT_EQ(drumSoundIds(events).size(), c.drumSounds);
        // Without two events the index below would wrap around, as size() is unsigned.
        ASSERT_GE(events.size(), 2u);
        const Event& normal = events[events.size() - 2];
        const Event& accented = events.back();
        ASSERT_TRUE(normal.isClick() && accented.isClick()) << "the clicks come last";
        EXPECT_EQ(normal.sound->getName(), "metronome_flac");
        EXPECT_EQ(normal.sound->getMidiNote(), SampleLoader::metronomeNote);
        EXPECT_EQ(accented.sound->getName(), "metronome_high_flac");
        EXPECT_EQ(accented.sound->getMidiNote(), SampleLoader::accentedMetronomeNote);
        for (const Event* click : {&normal, &accented}) {
            EXPECT_EQ(click->sound->getVelocityMin(), 1);
            EXPECT_EQ(click->sound->getVelocityMax(), 127);
        }
    }
}

TEST_F(SampleLoaderTest, MakesEachSoundFromItsOwnResourceWithTheListsNoteLayerAndId)
{
    // Written by hand for forms that item() can't produce: a numeric id, a note given as a string,
    // and rows without library_id, id or layer bounds. The expected values show the conversions:
    // 12 becomes "12", "38" becomes 38 and a missing id becomes empty.
    const juce::String text = "[{\"id\":12,\"velocity_min\":1,\"velocity_max\":32,\"sound_file\":\"" + juce::String(kick) +
        "\",\"library_id\":1,\"midi_note\":36},"
        "{\"id\":\"7b\",\"velocity_min\":97,\"velocity_max\":127,\"sound_file\":\"" +
        juce::String(hiHat) +
        "\",\"midi_note\":146},"
        "{\"sound_file\":\"" +
        juce::String(snare) + "\",\"midi_note\":\"38\"}]";
    loader->loadInstruments(text);
    waitForClicks(2);

    struct Expected {
        const char* id;
        const char* resource;
        int note;
        int velocityMin;
        int velocityMax;
    };
    const Expected expected[] = {
        {"12", kick, 36, 1, 32}, {"7b", hiHat, 146, 97, 127}, {"", snare, 38, 0, 0},  // absent layer bounds are 0
    };
    const auto events = log.snapshot();
    juce::FlacAudioFormat flac;
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.resource);
        // With one listener each loaded item logs its sound and then its progress, so the three
        // sounds lie at 0, 2 and 4.
        ASSERT_EQ(events[2 * i].kind, Event::Kind::sound);
        const KelvantoSamplerSound& sound = *events[2 * i].sound;
        EXPECT_EQ(sound.getId(), e.id);
        EXPECT_EQ(sound.getName(), e.resource);
        EXPECT_EQ(sound.getMidiNote(), e.note);
        EXPECT_EQ(sound.getVelocityMin(), e.velocityMin);
        EXPECT_EQ(sound.getVelocityMax(), e.velocityMax);

        // The sound holds the decoded audio of its own resource.
        int size = 0;
        const char* data = BinaryData::getNamedResource(e.resource, size);
        // The false flag makes the stream read the embedded bytes in place without a copy; the
        // reader then owns the stream.
        std::unique_ptr<juce::AudioFormatReader> reader(
            flac.createReaderFor(new juce::MemoryInputStream(data, static_cast<size_t>(size), false), true));
        ASSERT_NE(reader, nullptr);
        // Two channels whatever the source has: JUCE fills the second with a copy when the file is
        // mono, which matches asking the held frames for both channels.
        juce::AudioBuffer<float> decoded(2, static_cast<int>(reader->lengthInSamples));
        reader->read(&decoded, 0, decoded.getNumSamples(), 0, true, true);
        // 16-bit sources are held as 16-bit integers, whose values are exactly the decoded floats;
        // a stereo source whose sides are the same is held as one channel.
        const SampleFrames& held = sound.getFrames();
        EXPECT_TRUE(held.isCompact());
        // The held sound may be longer than the decoded audio, but not shorter, or the loop below
        // would read past its end.
        ASSERT_GE(held.getNumSamples(), decoded.getNumSamples());
        for (int channel = 0; channel < 2; ++channel)
            for (int frame = 0; frame < decoded.getNumSamples(); ++frame)
                ASSERT_EQ(held.sampleAt(channel, frame), decoded.getSample(channel, frame)) << "frame " << frame;
    }

    // A sound without layer bounds answers to no stroke.
    const KelvantoSamplerSound& unbounded = *events[4].sound;
    // Velocities are passed as fractions of 127, so this covers each stroke from 1/127 to 1.0.
    for (int velocity = 1; velocity <= 127; ++velocity)
        EXPECT_FALSE(unbounded.appliesToVelocity(static_cast<float>(velocity) / 127.0f)) << velocity;
}

TEST_F(SampleLoaderTest, LogsAMissingResourceAndStillAdvancesTheProgress)
{
    // The same name in lower case must count as missing, as resource names are matched with their
    // case.
    const juce::String caseDifferent = juce::String(kick).toLowerCase();
    loader->loadInstruments(list({item("1", caseDifferent), item("2", kick), item("3", "No_Such_Sample_flac")}));
    waitForClicks(2);

    const auto events = log.snapshot();
    const auto lines = logger.getLines();
    ASSERT_EQ(lines.size(), 3) << lines.joinIntoString("\n");
    EXPECT_EQ(lines[0], "warning: missing: " + caseDifferent);
    EXPECT_EQ(lines[1], "warning: missing: No_Such_Sample_flac");
    EXPECT_TRUE(lines[2].startsWith("drum kit loaded with 1 sound, ")) << lines[2];
    // Missing items count as steps too: only the second of the three loads, yet the progress still
    // runs through to 1.0.
    EXPECT_EQ(progressOf(events), std::vector<double>({0.0, 0.5, 1.0}));
    EXPECT_EQ(drumSoundIds(events), juce::StringArray({"2"}));
}

TEST_F(SampleLoaderTest, RefusesNotesOutsideTheSoundRangeAndStillAdvancesTheProgress)
{
    // Hostile library rows: a note that would size the note set to gigabytes, one that would
    // wrap into range when narrowed to 32 bits, and a negative one. The edges 0 and 255 load.
    loader->loadInstruments(list({item("huge", kick, 2147483647), item("wraps", kick, 4294967334LL), item("negative", kick, -1),
                                  item("low", kick, 0), item("high", kick, 255)}));
    waitForClicks(2);

    const auto events = log.snapshot();
    EXPECT_EQ(drumSoundIds(events), juce::StringArray({"low", "high"}));
    EXPECT_EQ(progressOf(events), std::vector<double>({0.0, 0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(logger.getLines().size(), 4) << "three refused rows and the loaded kit";
}

TEST_F(SampleLoaderTest, LoadsEveryListQueuedAfterTheLastOneFinished)
{
    // Each list is queued the moment the previous one's last click arrives, while its thread is
    // still on its way out: none may be lost.
    constexpr int lists = 40;
    for (int n = 0; n < lists; ++n) {
        loader->loadInstruments(list({item("L" + juce::String(n), kick)}));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Spins without pumping messages, so the next list is queued as soon as possible after the
        // last click, before the thread has had time to end. The deadline turns a lost list into a
        // failure instead of a hang.
        while (log.clickCount() < 2 * (n + 1) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(log.clickCount(), 2 * (n + 1)) << "list " << n << " was lost";
    }
    ASSERT_TRUE(pumpMessagesUntil([&] { return !loader->isThreadRunning(); }, 20000));

    const auto events = log.snapshot();
    // Each list logs four events: its sound, the progress 1.0 and two clicks. 40 lists make 160,
    // and list 3 starts at index 12.
    ASSERT_EQ(events.size(), static_cast<size_t>(lists * 4));
    for (int n = 0; n < lists; ++n) {
        const Event* group = &events[static_cast<size_t>(n * 4)];
        EXPECT_EQ(group[0].sound->getId(), "L" + juce::String(n));
        EXPECT_EQ(group[1].progress, 1.0);
        EXPECT_TRUE(group[2].isClick() && group[3].isClick());
    }
}

TEST_F(SampleLoaderTest, ANewListStopsTheListStillLoadingSoKitsNeverMix)
{
    // The first list's loader is held inside its first log line, partway through the list.
    logger.holdOnFirstLine();
    // The first item names a missing resource, so its warning is the first line logged. The loader
    // is held there before it has reported anything to the listener, with 20 items still to go.
    juce::StringArray firstKit{item("A0", "Held_Here_flac")};
    for (int i = 1; i <= 20; ++i)
        firstKit.add(item("A" + juce::String(i), kick));
    loader->loadInstruments(list(firstKit));
    ASSERT_TRUE(pumpMessagesUntil([&] { return logger.isHolding(); }, 20000));

    // Queuing the new kit returns while the loader is busy, and the sampler is emptied then.
    loader->loadInstruments(list({item("B1", kick), item("B2", snare), item("B3", hiHat)}), [&] {
        log.add({Event::Kind::dropped, 0, nullptr, 0.0});
    });
    logger.release();
    // Two clicks in all: the replaced list must end without its own pair.
    waitForClicks(2);

    const auto events = log.snapshot();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().kind, Event::Kind::dropped) << "nothing of the first kit may arrive after it was replaced";
    const std::vector<Event> afterDrop(events.begin() + 1, events.end());
    EXPECT_EQ(drumSoundIds(afterDrop), juce::StringArray({"B1", "B2", "B3"}));
    EXPECT_EQ(progressOf(afterDrop), std::vector<double>({0.0, 0.5, 1.0}));
}

TEST_F(SampleLoaderTest, CallsListenersFromTheLastAddedToTheFirst)
{
    RecordingListener second(log, 2);
    loader->addListener(&second);
    // If this second registration counted, the first list would bring six clicks instead of the
    // four awaited below.
    loader->addListener(&listener);  // already present: ignored
    loader->addListener(nullptr);
    loader->loadInstruments(list({item("1", kick)}));
    ASSERT_TRUE(pumpMessagesUntil([&] { return log.clickCount() == 4 && !loader->isThreadRunning(); }, 20000));

    std::vector<std::pair<Event::Kind, int>> calls;
    for (const Event& event : log.snapshot())
        if (!event.isClick())
            calls.emplace_back(event.kind, event.listener);
    // The sound reaches both listeners before the progress reaches either, and the later listener
    // comes first each time.
    const std::vector<std::pair<Event::Kind, int>> expected{
        {Event::Kind::sound, 2}, {Event::Kind::sound, 1}, {Event::Kind::progress, 2}, {Event::Kind::progress, 1}};
    EXPECT_EQ(calls, expected);

    // The second listener is a local of this test and is gone before TearDown drops the loader, so
    // it has to be removed here.
    loader->removeListener(&second);
    loader->loadInstruments(list({item("2", kick)}));
    // Only one listener is left, so the second list adds two clicks to the earlier four.
    ASSERT_TRUE(pumpMessagesUntil([&] { return log.clickCount() == 6 && !loader->isThreadRunning(); }, 20000));
    for (const Event& event : log.snapshot()) {
        // The log still holds the first list's events, so the id picks out those of the second.
        if (event.kind == Event::Kind::sound && event.sound->getId() == "2") {
            EXPECT_EQ(event.listener, 1);
        }
    }
}

}  // namespace
