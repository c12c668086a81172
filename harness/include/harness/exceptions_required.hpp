#pragma once
// A panic ends a test by unwinding its stack, so that fixtures and other destructors run:
// the harness cannot work in a build without exceptions, and says so at once.

#if !defined(__cpp_exceptions) && !defined(__EXCEPTIONS)
#error \
    "the harness needs C++ exceptions: a failing test unwinds by throwing; build without -fno-exceptions"
#endif
