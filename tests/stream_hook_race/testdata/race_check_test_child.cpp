// A child for the race check's unit tests, built beside them.
//
//   race_check_test_child print-hex 610d0a62   writes the bytes "a\r\nb" to standard output;
//                                              "78*3" writes "xxx": each argument may repeat
//   race_check_test_child <anything else>      plays the tool: writes a record of its arguments,
//                                              the tool's variables and its standard input
//                                              (not read for "poll") to both outputs, and exits
//                                              with $RACE_CHECK_CHILD_EXIT (default 0)

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Each argument is hex digits, optionally followed by "*" and how many times to write them.
int print_hex(int count, char** arguments) {
    for (int a = 0; a < count; ++a) {
        const std::string_view argument = arguments[a];
        const std::size_t star = argument.find('*');
        const std::string_view hex = argument.substr(0, star);
        const unsigned long repeats =
            star == std::string_view::npos ? 1 : std::stoul(std::string(argument.substr(star + 1)));
        std::string bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(
                static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
        for (unsigned long r = 0; r < repeats; ++r)
            std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    }
    return 0;
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return std::string(name) + "=" + (value ? value : "<unset>") + "\n";
}

int record(int argc, char** argv) {
    std::string text = "args:";
    for (int i = 1; i < argc; ++i) text += std::string(i > 1 ? "|" : "") + argv[i];
    text += "\n";
    for (const char* name : {"HOME", "USERPROFILE", "HBX_HOME", "VELK_SESSION_ID"})
        text += variable(name);
    // A listener's input is the test process's own, which may never end: it is left alone.
    const bool listening = argc > 1 && std::string_view(argv[1]) == "poll";
    text += "stdin:";
    if (!listening) text += std::string(std::istreambuf_iterator<char>(std::cin), {});
    std::cout << text << std::flush;
    std::cerr << text << std::flush;
    // The exit is chosen by an argument or the session variable: "exit_<code>", or "abort" to
    // end by a signal.
    std::vector<std::string> choices(argv + 1, argv + argc);
    if (const char* session = std::getenv("VELK_SESSION_ID")) choices.emplace_back(session);
    for (const std::string& choice : choices) {
        if (choice == "abort") std::abort();
        if (choice.starts_with("exit_")) return std::atoi(choice.c_str() + 5);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string_view(argv[1]) == "print-hex") return print_hex(argc - 2, argv + 2);
    return record(argc, argv);
}
