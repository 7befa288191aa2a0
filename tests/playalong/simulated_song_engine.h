#pragma once
// The host's song engine as the app sees it, on the manual clock: it records the commands, plays
// a virtual audio track whose position moves at the playback speed, and sends what the host sends
// through the app's real dispatcher: the song's data, a position report on every play, seek and
// section change and every 200 ms while playing (the position stops at the end), and scripted
// strokes as "handleNoteOn" when the track reaches them; the timed reports can carry the moment
// their position is heard, as the program's do. Time passes in steps of one millisecond:
// the test moves the manual clock on, then calls advanceOneMillisecond().
//
// By default it answers at once, inside the command's call. With replyLater() it behaves like the
// program: a command runs later as a posted task, in call order, and every message it sends (a
// report, a stroke) reaches the app later still, through the scheduler, after an optional delay
// that makes the reports late.

#include "recording_song_host.h"

#include "services/native_messaging.h"
#include "runtime/Scheduler.h"
#include "support/notes_root_holders.h"
#include "support/scripted_player.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace kelvanto::testing {

class SimulatedSongEngine final : public RecordingSongHost {
public:
    HostMessageReferences references;
    NotesRootHolders root;
    double total = 0.0;
    double position = 0.0;
    double speed = 1.0;
    bool playing = false;
    double sectionStart = 0.0;
    double sectionDuration = 0.0;
    // Strokes still to come, in song time; each is played once the track reaches it.
    std::vector<ScriptedStroke> strokes;
    // Strokes the drummer plays on every pass of the loop, armed again each time it wraps.
    std::vector<ScriptedStroke> strokesEachPass;
    // When set, each stroke carries the moment its MIDI input received it (the wall clock now).
    std::function<double()> stampStrokes;
    // When set, each report made while the track is heard (the timed ones: a report at a play,
    // seek or section change comes before the device plays the new position) carries the moment
    // its position is heard, on this wall clock: now plus `reportLeadMilliseconds`, the position
    // moved on by as much. A lead above 0 makes a report that arrives before its moment.
    std::function<double()> stampReports;
    double reportLeadMilliseconds = 0.0;
    // When set, how long each report takes to reach the app (instead of the common delay), so
    // that reports can be late by different amounts.
    std::function<runtime::Milliseconds()> reportDelay;
    int reportCount = 0;

    // Commands run as posted tasks; messages reach the app `messageDelay` after they were sent.
    void replyLater(runtime::Scheduler& scheduler, runtime::Milliseconds messageDelay = runtime::Milliseconds(0))
    {
        scheduler_ = &scheduler;
        messageDelay_ = messageDelay;
    }

    void send(const runtime::PortMessage& message) { sendAfter(message, messageDelay_); }

    void sendAfter(const runtime::PortMessage& message, runtime::Milliseconds delay)
    {
        if (scheduler_ == nullptr)
            routeNativeMessage(message, references, &root);
        else if (delay.count() > 0)
            scheduler_->postAfter(delay, [this, message] { routeNativeMessage(message, references, &root); });
        else
            scheduler_->post([this, message] { routeNativeMessage(message, references, &root); });
    }

    void streamSong(const TestSong& song)
    {
        for (const auto& message : song.asHostMessages())
            send(message);
    }

    // The track loaded: its length is reported once.
    void loadTrack(double seconds)
    {
        total = seconds;
        report();
    }

    void report(bool heard = false)
    {
        using runtime::PortValue;
        ++reportCount;
        const bool stamped = heard && stampReports && position < total;
        double reported = std::min(position, total);
        if (stamped) {
            reported = std::min(position + reportLeadMilliseconds * 0.001 * speed, total);
            if (sectionDuration > 0.0 && reported >= sectionStart + sectionDuration)
                reported -= sectionDuration;
        }
        runtime::PortMessage message{PortValue(std::string("musicTimeUpdated")), PortValue(reported), PortValue(total),
                                     PortValue(sectionStart), PortValue(sectionDuration)};
        if (stamped)
            message.push_back(PortValue(stampReports() + reportLeadMilliseconds));
        sendAfter(message, reportDelay ? reportDelay() : messageDelay_);
    }

    void strike(int note, double velocity, double time = 0.0)
    {
        using runtime::PortValue;
        runtime::PortMessage message{PortValue(std::string("handleNoteOn")),
                                     PortValue(std::string("AA:BB")),
                                     PortValue(int32_t{10}),
                                     PortValue(int32_t(note)),
                                     PortValue(velocity),
                                     PortValue(time)};
        if (stampStrokes)
            message.push_back(PortValue(stampStrokes()));
        send(message);
    }

    // One millisecond of audio.
    void advanceOneMillisecond()
    {
        if (startedThisMillisecond_) {
            startedThisMillisecond_ = false;  // the track starts from where it was
            return;
        }
        if (!playing || position >= total)
            return;
        position += 0.001 * speed;
        if (sectionDuration > 0.0 && position >= sectionStart + sectionDuration) {
            position = sectionStart + (position - sectionStart - sectionDuration);
            strokes.clear();
            for (const ScriptedStroke& stroke : strokesEachPass)
                if (stroke.songTime >= sectionStart)
                    strokes.push_back(stroke);
        }
        while (!strokes.empty() && strokes.front().songTime <= position + 1e-9) {
            const ScriptedStroke stroke = strokes.front();
            strokes.erase(strokes.begin());
            strike(stroke.note, stroke.velocity, stroke.songTime);
        }
        // Like the program, once more as soon as a started or moved track is heard; every 200 ms.
        const bool firstHeard = std::exchange(heardReportDue_, false);
        const bool timed = ++millisecondsSinceReport_ >= 200 || position >= total;
        if (timed)
            millisecondsSinceReport_ = 0;
        if (firstHeard || timed)
            report(true);
    }

    void playSong() override
    {
        RecordingSongHost::playSong();
        run([this] {
            playing = true;
            startedThisMillisecond_ = true;
            millisecondsSinceReport_ = 0;
            heardReportDue_ = true;
            report();
        });
    }
    void pauseSong() override
    {
        RecordingSongHost::pauseSong();
        run([this] { playing = false; });
    }
    void setSongPosition(double seconds) override
    {
        RecordingSongHost::setSongPosition(seconds);
        run([this, seconds] {
            position = seconds;
            heardReportDue_ = playing;
            report();
        });
    }
    void setSongSection(double start, double duration) override
    {
        RecordingSongHost::setSongSection(start, duration);
        run([this, start, duration] {
            sectionStart = start;
            sectionDuration = duration;
            heardReportDue_ = playing;
            report();
        });
    }
    void setPlaybackSpeed(double ratio) override
    {
        RecordingSongHost::setPlaybackSpeed(ratio);
        run([this, ratio] { speed = ratio; });
    }

private:
    void run(std::function<void()> command)
    {
        if (scheduler_ == nullptr)
            command();
        else
            scheduler_->post(std::move(command));
    }

    runtime::Scheduler* scheduler_ = nullptr;
    runtime::Milliseconds messageDelay_{0};
    int millisecondsSinceReport_ = 0;
    bool startedThisMillisecond_ = false;
    bool heardReportDue_ = false;
};

}  // namespace kelvanto::testing
