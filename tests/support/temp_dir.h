// Temporary folders for tests: a fresh folder of its own for each, removed with everything in it
// at the end, and a change of working folder that is undone at the end.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// A new empty folder under the system's temporary folder, named `prefix` and a unique suffix.
// ok() is false if it could not be made (path() is then empty).
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "karuneo-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }
  std::filesystem::path operator/(const std::filesystem::path& relative) const {
    return path_ / relative;
  }

 private:
  std::filesystem::path path_;
};

// Makes `dir` the working folder until destroyed, then goes back to the one before.
class WorkingDir {
 public:
  explicit WorkingDir(const std::filesystem::path& dir);
  ~WorkingDir();
  WorkingDir(const WorkingDir&) = delete;
  WorkingDir& operator=(const WorkingDir&) = delete;

  // False if `dir` could not be entered (the working folder is then unchanged).
  bool ok() const { return ok_; }

 private:
  std::filesystem::path previous_;
  bool ok_ = false;
};

}  // namespace test_support
