#pragma once
// The options the command line accepts: names, kinds, value hints and descriptions.
//
// kVisibleOptions is what the usage text lists; kReadOptions adds the hidden `nocapture`
// alias and is what the reader looks names up in. Both are in the fixed table order, which
// is also the order in which repeated options are reported.

#include <array>
#include <span>
#include <string_view>

namespace harness {

enum class OptionKind {
    flag,   // no value, at most once
    value,  // one value, at most once
    multi,  // one value per appearance, any number of times
};

struct OptionEntry {
    char short_name = '\0';  // '\0': none
    std::string_view long_name;
    OptionKind kind = OptionKind::flag;
    std::string_view hint;
    std::string_view description;
    // Non-empty for options that only the unstable channel accepts: the refusal message.
    std::string_view unstable_refusal;

    bool takes_value() const { return kind != OptionKind::flag; }
    // The long name when there is one, else the short name.
    std::string_view display_name() const;
};

// Positions in kReadOptions, so that checks can name an entry without searching for it.
enum class Opt : std::size_t {
    include_ignored,
    ignored,
    force_run_in_process,
    exclude_should_panic,
    test,
    bench,
    list,
    fail_fast,
    help,
    logfile,
    no_capture,
    test_threads,
    skip,
    quiet,
    exact,
    color,
    format,
    show_output,
    z,
    report_time,
    ensure_time,
    shuffle,
    shuffle_seed,
    nocapture,
    count_,
};

inline constexpr std::size_t kVisibleOptionCount = 23;
inline constexpr std::size_t kReadOptionCount = static_cast<std::size_t>(Opt::count_);

extern const std::array<OptionEntry, kReadOptionCount> kReadOptions;

inline std::span<const OptionEntry> visible_options() {
    return std::span<const OptionEntry>(kReadOptions).first(kVisibleOptionCount);
}

inline const OptionEntry& option_entry(Opt which) {
    return kReadOptions[static_cast<std::size_t>(which)];
}

}  // namespace harness
