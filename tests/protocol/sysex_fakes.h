/*
 * Stands in for both ends of a SysexHandler, so a test can see what the handler sends and what it
 * reports. FakeSysexSender keeps a copy of each body with a time, runs the test's hook and then
 * answers with a queued result or 0. RecordingListener turns each callback into one line of text,
 * so an exchange compares as a list of strings. Both guard their records with a mutex and hand out
 * copies. The hooks and the shared log lie outside that lock and have to be set before calls
 * start.
 */
#pragma once
// Recording fakes of the System Exclusive handler's sender (the device record's part) and of its
// listener.

#include "protocol_test_support.h"

#include "Communication/SysexHandler.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace protocol_test {

// Records every body it is asked to send, with the time of the clock it is given, and every
// reported time-out. Its result and an extra action per send can be set by the test.
class FakeSysexSender : public SysexHandler::MidiSysexSender {
public:
    // Works in three steps: record under the lock, run the hook without it, then lock again for
    // the result. The mutex is not recursive, so a hook called with it held would deadlock as soon
    // as it used sentBodies() or queueResults().
    int sendSysexData(const unsigned char* data, unsigned int size) override
    {
        std::function<void(const Bytes&)> action;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            sent.emplace_back(data, data + size);
            // Pushed together with the body, so entry i of sendTimes() belongs to entry i of
            // sentBodies(); without a clock the time is 0. The clock runs with the lock held and
            // must not call back into this object.
            sentAt.push_back(now ? now() : 0);
            action = onSend;
        }
        if (action)
            action(Bytes(data, data + size));
        const std::lock_guard<std::mutex> lock(mutex);
        // The result is taken after the hook, so results queued inside onSend already count for
        // this send.
        return results.empty() ? 0 : takeResult();
    }

    // The time is stored before the hook runs, so onTimeout already finds its own time-out in
    // timeoutTimes().
    void handleSysexTimeout() override
    {
        std::function<void()> action;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            timeoutsAt.push_back(now ? now() : 0);
            action = onTimeout;
        }
        if (action)
            action();
    }

    std::vector<Bytes> sentBodies()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return sent;
    }

    std::vector<int64_t> sendTimes()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return sentAt;
    }

    std::vector<int64_t> timeoutTimes()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return timeoutsAt;
    }

    // Results of the next sends, in order; 0 once they are used up.
    void queueResults(std::vector<int> nextResults)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        results = std::move(nextResults);
    }

    std::function<int64_t()> now;
    std::function<void(const Bytes&)> onSend;
    std::function<void()> onTimeout;

private:
    // The caller must hold the mutex and have checked that results is not empty, since front() of
    // an empty vector is undefined.
    int takeResult()
    {
        const int result = results.front();
        results.erase(results.begin());
        return result;
    }

    std::mutex mutex;
    std::vector<Bytes> sent;
    std::vector<int64_t> sentAt;
    std::vector<int64_t> timeoutsAt;
    std::vector<int> results;
};

// Writes every listener call as one line of text, e.g. "error 255".
class RecordingListener : public SysexHandler::Listener {
public:
    explicit RecordingListener(std::string tagToUse = {})
        : tag(std::move(tagToUse))
    {
    }

    void handleHello(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5) override
    {
        const uint8_t bytes[] = {b1, b2, b3, b4, b5};
        record("hello " + toHex(bytes, 5));
    }
    void handleStatusStatic(const zq_comm_status_static_t* s) override
    {
        record("statusStatic " + toHex(s->address, 6) + " hw " + std::to_string(s->hardware_version) + " fw " +
               std::to_string(s->firmware_version));
    }
    void handleStatusDynamic(const zq_comm_status_dynamic_t* s) override
    {
        std::ostringstream text;
        // The byte fields are cast to int because a stream prints a uint8_t as a character; a
        // battery byte C8 must read 200.
        text << "statusDynamic " << int(s->status[0]) << ' ' << int(s->status[1]) << " battery " << int(s->battery) << " words "
             << s->status_words[0] << ' ' << s->status_words[1] << ' ' << s->status_words[2] << " temperature "
             << int(s->temperature);
        record(text.str());
    }
    void handleCrashDumpGet(const uint8_t* dump, uint16_t length) override { record("crashDump " + toHex(dump, length)); }
    void handlePadConfigGet(const zq_comm_pad_config_t* p) override
    {
        std::ostringstream text;
        // The name is read up to a zero byte or 20 characters, so a name that fills all 20 needs
        // no terminator.
        text << "padConfigGet slot " << int(p->slot) << " bounds " << int(p->yaw_lower) << ' ' << int(p->yaw_upper) << ' '
             << int(p->pitch_lower) << ' ' << int(p->pitch_upper) << " notes " << int(p->note_normal) << ' ' << int(p->note_left)
             << ' ' << int(p->note_right) << " pad " << int(p->pad_number) << " name "
             << std::string(reinterpret_cast<const char*>(p->name), strnlen(reinterpret_cast<const char*>(p->name), 20));
        record(text.str());
    }
    void handlePadConfigSet(uint8_t result) override { record("padConfigSet " + std::to_string(result)); }
    void handlePadRemove(uint8_t slot) override { record("padRemove " + std::to_string(slot)); }
    void handlePadConfigList(uint16_t slotList) override { record("padConfigList " + std::to_string(slotList)); }
    void handleKitConfigSet() override { record("kitConfigSet"); }
    void handleKitConfigGet(const zq_comm_kit_config_t* k) override
    {
        record("kitConfigGet " + toHex(k->bytes, sizeof k->bytes) + " text " + toHex(k->text, 4) + " word " +
               std::to_string(k->word));
    }
    void handleConfigHashGet(uint32_t hash) override { record("configHash " + std::to_string(hash)); }
    void handleConfigCommit() override { record("configCommit"); }
    void handleConfigLoad() override { record("configLoad"); }
    void handleEnterDFU() override { record("enterDfu"); }
    void handleReset() override { record("reset"); }
    void handleDebug(uint32_t code, uint32_t value) override
    {
        record("debug " + std::to_string(code) + " " + std::to_string(value));
    }
    void handleError(uint8_t code) override { record("error " + std::to_string(code)); }

    size_t callCount()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return recorded.size();
    }

    std::vector<std::string> calls()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return recorded;
    }

    // Every listener of a test may share one log, to see the order of calls across listeners.
    std::vector<std::string>* sharedLog = nullptr;

private:
    // The line goes without the tag into this listener's own list and with it into the shared log,
    // e.g. "padRemove 5" against "third padRemove 5". The lock covers this listener alone, so
    // listeners that share a log need to be called from one thread.
    void record(const std::string& call)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        recorded.push_back(call);
        if (sharedLog != nullptr)
            sharedLog->push_back(tag + call);
    }

    std::string tag;
    std::mutex mutex;
    std::vector<std::string> recorded;
};

}  // namespace protocol_test
