// A pipe whose readers have all gone is in its closing state. The state is asked of the system
// rather than learnt by writing: a write of no bytes would reach the reader as an end of output.

#include <windows.h>

#include <winternl.h>

#include "output_probe.hpp"

namespace velk {
namespace {

// The system's record of one end of a pipe (FilePipeLocalInformation).
struct PipeLocalInformation {
    ULONG type;
    ULONG configuration;
    ULONG maximum_instances;
    ULONG current_instances;
    ULONG inbound_quota;
    ULONG read_data_available;
    ULONG outbound_quota;
    ULONG write_quota_available;
    ULONG state;
    ULONG end;
};

constexpr int kFilePipeLocalInformation = 24;
constexpr ULONG kPipeClosingState = 4;

using QueryInformationFile = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, int);

}  // namespace

bool standard_output_reader_gone() {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return false;
    if (GetFileType(output) != FILE_TYPE_PIPE) return false;
    static const auto query = reinterpret_cast<QueryInformationFile>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
    if (query == nullptr) return false;
    IO_STATUS_BLOCK status{};
    PipeLocalInformation pipe{};
    if (query(output, &status, &pipe, sizeof pipe, kFilePipeLocalInformation) != 0) return false;
    return pipe.state == kPipeClosingState;
}

}  // namespace velk
