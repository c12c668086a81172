// Descendants on Windows stay in their child's kill-on-close job, whatever they do.

#include "platform/descendants.hpp"

namespace harness::platform {

void adopt_orphaned_descendants() {}

bool end_descendants_with(std::string_view, Instant) {
    return true;
}

}  // namespace harness::platform
