// A fresh directory under the system temp folder, removed with its contents.
#pragma once

#include <filesystem>
#include <string>

namespace plixtest {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "plix-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace plixtest
