#pragma once
// A small storage library, the code under test of the sample suite: a log of records written
// to a file, a block codec table and a cache whose evictions call back into C-style hooks.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace store {

// Appends length-prefixed records to one file; refuses a second writer on the same file.
class LogWriter {
  public:
    static std::optional<LogWriter> open(const std::filesystem::path& path);
    LogWriter(LogWriter&& other) noexcept;
    LogWriter& operator=(LogWriter&&) = delete;
    ~LogWriter();

    void add(std::string_view record);

  private:
    explicit LogWriter(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

std::vector<std::string> read_log(const std::filesystem::path& path);

// A block codec: `compress` then `decompress` gives the input back.
struct Codec {
    std::string_view name;
    bool available;
    std::string (*compress)(std::string_view);
    std::string (*decompress)(std::string_view);
};

const std::vector<Codec>& codecs();

// A least-recently-used cache of a fixed capacity. Every eviction calls the process-wide hook,
// as the C interface of the library does.
using EvictionHook = void (*)(const std::string& key, int value);
void set_eviction_hook(EvictionHook hook);

class Cache {
  public:
    explicit Cache(std::size_t capacity) : capacity_(capacity) {}
    void put(const std::string& key, int value);
    std::optional<int> get(const std::string& key);
    std::size_t size() const { return order_.size(); }

  private:
    std::size_t capacity_;
    std::list<std::pair<std::string, int>> order_;  // most recent first
    std::unordered_map<std::string, std::list<std::pair<std::string, int>>::iterator> index_;
};

// Variable-length encoding of unsigned integers, seven bits a byte.
std::string encode_varint(std::uint64_t value);
std::optional<std::uint64_t> decode_varint(std::string_view bytes);

}  // namespace store
