#pragma once
// Which code points quoted text shows as \u{hex} rather than as themselves: control and format
// characters, line and paragraph separators, unassigned, private-use and surrogate code
// points, every space separator other than the ASCII space, and every combining mark (which
// would otherwise fuse with the quote or the character before it). Portable interface;
// code_point_class_posix.cpp reads the Unicode database of utf8proc, code_point_class_windows.cpp
// the system's character types.
//
//   if (platform::escapes_in_quoted_text(U'\u0301')) out += "\\u{301}";

namespace harness::platform {

bool escapes_in_quoted_text(char32_t code_point);

}  // namespace harness::platform
