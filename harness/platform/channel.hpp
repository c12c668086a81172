#pragma once
// An unbounded multi-producer channel: send never blocks; receive blocks, or waits until a
// deadline on the monotonic clock. A slot made ahead holds a value's room, so that a sender that
// may meet a full memory (a test that ran it out) can still deliver.
//
//   platform::Channel<Result> results;
//   results.send(r);                       // any thread
//   auto next = results.receive_until(t);  // absent when the deadline passed first
//
//   auto slot = platform::Channel<Result>::Slot(placeholder);  // allocates
//   slot.value() = outcome;                // moved in: no allocation
//   results.send(std::move(slot));         // allocates nothing

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <utility>

namespace harness::platform {

template <class T>
class Channel {
  public:
    class Slot {
      public:
        explicit Slot(T value) { node_.push_back(std::move(value)); }
        T& value() { return node_.front(); }

      private:
        friend class Channel;
        std::list<T> node_;  // one value; empty once sent
    };

    void send(Slot slot) {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            queue_.splice(queue_.end(), slot.node_);
        }
        ready_.notify_one();
    }

    void send(T value) {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            queue_.push_back(std::move(value));
        }
        ready_.notify_one();
    }

    T receive() {
        std::unique_lock<std::mutex> hold(mutex_);
        ready_.wait(hold, [&] { return !queue_.empty(); });
        return pop(hold);
    }

    std::optional<T> receive_until(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock<std::mutex> hold(mutex_);
        if (!ready_.wait_until(hold, deadline, [&] { return !queue_.empty(); }))
            return std::nullopt;
        return pop(hold);
    }

  private:
    T pop(std::unique_lock<std::mutex>&) {
        T value = std::move(queue_.front());
        queue_.pop_front();
        return value;
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::list<T> queue_;  // guarded by mutex_
};

}  // namespace harness::platform
