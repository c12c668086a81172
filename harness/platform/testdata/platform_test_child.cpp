// A small child process for the process tests. Its first argument picks what it does:
//
//   flood <out-first|err-first|alternate> <bytes>  writes <bytes> to stdout and to stderr
//   fds                                            lists its open descriptors, one a line
//   env <name>...                                  prints each variable as name=value, or
//                                                  name unset
//   argv                                           prints its arguments, one a line
//   close-stdin                                    closes its input, says "closed", exits
//   block                                          waits for its input to end, exits 0
//   echo                                           copies its input to its output
//   exit <code>                                    exits with <code>
//   background <exit|block>                        starts a process that keeps its outputs
//                                                  open for 60 s, prints its pid, then exits
//                                                  0 or waits for its input to end

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = write(fd, text.data(), text.size());
        if (written <= 0) std::exit(3);
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Byte i of the flood on a stream: a pattern that shows lost or reordered bytes.
std::string flood_bytes(std::size_t count, char base) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(base + i % 26);
    return bytes;
}

int flood(std::string_view order, std::size_t count) {
    const std::string out = flood_bytes(count, 'a');
    const std::string err = flood_bytes(count, 'A');
    if (order == "out-first") {
        write_all(1, out);
        write_all(2, err);
    } else if (order == "err-first") {
        write_all(2, err);
        write_all(1, out);
    } else {
        constexpr std::size_t kChunk = 4096;
        for (std::size_t at = 0; at < count; at += kChunk) {
            write_all(1, std::string_view(out).substr(at, kChunk));
            write_all(2, std::string_view(err).substr(at, kChunk));
        }
    }
    return 0;
}

int list_descriptors() {
    DIR* directory = opendir("/proc/self/fd");
    if (directory == nullptr) return 4;
    std::string listing;
    while (dirent* entry = readdir(directory)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == ".." || std::atoi(entry->d_name) == dirfd(directory)) continue;
        listing.append(name).push_back('\n');
    }
    closedir(directory);
    write_all(1, listing);
    return 0;
}

int print_variables(int count, char** names) {
    for (int i = 0; i < count; ++i) {
        const char* value = std::getenv(names[i]);
        std::string line = names[i];
        line += value != nullptr ? std::string("=") + value : std::string(" unset");
        write_all(1, line + "\n");
    }
    return 0;
}

int read_until_end(bool echo) {
    char buffer[4096];
    while (true) {
        ssize_t count = read(0, buffer, sizeof buffer);
        if (count <= 0) return count == 0 ? 0 : 5;
        if (echo) write_all(1, std::string_view(buffer, static_cast<std::size_t>(count)));
    }
}

int leave_background_process(std::string_view then) {
    const pid_t background = fork();
    if (background == 0) {
        sleep(60);
        _exit(0);
    }
    write_all(1, std::to_string(background) + "\n");
    return then == "block" ? read_until_end(false) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string_view mode = argv[1];
    if (mode == "flood" && argc == 4) return flood(argv[2], std::strtoull(argv[3], nullptr, 10));
    if (mode == "fds") return list_descriptors();
    if (mode == "env") return print_variables(argc - 2, argv + 2);
    if (mode == "argv") {
        for (int i = 0; i < argc; ++i) write_all(1, std::string(argv[i]) + "\n");
        return 0;
    }
    if (mode == "close-stdin") {
        close(0);
        write_all(1, "closed\n");
        return 0;
    }
    if (mode == "block") return read_until_end(false);
    if (mode == "echo") return read_until_end(true);
    if (mode == "exit" && argc == 3) return std::atoi(argv[2]);
    if (mode == "background" && argc == 3) return leave_background_process(argv[2]);
    return 2;
}
