/*
 * Implements a record log, a table of block codecs, a least-recently-used cache and a varint
 * coder. Each log record is stored as a varint length followed by its bytes, and reading walks the
 * file by those lengths. A mutex-guarded set of paths, shared by the process, refuses a second
 * writer on a path until the first is destroyed. The cache pairs a recency list with an index of
 * list iterators and reports evictions through one global hook.
 */
#include "sample_suite/store.hpp"

#include <fstream>
#include <mutex>
#include <set>
#include <utility>

namespace store {
namespace {

std::mutex g_writers_mutex;
std::set<std::filesystem::path> g_open_writers;

EvictionHook g_eviction_hook = nullptr;

// Writes each run as a count byte and the repeated byte, so "aaaabbbcc" becomes 4a 3b 2c. Runs
// stop at 255 to fit the count in one byte: 1000 equal bytes give four pairs, the last counting
// 235.
std::string run_length_compress(std::string_view input) {
    std::string out;
    for (std::size_t i = 0; i < input.size();) {
        std::size_t run = 1;
        while (i + run < input.size() && input[i + run] == input[i] && run < 255) ++run;
        out += static_cast<char>(run);
        out += input[i];
        i += run;
    }
    return out;
}

std::string run_length_decompress(std::string_view input) {
    std::string out;
    for (std::size_t i = 0; i + 1 < input.size(); i += 2)
        out.append(static_cast<unsigned char>(input[i]), input[i + 1]);
    return out;
}

std::string identity(std::string_view input) {
    return std::string(input);
}

}  // namespace

std::optional<LogWriter> LogWriter::open(const std::filesystem::path& path) {
    std::lock_guard<std::mutex> hold(g_writers_mutex);
    if (!g_open_writers.insert(path).second) return std::nullopt;
    std::ofstream(path, std::ios::binary | std::ios::trunc);
    return LogWriter(path);
}

// Emptying the source path tells its destructor that it no longer holds the registration.
LogWriter::LogWriter(LogWriter&& other) noexcept : path_(std::exchange(other.path_, {})) {}

LogWriter::~LogWriter() {
    if (path_.empty()) return;
    std::lock_guard<std::mutex> hold(g_writers_mutex);
    g_open_writers.erase(path_);
}

void LogWriter::add(std::string_view record) {
    std::ofstream file(path_, std::ios::binary | std::ios::app);
    file << encode_varint(record.size()) << record;
}

std::vector<std::string> read_log(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    std::vector<std::string> records;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t length = 0;
        int shift = 0;
        while (at < bytes.size()) {
            const auto byte = static_cast<unsigned char>(bytes[at++]);
            // Low groups come first: bytes 0xAC 0x02 give 44 + (2 << 7) = 300.
            length |= static_cast<std::size_t>(byte & 0x7F) << shift;
            shift += 7;
            if ((byte & 0x80) == 0) break;
        }
        records.push_back(bytes.substr(at, length));
        at += length;
    }
    return records;
}

const std::vector<Codec>& codecs() {
    // Entries marked unavailable have null functions, so check available before calling them.
    static const std::vector<Codec> table = {
        {"none", true, identity, identity},
        {"run-length", true, run_length_compress, run_length_decompress},
        {"zstd", false, nullptr, nullptr},
    };
    return table;
}

void set_eviction_hook(EvictionHook hook) {
    g_eviction_hook = hook;
}

void Cache::put(const std::string& key, int value) {
    // Removing the old entry first means that replacing a key leaves the size as it was and evicts
    // nothing.
    if (auto found = index_.find(key); found != index_.end()) {
        order_.erase(found->second);
        index_.erase(found);
    }
    order_.emplace_front(key, value);
    index_[key] = order_.begin();
    if (order_.size() <= capacity_) return;
    // This copies the pair, because the hook gets the key and value after the node is gone.
    const auto [evicted_key, evicted_value] = order_.back();
    index_.erase(evicted_key);
    order_.pop_back();
    if (g_eviction_hook != nullptr) g_eviction_hook(evicted_key, evicted_value);
}

std::optional<int> Cache::get(const std::string& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return std::nullopt;
    // Splicing keeps list iterators valid, so the index needs no update.
    order_.splice(order_.begin(), order_, found->second);
    return found->second->second;
}

std::string encode_varint(std::uint64_t value) {
    std::string out;
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
    return out;
}

std::optional<std::uint64_t> decode_varint(std::string_view bytes) {
    std::uint64_t value = 0;
    // Ten bytes suffice for 64 bits, since nine carry only 63.
    for (std::size_t i = 0; i < bytes.size() && i < 10; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
        // The byte without the continuation bit must also be the last, so trailing bytes are
        // refused.
        if ((byte & 0x80) == 0) return i + 1 == bytes.size() ? std::optional(value) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace store
