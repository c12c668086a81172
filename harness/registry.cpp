// The registry behind HARNESS_TEST and HARNESS_BENCH. Registrars run during static
// initialisation, in an order the language leaves open, so the storage is created on first
// use and the list is sorted only when asked for.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/spelled_pieces.hpp"
#include "harness/registration.hpp"
#include "harness/typed_test.hpp"

namespace harness {
namespace {

// One declaration; `name` owns the text that the descriptor's name views.
struct Registered {
    std::string name;
    TestDescriptor desc;
};

struct Registry {
    std::vector<std::unique_ptr<Registered>> entries;  // stable addresses for the descriptors
    std::vector<const TestDescriptor*> sorted;
};

Registry& registry() {
    static Registry* instance = new Registry;  // never destroyed: abandoned tests may read it
    return *instance;
}

std::string registered_name(const detail::DeclaredName& declared, const TestOptions& options) {
    std::string name;
    for (std::string_view scope : {options.module, declared.scope})
        if (!scope.empty()) name += std::string(scope) + "::";
    name += options.name.empty() ? declared.name : options.name;
    if (declared.type_argument) name += "<" + std::string(*declared.type_argument) + ">";
    if (declared.case_name) name += "/" + std::string(*declared.case_name);
    return name;
}

// g++ locates a macro by its first token, clang by its closing parenthesis (line and column).
// That parenthesis gives the name's column when the invocation is on one line; one that spans
// lines is taken to start its last line, as a declaration at namespace scope does.
std::size_t name_column(std::string_view name, const detail::MacroSpelling& spelling,
                        const SourceLocation& location) {
    if (!spelling.located_at_end) return location.column() + spelling.prefix_length;
    const std::size_t after_name = spelling.tail_length + name.size();
    if (location.column() > after_name + spelling.prefix_length)
        return location.column() - after_name;
    return spelling.prefix_length + 1;
}

}  // namespace

namespace detail {

void register_test(const DeclaredName& declared, const TestOptions& options, TestFn test_fn,
                   MacroSpelling spelling, SourceLocation location) {
    auto entry = std::make_unique<Registered>();
    entry->name = registered_name(declared, options);
    const std::string_view name = declared.name;
    const std::size_t start_col = name_column(name, spelling, location);
    entry->desc = TestDescriptor{.name = entry->name,
                                 .ignore = options.ignore,
                                 .ignore_message = options.ignore_message,
                                 .source_path = location.file_name(),
                                 .start_line = location.line(),
                                 .start_col = start_col,
                                 .end_line = location.line(),
                                 .end_col = start_col + name.size(),
                                 .should_panic = options.should_panic,
                                 .test_kind = options.kind,
                                 .test_fn = test_fn,
                                 .serial = options.serial,
                                 .may_fail = options.may_fail,
                                 .should_fail = options.should_fail,
                                 .tags = options.tags};
    registry().entries.push_back(std::move(entry));
}

TestRegistrar::TestRegistrar(std::string_view name, const TestOptions& options, TestFn test_fn,
                             MacroSpelling spelling, SourceLocation location) {
    register_test({.name = name}, options, test_fn, spelling, location);
}

TestRegistrar::TestRegistrar(const DeclaredName& declared, const TestOptions& options,
                             TestFn test_fn, MacroSpelling spelling, SourceLocation location) {
    register_test(declared, options, test_fn, spelling, location);
}

void register_typed_tests(std::string_view name, std::string_view list, const TestFn* test_fns,
                          std::size_t count, const TestOptions& options, MacroSpelling spelling,
                          SourceLocation location) {
    if (list.size() >= 2) list = list.substr(1, list.size() - 2);  // the parentheses
    std::vector<std::string_view> spelled = spelled_list(list, true);
    std::vector<std::string> numbered;
    if (spelled.size() != count) {
        for (std::size_t index = 0; index < count; ++index)
            numbered.push_back(std::to_string(index));
        spelled.assign(numbered.begin(), numbered.end());
    }
    for (std::size_t index = 0; index < count; ++index)
        register_test({.name = name, .type_argument = spelled[index]}, options, test_fns[index],
                      spelling, location);
}

}  // namespace detail

TestList registered_tests() {
    Registry& all = registry();
    if (all.sorted.size() == all.entries.size()) return all.sorted;
    all.sorted.clear();
    for (const auto& entry : all.entries) all.sorted.push_back(&entry->desc);
    std::sort(all.sorted.begin(), all.sorted.end(),
              [](const TestDescriptor* a, const TestDescriptor* b) { return a->name < b->name; });
    return all.sorted;
}

}  // namespace harness
