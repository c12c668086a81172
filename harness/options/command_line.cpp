// The steps that fill RunOptions from the read arguments, in their fixed order: the first
// step that stops reading decides the message and nothing after it is examined.

#include "options/command_line.hpp"

#include <limits>

#include "core/setting_names.hpp"
#include "options/argument_reader.hpp"
#include "options/ci_settings.hpp"
#include "options/number_text.hpp"
#include "options/time_settings.hpp"
#include "options/usage_text.hpp"
#include "platform/utf8_path.hpp"

namespace harness {
namespace {

// Why a step ends reading: a wrong command line, or a setting whose value is fatal.
struct Stop {
    // Picks the outcome in run(): true becomes FatalSetting, false becomes CommandLineError. Here
    // it is true only for a failed read_time_options and a shuffle seed variable that is no
    // number.
    bool fatal = false;
    std::string message;
};

Stop error(std::string message) {
    return {false, std::move(message)};
}

// A step's outcome: nothing, or what ends reading.
using Check = std::optional<Stop>;

// Carries the options being filled and the unstable permission from step to step. It keeps
// references to the read arguments and the environment, so both must outlive it, and run() moves
// options_ out, so an object serves for one run.
class OptionChecks {
  public:
    OptionChecks(const ReadArguments& read, const EnvLookup& env, ReportStyles styles)
        : read_(read), env_(env), styles_(styles) {}

    CommandLineOutcome run() {
        // fill_unstable_permission has to come first: the later steps test allow_unstable_, which
        // stays false until it has run. The order also settles which of several mistakes is
        // reported: with `--fail-fast --color=blue` and no permission, the refusal of fail-fast is
        // returned and the colour is never looked at.
        for (Check (OptionChecks::*step)() :
             {&OptionChecks::fill_unstable_permission, &OptionChecks::fill_unstable_run_flags,
              &OptionChecks::fill_time_options, &OptionChecks::fill_shuffle,
              &OptionChecks::fill_shuffle_seed, &OptionChecks::fill_selection,
              &OptionChecks::fill_logfile, &OptionChecks::fill_ignored_mode,
              &OptionChecks::fill_filters, &OptionChecks::fill_no_capture,
              &OptionChecks::fill_test_threads, &OptionChecks::fill_color,
              &OptionChecks::fill_format, &OptionChecks::fill_ci_settings,
              &OptionChecks::fill_tags}) {
            if (Check stopped = (this->*step)()) {
                if (stopped->fatal) return FatalSetting{std::move(stopped->message)};
                return CommandLineError{std::move(stopped->message)};
            }
        }
        options_.show_output = read_.present(Opt::show_output);
        // options_ is moved from here, so the logfile test below has to ask parsed.options.
        ParsedCommandLine parsed{std::move(options_), {}};
        if (parsed.options.logfile)
            parsed.warnings.emplace_back("warning: `--logfile` is deprecated");
        return parsed;
    }

  private:
    // Passes when the option is absent or permission was given; otherwise the message is the
    // refusal text of the option's own table entry.
    Check refuse_if_unstable(Opt which) const {
        if (read_.present(which) && !allow_unstable_)
            return error(std::string(option_entry(which).unstable_refusal));
        return std::nullopt;
    }

    // The variable's text, unless it is absent or exactly "0".
    bool variable_says_yes(std::string_view name) const {
        // Unset and "0" mean no; any other text means yes, including an empty one, "00" or
        // "false".
        const std::optional<std::string> value = env_(name);
        return value && *value != "0";
    }

    Check fill_tags() {
        const std::optional<std::string> text = env_(kTagsVariable);
        if (!text) return std::nullopt;
        // A variable that is set but empty still goes to the parser; only an unset one skips it
        // and leaves the tags alone.
        options_.tags = TagExpression::parse(*text);
        if (!options_.tags)
            return error(std::string(kTagsVariable) + " is `" + *text +
                         "`, should be a tag expression such as `[fast]~[db],[io]`");
        return std::nullopt;
    }

    Check fill_unstable_permission() {
        if (!read_.present(Opt::z)) return std::nullopt;
        // Only the variable's existence counts, so even "0" is accepted here, unlike in
        // variable_says_yes. The variable alone grants nothing, because without the Z option the
        // step has already returned. This test precedes the one on the value, so a wrong Z value
        // without the variable gets the nightly message.
        if (!env_(kBootstrapVariable))
            return error("the option `Z` is only accepted on the nightly compiler");
        if (read_.value(Opt::z) != "unstable-options") return error("Unrecognized option to `Z`");
        allow_unstable_ = true;
        return std::nullopt;
    }

