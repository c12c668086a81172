// How an Error reads inside failure messages (debugging form) and in sentences (display form).

#include <string>

#include "harness/error.hpp"
#include "harness/panic.hpp"

namespace harness {

std::string Error::debug_form() const {
    const std::string kind(error_kind_name(kind_));
    switch (shape_) {
        case Shape::os:
            return "Os { code: " + std::to_string(code_) + ", kind: " + kind +
                   ", message: " + quoted_form(message_) + " }";
        case Shape::simple:
            return "Kind(" + kind + ")";
        case Shape::with_message:
            return "Error { kind: " + kind + ", message: " + quoted_form(message_) + " }";
        case Shape::custom:
            // Error::custom is the only maker of this shape, and it always sets inner_.
            return "Custom { kind: " + kind + ", error: " + inner_->debug_form() + " }";
    }
    return "Kind(" + kind + ")";
}

std::string Error::display_form() const {
    switch (shape_) {
        case Shape::os:
            return message_ + " (os error " + std::to_string(code_) + ")";
        case Shape::simple:
            return std::string(error_kind_description(kind_));
        case Shape::with_message:
            return message_;
        case Shape::custom:
            return inner_->display_form();
    }
    return std::string(error_kind_description(kind_));
}

}  // namespace harness
