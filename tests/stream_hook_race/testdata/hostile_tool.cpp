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
//   hung-send, hung-hook-check, hung-stop
//                   that command never ends by itself: it waits until the sandbox home has gone
//                   (at most 60 s)
//   background-send send leaves a background process that holds its output pipes until the
//                   sandbox home has gone (at most 60 s); the check must pass at once
//   escaped-send-child
//                   send leaves a process that leaves its process group and holds its output
//                   pipes until the sandbox home has gone (at most 60 s)
//   listener-child  the listener starts a process that holds its output until the sandbox home
//                   has gone (at most 60 s); the check must pass at once
//   escaped-listener-child
//                   the same, but that process leaves the listener's process group first
//   escaped-sleepers
//                   the listener and send each leave a process that leaves their process group,
//                   lets go of their streams and sleeps for 300 s whatever happens; the check
//                   must pass
//   final-carriage-return
//                   on stop, the listener prints the message hook-check claimed, with a carriage
//                   return and no newline after it, and ends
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

#include <fcntl.h>
#include <unistd.h>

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

// Until the sandbox home (the parent of the state home) has gone, at most 60 s.
void wait_for_home_to_go() {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    const fs::path home = fs::path(variable("HBX_HOME")).parent_path();
    std::error_code error;
    while (fs::is_directory(home, error) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
}

// A child process that keeps this process's standard streams open until the sandbox home has
// gone; the caller goes on at once.
void leave_holder_behind(bool escape_group) {
    // An escaping holder has left the group before this process goes on: a check that ends the
    // group at once must not find it still there.
    int escaped[2] = {-1, -1};
    if (escape_group && pipe(escaped) != 0) std::abort();
    if (fork() != 0) {
        if (!escape_group) return;
        close(escaped[1]);
        char byte = 0;
        if (read(escaped[0], &byte, 1) < 0) std::abort();
        close(escaped[0]);
        return;
    }
    if (escape_group) {
        setsid();
        close(escaped[0]);
        if (write(escaped[1], "e", 1) != 1) std::abort();
        close(escaped[1]);
    }
    wait_for_home_to_go();
    _exit(0);
}

// A child process that leaves this process's group and streams and sleeps for 300 s; the
// caller goes on at once.
void leave_sleeper_behind() {
    if (fork() != 0) return;
    setsid();
    const int null = open("/dev/null", O_RDWR);
    for (int stream = 0; stream < 3; ++stream) dup2(null, stream);
    std::this_thread::sleep_for(300s);
    _exit(0);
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
    if (mode == "listener-child" || mode == "escaped-listener-child")
        leave_holder_behind(mode == "escaped-listener-child");
    if (mode == "escaped-sleepers") leave_sleeper_behind();
    std::error_code error;
    while (fs::is_directory(dir, error)) {
        if (fs::exists(dir / "stop", error)) {
            if (mode == "final-carriage-return") {
                std::string body = read_file(dir / "claimed");
                if (body.ends_with('\n')) body.pop_back();
                std::cout << body << '\r' << std::flush;
            }
            return 0;
        }
        std::this_thread::sleep_for(10ms);
    }
    return 1;
}

int send(std::string_view agent, std::string_view mode) {
    const std::string body(std::istreambuf_iterator<char>(std::cin), {});
    publish(agent_dir(agent) / "message", body);
    if (mode == "hung-send") wait_for_home_to_go();
    if (mode == "background-send" || mode == "escaped-send-child")
        leave_holder_behind(mode == "escaped-send-child");
    if (mode == "escaped-sleepers") leave_sleeper_behind();
    return 0;
}

int hook_check(std::string_view mode) {
    if (mode == "closed-input") {
        std::fclose(stdin);
        wait_for_home_to_go();
        return 0;
    }
    if (mode == "hung-hook-check") wait_for_home_to_go();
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
    if (command == "send" && argc > 2) return send(argv[2], mode);
    if (command == "hook-check") return hook_check(mode);
    if (command == "stop" && argc > 2) {
        write_file(agent_dir(argv[2]) / "stop", "stop\n");
        if (mode == "hung-stop") wait_for_home_to_go();
        return 0;
    }
    std::cerr << "hostile_tool: unknown command line\n";
    return 2;
}