    // In-process running, should-panic exclusion and fail-fast.
    Check fill_unstable_run_flags() {
        options_.force_run_in_process = read_.present(Opt::force_run_in_process);
        options_.exclude_should_panic = read_.present(Opt::exclude_should_panic);
        options_.fail_fast = read_.present(Opt::fail_fast);
        // The list order decides which option a refusal names. The fields set above do not leak
        // out on a refusal, since run() then returns only the message.
        for (Opt which : {Opt::force_run_in_process, Opt::exclude_should_panic, Opt::fail_fast})
            if (Check refused = refuse_if_unstable(which)) return refused;
        return std::nullopt;
    }

    Check fill_time_options() {
        for (Opt which : {Opt::report_time, Opt::ensure_time})
            if (Check refused = refuse_if_unstable(which)) return refused;
        const bool ensure = read_.present(Opt::ensure_time);
        // Either option is enough to fill time_options, and ensure_time does so without
        // report_time. With neither, the environment's time settings are not read, so a bad one
        // goes unnoticed.
        if (!ensure && !read_.present(Opt::report_time)) return std::nullopt;
        auto time_options = read_time_options(env_, ensure);
        if (!time_options) return Stop{true, std::move(time_options.error())};
        options_.time_options = std::move(*time_options);
        return std::nullopt;
    }

    Check fill_shuffle() {
        if (Check refused = refuse_if_unstable(Opt::shuffle)) return refused;
        // Without permission the variable is ignored silently, whereas the option has just been
        // refused with an error.
        options_.shuffle =
            read_.present(Opt::shuffle) || (allow_unstable_ && variable_says_yes(kShuffleVariable));
        return std::nullopt;
    }

    Check fill_shuffle_seed() {
        constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
        if (Check refused = refuse_if_unstable(Opt::shuffle_seed)) return refused;
        // The option wins over the variable, which is then not even checked. Either way only the
        // seed is stored; options_.shuffle keeps what fill_shuffle gave it.
        if (read_.present(Opt::shuffle_seed)) {
            auto seed = read_unsigned(read_.value(Opt::shuffle_seed), kMax);
            if (!seed)
                return error("argument for --shuffle-seed must be a number (error: " +
                             std::string(seed.error()) + ")");
            options_.shuffle_seed = *seed;
        } else if (allow_unstable_) {
            if (const std::optional<std::string> text = env_(kShuffleSeedVariable)) {
                auto seed = read_unsigned(*text, kMax);
                // The same bad text ends differently by source: `abc` given to the option is a
                // command line error, in the variable a fatal setting.
                if (!seed)
                    return Stop{true, std::string(kShuffleSeedVariable) + " is `" + *text +
                                          "`, should be a number."};
                options_.shuffle_seed = *seed;
            }
        }
        return std::nullopt;
    }

    // Exact matching, listing, skips, and whether tests and benchmarks run.
    Check fill_selection() {
        options_.exact = read_.present(Opt::exact);
        options_.list = read_.present(Opt::list);
        options_.skip = read_.values(Opt::skip);
        options_.run_benchmarks = read_.present(Opt::bench);
        // Tests run unless bench is given alone: neither option or test alone gives tests only,
        // bench alone gives benchmarks only, and both together give both.
        options_.run_tests = !read_.present(Opt::bench) || read_.present(Opt::test);
        return std::nullopt;
    }

    Check fill_logfile() {
        if (read_.present(Opt::logfile))
            options_.logfile = platform::path_from_utf8(read_.value(Opt::logfile));
        return std::nullopt;
    }

    // Each option alone selects its mode, both together are an error, and with neither the field
    // keeps its default from RunOptions.
    Check fill_ignored_mode() {
        const bool include = read_.present(Opt::include_ignored);
        const bool only = read_.present(Opt::ignored);
        if (include && only)
            return error("the options --include-ignored and --ignored are mutually exclusive");
        if (include) options_.ignored_mode = IgnoredMode::include_ignored;
        if (only) options_.ignored_mode = IgnoredMode::only_ignored;
        return std::nullopt;
    }

    Check fill_filters() {
        options_.filters = read_.free;
        return std::nullopt;
    }

    Check fill_no_capture() {
        // Any one of the three sources is enough, so a variable set to "0" does not undo an option
        // that is present. None of them needs the unstable permission.
        options_.no_capture = read_.present(Opt::no_capture) || read_.present(Opt::nocapture) ||
                              variable_says_yes(kNoCaptureVariable);
        return std::nullopt;
    }

