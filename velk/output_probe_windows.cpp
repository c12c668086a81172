// A write of no bytes to a pipe whose readers have all gone fails, and writes nothing otherwise.

#include <windows.h>

#include "output_probe.hpp"

namespace velk {

bool standard_output_reader_gone() {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return false;
    if (GetFileType(output) != FILE_TYPE_PIPE) return false;
    DWORD written = 0;
    if (WriteFile(output, "", 0, &written, nullptr)) return false;
    const DWORD error = GetLastError();
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE;
}

}  // namespace velk
