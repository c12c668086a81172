#pragma once
// The sections of one test, remembered across the runs of its body (harness/section.hpp).
//
//   SectionRuns sections;                        // on the test's thread, for its whole call
//   do {
//       sections.start_run();
//       run_the_body();
//   } while (sections.another_run_wanted(the_body_returned));
//
// While a SectionRuns lives, it is the calling thread's: the sections that thread enters are
// tracked in it. REQUIRES: made, used and destroyed on one thread, innermost first.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

class SectionRuns {
  public:
    SectionRuns();
    ~SectionRuns();
    SectionRuns(const SectionRuns&) = delete;
    SectionRuns& operator=(const SectionRuns&) = delete;

    // Before each run of the body, the first one included.
    void start_run();
    // After a run: whether a section is still to be run, or may be: a run that did not return
    // (`returned` false) may have ended before sections it never met. A run that finished no
    // section ends the runs, so that a body whose sections are out of reach never runs forever.
    // Once the sections are done, the generators met move on, the last met first, as the digits
    // of a counter do, and every section is run again for their next values.
    bool another_run_wanted(bool returned);

    // The index of the value that the generator at `line` and `column`, of `count` values, gives
    // in this run; `shown` ("{expression} = {value}") is the line failures of the run show.
    std::size_t generator_index(std::size_t line, std::size_t column, std::size_t count);
    void show_generated(std::string shown);

    // Whether the run enters the section `name` written at `line`, a child of the innermost
    // section entered; at most one leaf is reached per run.
    bool enter(std::string_view name, std::size_t line);
    // The end of the innermost section entered; `unwinding` when an exception ends it.
    void leave(bool unwinding);

    // "a / b / c": the sections the run is inside, or, once an exception unwound out of them,
    // those it was inside when it began to unwind. Empty outside every section.
    std::string path() const;
    // "\ngenerated: {shown}" for each generator the run met, in the order it met them.
    std::string generated_lines() const;

  private:
    struct Node {
        std::string name;
        std::size_t line = 0;
        Node* parent = nullptr;
        bool done = false;
        std::vector<std::unique_ptr<Node>> children;
        // Where the next child met in run `cursor_run` is looked for first: a body meets its
        // sections in the same order in every run, so passing one costs a comparison.
        std::size_t cursor = 0;
        std::uint64_t cursor_run = 0;
    };

    struct Generator {
        std::size_t line = 0;
        std::size_t column = 0;
        std::size_t index = 0;
        std::size_t count = 0;
        std::string shown{};  // empty when the run has not met it
    };

    static std::string path_of(const Node* node);
    bool next_generated_values();
    // The child `name` at `line` of the current node, made when first met.
    Node* child_met(std::string_view name, std::size_t line);

    Node root_;
    Node* current_ = &root_;
    std::uint64_t run_ = 0;      // the number of the run under way
    bool left_one_ = false;      // a section ended in this run: enter no other
    bool finished_one_ = false;  // a section was done by this run
    std::string unwound_path_;
    std::vector<Generator> generators_;  // in the order first met
    std::vector<std::size_t> met_;       // indexes into generators_, in the order this run met them
    SectionRuns* enclosing_;
};

// The calling thread's SectionRuns; null when none lives.
SectionRuns* current_section_runs();

// `message` followed by "\nsection: {path}" when the calling thread is in a section (or an
// exception just unwound out of one), then by a "\ngenerated: {expression} = {value}" line for
// each generator the run met; `message` itself otherwise.
std::string with_section(std::string message);

}  // namespace harness
