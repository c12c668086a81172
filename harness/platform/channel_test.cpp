/*
 * Checks the channel from one thread for deadlines and order, then across threads for waking a
 * receiver and for losing no value among several senders.
 */
#include "platform/channel.hpp"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace harness::platform {
namespace {

using std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST(ChannelTest, ReceiveUntilReturnsNothingOnceTheDeadlinePasses) {
    Channel<int> channel;
    const auto deadline = steady_clock::now() + 50ms;
    EXPECT_EQ(channel.receive_until(deadline), std::nullopt);
    EXPECT_GE(steady_clock::now(), deadline);
}

TEST(ChannelTest, ReceiveUntilReturnsAQueuedValueWithoutWaiting) {
    Channel<int> channel;
    channel.send(4);
    channel.send(5);
    // A deadline long past: only a value already queued can be returned.
    const auto past = steady_clock::now() - 1h;
    EXPECT_EQ(channel.receive_until(past), 4);
    EXPECT_EQ(channel.receive_until(past), 5);
    EXPECT_EQ(channel.receive_until(past), std::nullopt);
}

TEST(ChannelTest, ValueSentByAnotherThreadWakesAWaitingReceiver) {
    Channel<std::string> channel;
    std::thread sender([&] { channel.send("result"); });
    // The hour is only an upper bound: the wait ends as soon as the value is there, whether it was
    // sent before or after the wait began.
    EXPECT_EQ(channel.receive_until(steady_clock::now() + 1h), "result");
    sender.join();
}

TEST(ChannelTest, ValuesFromManySendersAllArrive) {
    Channel<int> channel;
    std::vector<std::thread> senders;
    for (int i = 0; i < 8; ++i)
        senders.emplace_back([&channel, i] {
            for (int k = 0; k < 100; ++k) channel.send(i * 100 + k);
        });
    long long sum = 0;
    // Receiving while the senders still run mixes both sides; each call blocks until a value
    // comes, so a lost one would hang here.
    for (int n = 0; n < 800; ++n) sum += channel.receive();
    for (auto& sender : senders) sender.join();
    // The values i * 100 + k cover 0 to 799 once each, which gives 319600 in any order of arrival.
    EXPECT_EQ(sum, 799LL * 800 / 2);
}

}  // namespace
}  // namespace harness::platform
