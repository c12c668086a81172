/*
 * Keeps the log path and the fixed part of each line in one process-wide object, which
 * open_journal fills and journal reads. Until open_journal has run the path is empty, so journal
 * writes nothing.
 */
#include "journal.hpp"

#include <chrono>
#include <fstream>
#include <string>

#include "environment.hpp"
#include "path_text.hpp"
#include "process_tag.hpp"

namespace velk {

namespace {

struct Journal {
    std::string path;
    // The part of every line after its time: "<tag> <command> ".
    std::string speaker;
};

Journal& the_journal() {
    static Journal journal;
    return journal;
}

}  // namespace

void open_journal(std::string_view command) {
    Journal& journal = the_journal();
    journal.path = env_value("VELK_JOURNAL");
    std::string tag = own_process_tag();
    // A "-" replaces an empty tag, so that the command stays the third field of the line.
    journal.speaker = (tag.empty() ? std::string("-") : tag) + " " + std::string(command) + " ";
}

void journal(std::string_view event, std::string_view detail) {
    const Journal& journal = the_journal();
    if (journal.path.empty()) return;
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::string line = std::to_string(now.count()) + " " + journal.speaker + std::string(event);
    if (!detail.empty()) line += " " + std::string(detail);
    line += "\n";
    // Opened anew for each event; the buffered line is flushed when the stream is destroyed on
    // return.
    std::ofstream file(path_from_utf8(journal.path), std::ios::binary | std::ios::app);
    file.write(line.data(), static_cast<std::streamsize>(line.size()));
}

}  // namespace velk
