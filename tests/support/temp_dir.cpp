// Temporary folders for tests: made with mkdtemp, so parallel test processes never share one.
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <system_error>

namespace test_support {

namespace fs = std::filesystem;

// Ties a temporary folder and a change of working folder to object lifetime; setup failures show
// in ok(), and the destructors ignore errors rather than throw.
TempDir::TempDir(const std::string& prefix) {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  std::string pattern = ((error ? fs::path("/tmp") : base) / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the unique suffix into pattern itself, so path_ is copied only afterwards and
  // stays empty on failure.
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

WorkingDir::WorkingDir(const fs::path& dir) {
  std::error_code error;
  previous_ = fs::current_path(error);
  if (error) return;
  fs::current_path(dir, error);
  ok_ = !error;
}

WorkingDir::~WorkingDir() {
  if (!ok_) return;
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

}  // namespace test_support
