// A small stand-in for the tool that behaves in ways the real one should not, for the race
// check's hostile end-to-end tests. It keeps its state where the tool does ($HBX_HOME/velkery/
// <agent>) and understands the check's four command lines; HOSTILE_TOOL_MODE picks the trouble:
//
//   quoted-session  the listener publishes the session id ab"cd; the check must pass
//   closed-input    the session id is 100000 characters long, so that the check's payload
//                   overfills the pipe, and hook-check closes its input without reading it, then
//                   waits until the sandbox home has gone (at most 60 s)
//   flood           the listener writes HOSTILE_TOOL_FLOOD_BYTES bytes of 4 KiB lines before it
//                   waits for stop; the check must pass
//
// In every mode the listener prints no message: send stores the body, and hook-check hands it
// over. With HOSTILE_TOOL_RECORD set, hook-check writes the bytes of its standard input to
// <record>.stdin and its VELK_SESSION_ID to <record>.session.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

fs::path agent_dir(std::string_view agent) {
    return fs::path(variable("HBX_HOME")) / "velkery" / std::string(agent);
}

void write_file(const fs::path& path, std::string_view content) {
    std::ofstream(path, std::ios::binary)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
}

// Written beside the target and renamed into place, so no reader sees a part of it.
void publish(const fs::path& path, std::string_view content) {
    const fs::path partial = path.string() + ".partial";
    write_file(partial, content);
    fs::rename(partial, path);
}

std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string session_id(std::string_view mode) {
    if (mode == "quoted-session") return "ab\"cd";
    if (mode == "closed-input") return std::string(100000, 's');
    return "hostile-session";
}

std::string json_string(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

void flood(std::size_t bytes) {
    std::string line(4095, 'f');
    line += '\n';
    for (std::size_t written = 0; written < bytes && std::cout; written += line.size())
        std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
    std::cout.flush();
}

int listen(std::string_view agent, std::string_view mode) {
    const fs::path dir = agent_dir(agent);
    fs::create_directories(dir);
    publish(dir / "info.json", "{\"session_id\":" + json_string(session_id(mode)) + "}");
    if (mode == "flood") flood(std::stoull(variable("HOSTILE_TOOL_FLOOD_BYTES")));
    std::error_code error;
    while (fs::is_directory(dir, error)) {
        if (fs::exists(dir / "stop", error)) return 0;
        std::this_thread::sleep_for(10ms);
    }
    return 1;
}

int send(std::string_view agent) {
    const std::string body(std::istreambuf_iterator<char>(std::cin), {});
    publish(agent_dir(agent) / "message", body);
    return 0;
}

int hook_check(std::string_view mode) {
    if (mode == "closed-input") {
        std::fclose(stdin);
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        std::error_code error;
        while (fs::is_directory(variable("HBX_HOME"), error) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return 0;
    }
    const std::string input(std::istreambuf_iterator<char>(std::cin), {});
    if (const std::string record = variable("HOSTILE_TOOL_RECORD"); !record.empty()) {
        write_file(record + ".stdin", input);
        write_file(record + ".session", variable("VELK_SESSION_ID"));
    }
    std::error_code error;
    for (const auto& agent : fs::directory_iterator(fs::path(variable("HBX_HOME")) / "velkery")) {
        const fs::path message = agent.path() / "message";
        const fs::path claimed = agent.path() / "claimed";
        fs::rename(message, claimed, error);
        if (!error) std::cout << read_file(claimed) << std::flush;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = variable("HOSTILE_TOOL_MODE");
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "poll" && argc > 2) return listen(argv[2], mode);
    if (command == "send" && argc > 2) return send(argv[2]);
    if (command == "hook-check") return hook_check(mode);
    if (command == "stop" && argc > 2) {
        write_file(agent_dir(argv[2]) / "stop", "stop\n");
        return 0;
    }
    std::cerr << "hostile_tool: unknown command line\n";
    return 2;
}
