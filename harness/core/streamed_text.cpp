// The one place where value_text makes a string stream, so that its header only declares one.

#include <sstream>
#include <string>

#include "harness/value_text.hpp"

namespace harness::detail {

std::string streamed_text(void (*write)(std::ostream& out, const void* value), const void* value) {
    std::ostringstream out;
    write(out, value);
    return std::move(out).str();
}

}  // namespace harness::detail
