#pragma once
// The parts of the README's suite example that belong to no framework: the journal its
// fixture writes and the table of units. The other frameworks' versions of the suite
// include it; the harness's version is the README's own file, which holds them inline.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

class Journal {
  public:
    Journal() { std::filesystem::create_directories(dir_); }
    ~Journal() { std::filesystem::remove_all(dir_); }

  protected:
    void write(std::string_view line) { std::ofstream(path_, std::ios::app) << line << '\n'; }
    std::vector<std::string> lines() const {
        std::ifstream file(path_);
        std::vector<std::string> read;
        for (std::string line; std::getline(file, line);) read.push_back(line);
        return read;
    }
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() / "journal-test";
    std::filesystem::path path_ = dir_ / "journal.txt";
};

struct Unit {
    std::string_view name;
    double metres;
};
inline const Unit kUnits[] = {{"inch", 0.0254}, {"mile", 1609.344}, {"parsec", 3.0857e16}};
