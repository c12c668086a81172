#pragma once
// A small settings document, "key=value" lines: the code under test of the section-style
// suite. Lookups of a missing key throw std::out_of_range, malformed text std::invalid_argument,
// and a value of the wrong kind std::domain_error, each with a message naming the place.

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

class Document {
  public:
    static Document parse(std::string_view text);

    bool empty() const { return values_.empty(); }
    std::size_t size() const { return values_.size(); }
    bool contains(const std::string& key) const { return values_.count(key) != 0; }
    const std::string& at(const std::string& key) const;
    void set(const std::string& key, std::string value);
    void erase(const std::string& key);

    // The value read as a T: int, long, double or std::string.
    template <class T>
    T get(const std::string& key) const;

    // The mean of the values of `keys`, read as numbers.
    double mean(const std::vector<std::string>& keys) const;

  private:
    std::map<std::string, std::string> values_;
};

template <>
std::string Document::get<std::string>(const std::string& key) const;
template <>
long Document::get<long>(const std::string& key) const;
template <>
int Document::get<int>(const std::string& key) const;
template <>
double Document::get<double>(const std::string& key) const;

}  // namespace settings
