// The checks that turn the read arguments into RunOptions, in their fixed order: the first
// failing check decides the message and nothing after it is examined.

#include "options/command_line.hpp"

#include <limits>

#include "harness/panic.hpp"
#include "options/argument_reader.hpp"
#include "options/number_text.hpp"
#include "options/setting_names.hpp"
#include "options/time_settings.hpp"
#include "options/usage_text.hpp"
#include "platform/utf8_path.hpp"

namespace harness {
namespace {

// A check's outcome: nothing, or the message that ends reading.
using Check = std::optional<std::string>;

class OptionChecks {
  public:
    OptionChecks(const ReadArguments& read, const EnvLookup& env) : read_(read), env_(env) {}

    CommandLineOutcome run() {
        for (Check (OptionChecks::*step)() :
             {&OptionChecks::unstable_gate, &OptionChecks::unstable_flags,
              &OptionChecks::time_reporting, &OptionChecks::shuffle, &OptionChecks::shuffle_seed,
              &OptionChecks::selection, &OptionChecks::ignored_mode, &OptionChecks::capture,
              &OptionChecks::test_threads, &OptionChecks::color, &OptionChecks::format}) {
            if (Check failed = (this->*step)()) return CommandLineError{std::move(*failed)};
        }
        options_.show_output = read_.present(Opt::show_output);
        ParsedCommandLine parsed{std::move(options_), {}};
        if (parsed.options.logfile)
            parsed.warnings.emplace_back("warning: `--logfile` is deprecated");
        return parsed;
    }

  private:
    Check refuse_if_unstable(Opt which) const {
        if (read_.present(which) && !allow_unstable_)
            return std::string(option_entry(which).unstable_refusal);
        return std::nullopt;
    }

    // The variable's text, unless it is absent or exactly "0".
    bool variable_says_yes(std::string_view name) const {
        const std::optional<std::string> value = env_(name);
        return value && *value != "0";
    }

    Check unstable_gate() {
        if (!read_.present(Opt::z)) return std::nullopt;
        if (!env_(kBootstrapVariable))
            return std::string("the option `Z` is only accepted on the nightly compiler");
        if (read_.value(Opt::z) != "unstable-options")
            return std::string("Unrecognized option to `Z`");
        allow_unstable_ = true;
        return std::nullopt;
    }

    Check unstable_flags() {
        options_.force_run_in_process = read_.present(Opt::force_run_in_process);
        options_.exclude_should_panic = read_.present(Opt::exclude_should_panic);
        options_.fail_fast = read_.present(Opt::fail_fast);
        for (Opt which : {Opt::force_run_in_process, Opt::exclude_should_panic, Opt::fail_fast})
            if (Check refused = refuse_if_unstable(which)) return refused;
        return std::nullopt;
    }

    Check time_reporting() {
        for (Opt which : {Opt::report_time, Opt::ensure_time})
            if (Check refused = refuse_if_unstable(which)) return refused;
        const bool ensure = read_.present(Opt::ensure_time);
        if (ensure || read_.present(Opt::report_time))
            options_.time_options = read_time_options(env_, ensure);
        return std::nullopt;
    }

    Check shuffle() {
        if (Check refused = refuse_if_unstable(Opt::shuffle)) return refused;
        options_.shuffle =
            read_.present(Opt::shuffle) || (allow_unstable_ && variable_says_yes(kShuffleVariable));
        return std::nullopt;
    }

    Check shuffle_seed() {
        constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
        if (Check refused = refuse_if_unstable(Opt::shuffle_seed)) return refused;
        if (read_.present(Opt::shuffle_seed)) {
            auto seed = read_unsigned(read_.value(Opt::shuffle_seed), kMax);
            if (!seed)
                return "argument for --shuffle-seed must be a number (error: " +
                       std::string(seed.error()) + ")";
            options_.shuffle_seed = *seed;
        } else if (allow_unstable_) {
            if (const std::optional<std::string> text = env_(kShuffleSeedVariable)) {
                auto seed = read_unsigned(*text, kMax);
                if (!seed)
                    panic(std::string(kShuffleSeedVariable) + " is `" + *text +
                          "`, should be a number.");
                options_.shuffle_seed = *seed;
            }
        }
        return std::nullopt;
    }

