#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A folder of this test's own in the temporary directory, made with a unique name (two
// test runs side by side never share one) and removed with everything in it at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "brettspiel-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
