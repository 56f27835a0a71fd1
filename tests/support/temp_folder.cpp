#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <cstdlib>
#include <system_error>

namespace testsupport {

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();  // a test never falls back to a shared name
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // A test may have taken its own rights to the folder away.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testsupport
