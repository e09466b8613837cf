// The save contract every host keeps (platform/host/replace_file.h), as one program that each
// host's build runs in a folder of its own: natively in `make test`, under Wine in
// `make test-windows`. It prints a line per case and exits 1 when any fails.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/host/open_file.h"
#include "platform/host/replace_file.h"

namespace {

namespace fs = std::filesystem;

int failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what.c_str());
  if (!ok) ++failures;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Nothing but the files named is left in the folder: no temporary of a save.
bool Only(const fs::path& folder, std::size_t count) {
  std::size_t seen = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    (void)entry;
    ++seen;
  }
  return seen == count;
}

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

int main(int argc, char** argv) {
  // A folder of this run's own, under the one given (a name outside ASCII, as players' are).
  const fs::path root =
      fs::path(argc > 1 ? argv[1] : ".") / fs::path(u8"save-contract-\u30bb\u30fc\u30d6");
  std::error_code error;
  fs::remove_all(root, error);
  fs::create_directories(root);
  const fs::path score = root / "velno.dat";
  Write(score, "00500\n");

  {
    std::FILE* stream = host::OpenReplacing(Utf8(score), "w");
    Check(stream != nullptr, "a save opens over the old file");
    if (stream != nullptr) {
      std::fputs("00695\n", stream);
      std::fflush(stream);
      Check(Read(score) == "00500\n", "until it is closed, the old file is as it was");
      Check(std::fclose(stream) == 0, "closing a whole save succeeds");
    }
    Check(Read(score) == "00695\n", "the closed save has replaced the old file whole");
    Check(Only(root, 1), "no temporary is left beside it");
  }
  {
    const fs::path fresh = root / "velno2.dat";
    std::FILE* stream = host::OpenReplacing(Utf8(fresh), "w+");
    Check(stream != nullptr, "a save opens where no file was, read and written");
    if (stream != nullptr) {
      std::fputs("3\n", stream);
      std::rewind(stream);
      char back[4] = {};
      Check(std::fgets(back, sizeof back, stream) != nullptr && std::string(back) == "3\n",
            "what it wrote reads back before it is closed");
      Check(std::fclose(stream) == 0, "closing it succeeds");
    }
    Check(Read(fresh) == "3\n", "the new file is there, whole");
    fs::remove(fresh);
  }
  {
    // The replacement itself fails: the name has become a folder that holds a file.
    std::FILE* stream = host::OpenReplacing(Utf8(score), "w");
    Check(stream != nullptr, "a second save opens");
    if (stream != nullptr) {
      std::fputs("00999\n", stream);
      fs::remove(score);
      fs::create_directories(score);
      Write(score / "keep", "kept");
      Check(std::fclose(stream) == EOF, "a save that cannot be put in place fails at its close");
    }
    Check(fs::is_directory(score) && Read(score / "keep") == "kept",
          "what stood in its place is untouched");
    Check(Only(root, 1), "and its temporary is gone");
  }
  {
    errno = 0;
    std::FILE* stream = host::OpenReplacing(Utf8(score), "w");
    Check(stream == nullptr && errno != 0, "a folder is not opened as a save");
    if (stream != nullptr) std::fclose(stream);
  }
  fs::remove_all(root, error);
  std::printf("%d failed\n", failures);
  return failures == 0 ? 0 : 1;
}
