/*
 * Posts messages to a receive port through the C++ call and through the C function table, then
 * pumps the message loop until the port's callback has stored them. Senders address a port by
 * number alone, so a number can outlive its port and posting to it is then refused. The C entry
 * point answers 1 for an accepted message and 0 for a refused one.
 */
#include "runtime/Ports.h"
#include "runtime/ScriptApi.h"
#include "support/message_pump.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

using kelvanto::runtime::PortMessage;
using kelvanto::runtime::PortValue;
using kelvanto::runtime::ReceivePort;
using kelvanto::testing::pumpMessagesUntil;

// The callback captures this, so the object must stay at its address. The vector is declared
// before the port and is therefore destroyed after it, which keeps it alive for as long as the
// port can call back.
struct CollectingPort {
    std::vector<PortMessage> received;
    ReceivePort port{[this](const PortMessage& m) { received.push_back(m); }};
};

TEST(Ports, MessagesFromSeveralThreadsArriveCompleteAndInOrderPerThread)
{
    CollectingPort collector;
    constexpr int threadCount = 4;
    constexpr int messagesPerThread = 2000;

    std::vector<std::thread> posters;
    for (int t = 0; t < threadCount; ++t)
        posters.emplace_back([&, t] {
            // The later values are all derived from i, so a mixed-up or truncated message shows: i
            // = 9 carries 4.5, false and "xx".
            for (int i = 0; i < messagesPerThread; ++i)
                kelvanto::runtime::postToPort(collector.port.number(),
                                              {PortValue(std::string("fromThread")), PortValue(int32_t(t)), PortValue(int32_t(i)),
                                               PortValue(0.5 * i), PortValue(i % 2 == 0),
                                               PortValue(std::string(static_cast<size_t>(i % 7), 'x'))});
        });
    for (auto& poster : posters)
        poster.join();

    ASSERT_TRUE(pumpMessagesUntil([&] { return collector.received.size() == threadCount * messagesPerThread; }));

    std::map<int, int> nextIndexPerThread;
    for (const auto& message : collector.received) {
        ASSERT_EQ(message.size(), 6u);
        const int thread = std::get<int32_t>(message[1]);
        const int index = std::get<int32_t>(message[2]);
        // A thread's entry starts at 0 and grows by one per message, so its indices must arrive as
        // 0, 1, 2 and so on, while different threads may interleave freely.
        EXPECT_EQ(index, nextIndexPerThread[thread]++) << "thread " << thread;
        EXPECT_DOUBLE_EQ(std::get<double>(message[3]), 0.5 * index);
        EXPECT_EQ(std::get<bool>(message[4]), index % 2 == 0);
        EXPECT_EQ(std::get<std::string>(message[5]).size(), static_cast<size_t>(index % 7));
    }
}

TEST(Ports, ClosedPortSwallowsMessagesAlreadyQueuedAndRefusesNewOnes)
{
    auto collector = std::make_unique<CollectingPort>();
    const int64_t number = collector->port.number();
    ASSERT_TRUE(kelvanto::runtime::postToPort(number, {PortValue(std::string("queued"))}));
    // Nothing has pumped the loop since the post, so the message is still queued when the port
    // goes away.
    collector.reset();

    EXPECT_FALSE(kelvanto::runtime::postToPort(number, {PortValue(std::string("late"))}));
    kelvanto::testing::pumpMessagesFor(20);  // the queued message must be dropped, not crash
}

TEST(Ports, CEntryPointCopiesTheMessageDuringTheCall)
{
    CollectingPort collector;
    auto post = reinterpret_cast<KelvantoPostToPortFunction>(
        KelvantoScriptApiFindEntry(KelvantoScriptApiGetData(), KELVANTO_SCRIPT_API_POST_TO_PORT));
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(KelvantoScriptApiGetData()->majorVersion, 2);

    {
        std::string name = "handleNoteOn";
        std::string address = "AA:BB";
        KelvantoPortValue values[3]{};
        values[0].kind = KelvantoPortValueText;
        values[0].text = name.c_str();
        values[1].kind = KelvantoPortValueText;
        values[1].text = address.c_str();
        values[2].kind = KelvantoPortValueDouble;
        values[2].doubleValue = 100.0;
        KelvantoPortMessage message{3, values};
        EXPECT_EQ(post(collector.port.number(), &message), 1);
        // Changing the strings before the loop is pumped would expose a message that had kept the
        // caller's pointers instead of its own copy.
        name.assign("overwritten!!");
        address.assign("gone");
    }

    ASSERT_TRUE(pumpMessagesUntil([&] { return collector.received.size() == 1; }));
    EXPECT_EQ(collector.received[0],
              (PortMessage{PortValue(std::string("handleNoteOn")), PortValue(std::string("AA:BB")), PortValue(100.0)}));
}

TEST(Ports, CEntryPointRefusesMalformedMessages)
{
    CollectingPort collector;
    auto post = reinterpret_cast<KelvantoPostToPortFunction>(
        KelvantoScriptApiFindEntry(KelvantoScriptApiGetData(), KELVANTO_SCRIPT_API_POST_TO_PORT));

    KelvantoPortValue nullText{};
    // The braces zeroed the value, so it claims to be text while its text pointer is null.
    nullText.kind = KelvantoPortValueText;
    KelvantoPortValue unknownKind{};
    unknownKind.kind = 99;
    KelvantoPortMessage withNullText{1, &nullText};
    KelvantoPortMessage withUnknownKind{1, &unknownKind};
    // The count promises two values but there is no array, so the message has to be refused before
    // a value is read.
    KelvantoPortMessage withNullValues{2, nullptr};

    EXPECT_EQ(post(collector.port.number(), nullptr), 0);
    EXPECT_EQ(post(collector.port.number(), &withNullText), 0);
    EXPECT_EQ(post(collector.port.number(), &withUnknownKind), 0);
    EXPECT_EQ(post(collector.port.number(), &withNullValues), 0);
    // An unknown name and a null table both yield null, so a caller must test the result before
    // calling through it.
    EXPECT_EQ(KelvantoScriptApiFindEntry(KelvantoScriptApiGetData(), "NoSuchEntry"), nullptr);
    EXPECT_EQ(KelvantoScriptApiFindEntry(nullptr, KELVANTO_SCRIPT_API_POST_TO_PORT), nullptr);
}

}  // namespace
