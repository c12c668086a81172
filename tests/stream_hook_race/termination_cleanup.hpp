#pragma once
// What the check cleans up when it is asked to end from outside (SIGINT, SIGTERM, SIGHUP; on
// Windows Ctrl-C, Ctrl-Break or a closed console): every tool process it started and has not
// reaped is killed with everything it started and reaped, and every sandbox home on record is
// removed. Then the process ends as the request asks.
//
//   race_check::clean_up_on_termination_request();  // once per process; later calls do nothing
//   race_check::HomeOnRecord record(home.path());    // removed on a request while `record` lives
//
// A HomeOnRecord removes its home itself when it is released, under the lock that the cleanup
// takes, so that a request arriving meanwhile never ends the process with the home half gone.

#include <filesystem>

namespace race_check {

void clean_up_on_termination_request();

class HomeOnRecord {
  public:
    explicit HomeOnRecord(std::filesystem::path home);
    ~HomeOnRecord();
    HomeOnRecord(const HomeOnRecord&) = delete;
    HomeOnRecord& operator=(const HomeOnRecord&) = delete;

  private:
    std::filesystem::path home_;
};

}  // namespace race_check
