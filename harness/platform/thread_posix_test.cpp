/*
 * Runs real threads through the spawn and join interface and checks what they observe from inside:
 * name, id and granted stack size. Bodies write to locals captured by reference, and the test
 * reads these only after join(), which makes the writes visible without a lock. The detached case
 * has no join(), so it uses promises to order the steps instead. Other cases cover escaping
 * exceptions, refused stack sizes and moved handles.
 */
#include <pthread.h>
#include <unistd.h>

#include <future>
#include <limits>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "harness/panic.hpp"
#include "platform/thread.hpp"

namespace harness::platform {
namespace {

std::optional<std::string> name_seen_by(ThreadOptions options) {
    std::optional<std::string> seen;
    auto handle = spawn_thread(std::move(options), [&] {
        // Copied into a string because the view refers to storage held by the spawned thread,
        // which may be gone after the join.
        if (auto name = current_thread_name()) seen = std::string(*name);
    });
    EXPECT_TRUE(handle.ok());
    EXPECT_FALSE(handle->join());
    return seen;
}

TEST(ThreadTest, MainThreadIsCalledMain) {
    // The name "main" depends on this equality, so the test must run on the process's first
    // thread; the assertion tells a wrong runner apart from a wrong name.
    ASSERT_EQ(current_thread_id(), static_cast<std::uint64_t>(getpid()));
    EXPECT_EQ(current_thread_name(), std::optional<std::string_view>("main"));
}

TEST(ThreadTest, NamedThreadKeepsItsFullNameAndTheSystemGetsItsFirst15Bytes) {
    const std::string name = "stream_and_hook_check_deliver_exactly_once";
    std::optional<std::string> seen;
    char os_name[64] = {};
    auto handle = spawn_thread({.name = name, .stack_size = std::nullopt}, [&] {
        if (auto current = current_thread_name()) seen = std::string(*current);
        pthread_getname_np(pthread_self(), os_name, sizeof os_name);
    });
    ASSERT_TRUE(handle.ok());
    EXPECT_FALSE(handle->join());
    EXPECT_EQ(seen, name);
    // "stream_and_hook" is exactly 15 bytes, so the cut falls just before the next underscore.
    EXPECT_STREQ(os_name, "stream_and_hook");
}

TEST(ThreadTest, ThreadsWithoutANameHaveNone) {
    EXPECT_EQ(name_seen_by({}), std::nullopt);
    // Starts with a value so that absent afterwards proves the thread assigned it. A std::thread
    // does not pass through run_thread_root(), so no name is ever recorded for it.
    std::optional<std::string_view> foreign_name = "unset";
    std::thread([&] { foreign_name = current_thread_name(); }).join();
    EXPECT_EQ(foreign_name, std::nullopt);
}

TEST(ThreadTest, ThreadIdIsTheSystemsIdOfTheCallingThread) {
    std::uint64_t inside = 0;
    auto handle = spawn_thread({}, [&] { inside = current_thread_id(); });
    ASSERT_TRUE(handle.ok());
    handle->join();
    // Still 0 would mean that the body never stored an id.
    EXPECT_NE(inside, 0u);
    EXPECT_NE(inside, current_thread_id());
}

TEST(ThreadTest, JoinReportsWhetherAnExceptionEscapedTheBody) {
    struct Case {
        const char* what;
        std::function<void()> body;
        bool panicked;
    };
    // The thrown int derives from no exception class, so it shows that the thread root catches
    // every type.
    const Case cases[] = {
        {"returns", [] {}, false},
        {"panics", [] { throw PanicUnwind("boom"); }, true},
        {"throws a std::exception", [] { throw std::runtime_error("boom"); }, true},
        {"throws an int", [] { throw 7; }, true},
    };
    for (const Case& entry : cases) {
        auto handle = spawn_thread({.name = "thrower", .stack_size = std::nullopt}, entry.body);
        ASSERT_TRUE(handle.ok()) << entry.what;
        EXPECT_EQ(handle->join(), entry.panicked) << entry.what;
    }
}

TEST(ThreadTest, RequestedStackSizeIsGivenAtLeast) {
    // One byte over 3 MiB is not a whole number of pages, so the size must be rounded up; rounding
    // down would grant less than requested.
    const std::size_t requested = 3 * 1024 * 1024 + 1;
    std::size_t granted = 0;
    auto handle = spawn_thread({.name = std::nullopt, .stack_size = requested}, [&] {
        pthread_attr_t attributes;
        // On failure `granted` stays 0 and the comparison after the join fails.
        if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
        pthread_attr_getstacksize(&attributes, &granted);
        pthread_attr_destroy(&attributes);
    });
    ASSERT_TRUE(handle.ok()) << handle.error().message();
    handle->join();
    EXPECT_GE(granted, requested);
}

TEST(ThreadTest, TinyStackSizeIsRaisedToTheSmallestTheSystemAllows) {
    bool ran = false;
    // Passed on unchanged, a size of 1 would be refused by pthread_attr_setstacksize() as below
    // the minimum.
    auto handle = spawn_thread({.name = std::nullopt, .stack_size = 1}, [&] { ran = true; });
    ASSERT_TRUE(handle.ok()) << handle.error().message();
    handle->join();
    EXPECT_TRUE(ran);
}

TEST(ThreadTest, StackLargerThanTheAddressSpaceIsAResourceExhaustion) {
    // The two sizes are refused in different places. 2^60 is already whole pages, so it passes the
    // rounding and the system refuses it; the largest size_t overflows while being rounded up, so
    // spawn_thread() returns EAGAIN without trying to create a thread.
    for (std::size_t size : {std::size_t{1} << 60, std::numeric_limits<std::size_t>::max()}) {
        auto handle = spawn_thread({.name = std::nullopt, .stack_size = size}, [] {});
        ASSERT_FALSE(handle.ok()) << size;
        EXPECT_EQ(handle.error().shape(), Error::Shape::os);
        EXPECT_EQ(handle.error().os_code(), EAGAIN);
        EXPECT_TRUE(is_resource_exhaustion(handle.error()));
    }
}

TEST(ThreadTest, OnlyWouldBlockErrorsAreResourceExhaustion) {
    EXPECT_TRUE(is_resource_exhaustion(Error::from_os_code(EAGAIN)));
    EXPECT_FALSE(is_resource_exhaustion(Error::from_os_code(EINVAL)));
    EXPECT_FALSE(is_resource_exhaustion(Error::from_os_code(EPERM)));
}

TEST(ThreadTest, ReleasedHandleLeavesTheThreadRunningWithItsName) {
    // Both promises are declared outside the inner block because the thread still uses them after
    // the handle is destroyed.
    std::promise<void> go;
    std::promise<std::string> name;
    {
        auto handle = spawn_thread({.name = "detached_worker", .stack_size = std::nullopt}, [&] {
            go.get_future().wait();
            auto current = current_thread_name();
            name.set_value(current ? std::string(*current) : "<none>");
        });
        ASSERT_TRUE(handle.ok());
    }
    // The handle has been released by now, so the name is read by a thread that is already
    // detached.
    go.set_value();
    // get() waits for the detached thread to deliver its name, in place of a join.
    EXPECT_EQ(name.get_future().get(), "detached_worker");
}

TEST(ThreadTest, MovedHandleJoinsTheSameThread) {
    // The body throws so that the moved handle must report true; an empty handle's join() would
    // return false.
    auto handle = spawn_thread({}, [] { throw 1; });
    ASSERT_TRUE(handle.ok());
    JoinHandle moved = std::move(*handle);
    EXPECT_TRUE(moved.join());
}

}  // namespace
}  // namespace harness::platform
