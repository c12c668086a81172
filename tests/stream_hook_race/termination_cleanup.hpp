#pragma once
// What the check cleans up when it is asked to end from outside (SIGINT, SIGTERM, SIGHUP; on
// Windows Ctrl-C, Ctrl-Break or a closed console): every tool process it started and has not
// reaped is killed with everything it started and reaped, also one that was being started when
// the request came; every descendant the tools left behind is killed; then every sandbox home on
// record is removed. Then the process ends as the request asks.
//
//   race_check::clean_up_on_termination_request();  // once per process; later calls do nothing
//   race_check::HomeOnRecord home([&] { return prepare_sandbox_home(tool); });
//   ... home.path() ...                             // removed on a request while `home` lives
//
// A HomeOnRecord is made and put on record under the lock that the cleanup takes, so a request
// never finds a home that exists but is not on record. Released, it ends what the tools left
// running in it and removes it under that lock, so that a request arriving meanwhile never ends
// the process with the home half gone. Making one first makes the check the reaper of its tools'
// orphans and removes the homes of checks that have ended (home_owner.hpp).
//
// REQUIRES: clean_up_on_termination_request() was called before a HomeOnRecord is made.

#include <filesystem>
#include <functional>

#include "platform/files.hpp"

namespace race_check {

void clean_up_on_termination_request();

class HomeOnRecord {
  public:
    explicit HomeOnRecord(const std::function<harness::platform::TempDir()>& make);
    ~HomeOnRecord();
    HomeOnRecord(const HomeOnRecord&) = delete;
    HomeOnRecord& operator=(const HomeOnRecord&) = delete;

    const std::filesystem::path& path() const { return home_.path(); }

  private:
    harness::platform::TempDir home_;
};

}  // namespace race_check
