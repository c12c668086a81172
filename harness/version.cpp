/*
 * Exposes the text of the HARNESS_VERSION_TEXT macro as a string view.
 */
#include "harness/version.hpp"

namespace harness {

std::string_view version() {
    return HARNESS_VERSION_TEXT;
}

}  // namespace harness