    Check fill_test_threads() {
        // Leaving test_threads empty lets effective_thread_count fall back to the variable and
        // then to the processor count.
        if (!read_.present(Opt::test_threads)) return std::nullopt;
        auto count =
            read_unsigned(read_.value(Opt::test_threads), std::numeric_limits<std::size_t>::max());
        if (!count)
            return error("argument for --test-threads must be a number > 0 (error: " +
                         std::string(count.error()) + ")");
        // Zero reads as a valid number, so it needs its own test; effective_thread_count returns a
        // stored count without checking it again.
        if (*count == 0) return error("argument for --test-threads must not be 0");
        options_.test_threads = std::size_t{*count};
        return std::nullopt;
    }

    Check fill_color() {
        if (!read_.present(Opt::color)) return std::nullopt;
        const std::string& value = read_.value(Opt::color);
        // The match is exact, so `Always` is rejected. Without the option the colour choice keeps
        // its default.
        if (value == "auto") {
            options_.color = ColorChoice::auto_;
        } else if (value == "always") {
            options_.color = ColorChoice::always;
        } else if (value == "never") {
            options_.color = ColorChoice::never;
        } else {
            return error("argument for --color must be auto, always, or never (was " + value + ")");
        }
        return std::nullopt;
    }

    Check fill_format() {
        // The quiet option matters only when no format is named; an explicit format overrides it.
        // The default is the first style, so the list must not be empty.
        if (!read_.present(Opt::format)) {
            options_.format =
                (read_.present(Opt::quiet) ? quiet_style(styles_) : styles_.front()).name;
            return std::nullopt;
        }
        const std::string& value = read_.value(Opt::format);
        const ReportStyle* style = find_style(styles_, value);
        if (style == nullptr)
            return error("argument for --format must be " + style_choices(styles_) + " (was " +
                         value + ")");
        // Reached only for a known name, so a misspelled format gets the list of choices, not the
        // refusal.
        if (style->unstable && !allow_unstable_)
            return error("The \"" + value +
                         "\" format is only accepted on the nightly compiler with -Z "
                         "unstable-options");
        options_.format = style->name;
        return std::nullopt;
    }

    Check fill_ci_settings() {
        // read_ci_settings writes straight into options_ and returns a text only for a bad value,
        // which is reported as an ordinary command line error, not a fatal one.
        if (std::optional<std::string> bad = read_ci_settings(env_, options_))
            return error(std::move(*bad));
        return std::nullopt;
    }

    const ReadArguments& read_;
    const EnvLookup& env_;
    ReportStyles styles_;
    bool allow_unstable_ = false;
    RunOptions options_;
};

}  // namespace

CommandLineOutcome read_command_line(std::span<const std::string> args, const EnvLookup& env,
                                     ReportStyles styles) {
    // subspan(1) on an empty span is undefined, so an empty list is passed on as it is.
    const std::span<const std::string> after_program = args.empty() ? args : args.subspan(1);
    auto read = read_arguments(after_program);
    if (!read) return CommandLineError{read.error()};
    // Help is answered before any option value is checked: `--help --color=blue` shows the usage,
    // while an argument that read_arguments rejects is still an error. The usage text gets the
    // full list, with the program's path.
    if (read->present(Opt::help)) return HelpRequested{usage_text(args, styles)};
    return OptionChecks(*read, env, styles).run();
}

// Settles the count in order of precedence: the option, the variable, the processors. The variable
// is read only when the option is absent, so a bad value in it does no harm beside an explicit
// count.
Result<std::size_t, std::string> effective_thread_count(const RunOptions& options,
                                                        const EnvLookup& env,
                                                        std::size_t logical_processors) {
    if (options.test_threads) return *options.test_threads;
    if (const std::optional<std::string> text = env(kTestThreadsVariable)) {
        auto count = read_unsigned(*text, std::numeric_limits<std::size_t>::max());
        if (!count || *count == 0)
            return Failure{std::string(kTestThreadsVariable) + " is `" + *text +
                           "`, should be a positive integer."};
        return std::size_t{*count};
    }
    // A processor count of 0, as std::thread::hardware_concurrency gives when it cannot tell,
    // becomes 1, so the result is at least one thread.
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
    // Only the auto choice gets here. Turning capture off disables colour even on a terminal, but
    // `always` has already returned true regardless of both.
    return !options.no_capture && stdout_is_terminal;
}

}  // namespace harness
