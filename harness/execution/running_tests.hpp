#pragma once
// The names of the tests whose functions are running, for a report written as the process
// ends (a panic on a thread that belongs to no test cannot unwind anywhere).
//
//   RunningTest running(entry.desc.name);   // on the test's thread, around its call
//   std::string names = running_test_names();

#include <list>
#include <string>
#include <string_view>

namespace harness {

class RunningTest {
  public:
    explicit RunningTest(std::string_view name);
    ~RunningTest();
    RunningTest(const RunningTest&) = delete;
    RunningTest& operator=(const RunningTest&) = delete;

  private:
    std::list<std::string>::iterator entry_;
};

// The running tests' names, each between backquotes, ", " between them; "none" when no test
// runs, "unknown" when another thread holds the list.
std::string running_test_names();

}  // namespace harness