    Check selection() {
        options_.exact = read_.present(Opt::exact);
        options_.list = read_.present(Opt::list);
        options_.skip = read_.values(Opt::skip);
        options_.run_benchmarks = read_.present(Opt::bench);
        options_.run_tests = !read_.present(Opt::bench) || read_.present(Opt::test);
        if (read_.present(Opt::logfile))
            options_.logfile = platform::path_from_utf8(read_.value(Opt::logfile));
        return std::nullopt;
    }

    Check ignored_mode() {
        const bool include = read_.present(Opt::include_ignored);
        const bool only = read_.present(Opt::ignored);
        if (include && only)
            return std::string(
                "the options --include-ignored and --ignored are mutually exclusive");
        if (include) options_.ignored_mode = IgnoredMode::include_ignored;
        if (only) options_.ignored_mode = IgnoredMode::only_ignored;
        options_.filters = read_.free;
        return std::nullopt;
    }

    Check capture() {
        options_.no_capture = read_.present(Opt::no_capture) || read_.present(Opt::nocapture) ||
                              variable_says_yes(kNoCaptureVariable);
        return std::nullopt;
    }

    Check test_threads() {
        if (!read_.present(Opt::test_threads)) return std::nullopt;
        auto count =
            read_unsigned(read_.value(Opt::test_threads), std::numeric_limits<std::size_t>::max());
        if (!count)
            return "argument for --test-threads must be a number > 0 (error: " +
                   std::string(count.error()) + ")";
        if (*count == 0) return std::string("argument for --test-threads must not be 0");
        options_.test_threads = static_cast<std::size_t>(*count);
        return std::nullopt;
    }

    Check color() {
        if (!read_.present(Opt::color)) return std::nullopt;
        const std::string& value = read_.value(Opt::color);
        if (value == "auto") {
            options_.color = ColorChoice::auto_;
        } else if (value == "always") {
            options_.color = ColorChoice::always;
        } else if (value == "never") {
            options_.color = ColorChoice::never;
        } else {
            return "argument for --color must be auto, always, or never (was " + value + ")";
        }
        return std::nullopt;
    }

    Check format() {
        if (!read_.present(Opt::format)) {
            options_.format =
                read_.present(Opt::quiet) ? OutputFormat::terse : OutputFormat::pretty;
            return std::nullopt;
        }
        const std::string& value = read_.value(Opt::format);
        if (value == "pretty") {
            options_.format = OutputFormat::pretty;
        } else if (value == "terse") {
            options_.format = OutputFormat::terse;
        } else if (value == "json" || value == "junit") {
            if (!allow_unstable_)
                return "The \"" + value +
                       "\" format is only accepted on the nightly compiler with -Z "
                       "unstable-options";
            options_.format = value == "json" ? OutputFormat::json : OutputFormat::junit;
        } else {
            return "argument for --format must be pretty, terse, json or junit (was " + value + ")";
        }
        return std::nullopt;
    }

    const ReadArguments& read_;
    const EnvLookup& env_;
    bool allow_unstable_ = false;
    RunOptions options_;
};

}  // namespace

CommandLineOutcome read_command_line(std::span<const std::string> args, const EnvLookup& env) {
    const std::span<const std::string> after_program = args.empty() ? args : args.subspan(1);
    auto read = read_arguments(after_program);
    if (!read) return CommandLineError{read.error()};
    if (read->present(Opt::help)) return HelpRequested{usage_text(args)};
    return OptionChecks(*read, env).run();
}

std::size_t effective_thread_count(const RunOptions& options, const EnvLookup& env,
                                   std::size_t logical_processors) {
    if (options.test_threads) return *options.test_threads;
    if (const std::optional<std::string> text = env(kTestThreadsVariable)) {
        auto count = read_unsigned(*text, std::numeric_limits<std::size_t>::max());
        if (!count || *count == 0)
            panic(std::string(kTestThreadsVariable) + " is `" + *text +
                  "`, should be a positive integer.");
        return static_cast<std::size_t>(*count);
    }
    return logical_processors == 0 ? 1 : logical_processors;
}

bool colour_wanted(const RunOptions& options, bool stdout_is_terminal) {
    switch (options.color) {
        case ColorChoice::always:
            return true;
        case ColorChoice::never:
            return false;
        case ColorChoice::auto_:
            break;
    }
    return !options.no_capture && stdout_is_terminal;
}

}  // namespace harness
