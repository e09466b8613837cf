// The files service: host paths, saves that replace a file whole, the byte-order mark, mapped
// views, resources and the global heap, with their faults.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace std::string_literals;

#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/soft/faults.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a fresh directory of its own, as the game works in its run folder.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install();
    ASSERT_TRUE(dir_.ok() && in_dir_.ok());
    fs::create_directories(dir_ / "wave");
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static HANDLE Open(const char* name) {
    return CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  }

  test_support::TempDir dir_{"karuneo-files"};
  test_support::WorkingDir in_dir_{dir_.path()};
};

TEST(HostPath, MapsEveryBackslash) {
  const std::pair<const char*, std::string> cases[] = {
      {"bmp\\back.bmp", "bmp/back.bmp"},
      {"velno.dat", "velno.dat"},
      {"a\\\\b\\", "a//b/"},
      {"\\", "/"},
      {"", ""},
      {nullptr, ""},
  };
  for (const auto& [name, host] : cases) EXPECT_EQ(crt::HostPath(name), host);
}

TEST_F(FilesTest, FopenTakesWindowsNamesRelativeToTheWorkingDirectory) {
  std::FILE* out = crt::fopen("wave\\velno.dat", "w");
  ASSERT_NE(out, nullptr);
  std::fprintf(out, "%05d\n", 42);
  std::fclose(out);
  std::FILE* in = crt::fopen("wave\\velno.dat", "rt");
  ASSERT_NE(in, nullptr);
  int value = 0;
  EXPECT_EQ(std::fscanf(in, "%05d", &value), 1);
  EXPECT_EQ(value, 42);
  std::fclose(in);
  EXPECT_EQ(crt::fopen("wave\\missing.dat", "r"), nullptr);

  // The working directory by a name that works at any depth.
  char cwd[260];
  ASSERT_EQ(crt::getcwd(cwd, sizeof cwd), cwd);
  EXPECT_STREQ(cwd, ".");
  char tiny[1];
  EXPECT_EQ(crt::getcwd(tiny, sizeof tiny), nullptr);  // does not fit
}

// The names in the folder, to see that no temporary file is left behind.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(FilesTest, ASaveReplacesTheOldFileOnlyOnceItIsWhole) {
  Write("velno.dat", "  12345\r\n");
  fs::permissions("velno.dat", fs::perms(0640));
  std::FILE* out = crt::fopen("velno.dat", "w");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::fprintf(out, "%05d\n", 42), 6);
  std::fflush(out);
  EXPECT_EQ(Contents("velno.dat"), "  12345\r\n") << "the old file stays until the close";
  EXPECT_EQ(std::fclose(out), 0);
  EXPECT_EQ(Contents("velno.dat"), "00042\n");
  EXPECT_EQ(fs::status("velno.dat").permissions(), fs::perms(0640)) << "its rights are kept";
  EXPECT_EQ(Listing("."), (std::vector<std::string>{"velno.dat", "wave"}));

  // A link to the score file stays a link; the file it leads to is replaced.
  Write("real.dat", "00001\n");
  fs::create_symlink("real.dat", "wave/linked.dat");
  fs::create_symlink("../real.dat", "wave/up.dat");
  for (const char* name : {"wave\\linked.dat", "wave\\up.dat"}) {
    SCOPED_TRACE(name);
    std::FILE* linked = crt::fopen(name, "w");
    ASSERT_NE(linked, nullptr);
    std::fputs(name, linked);
    EXPECT_EQ(std::fclose(linked), 0);
  }
  EXPECT_EQ(Contents("real.dat"), "wave\\up.dat");
  EXPECT_TRUE(fs::is_symlink("wave/up.dat"));
}

TEST_F(FilesTest, AFailedWriteLeavesTheOldFileAndNoTemporaryOne) {
  Write("velno.dat", "  12345\r\n");
  // Under a file-size limit of 0 (with SIGXFSZ ignored, so the write fails instead of killing
  // the process) nothing can be written; the child reports what it saw.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(10);
    std::FILE* out = crt::fopen("velno.dat", "w");
    if (out == nullptr) _exit(11);
    std::fprintf(out, "%05d\n", 42);
    _exit(std::fclose(out) == EOF ? 0 : 12);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "fclose reports the failed write";
  EXPECT_EQ(Contents("velno.dat"), "  12345\r\n");
  EXPECT_EQ(Listing("."), (std::vector<std::string>{"velno.dat", "wave"}));

  // What cannot be opened for writing fails at fopen, as before: a folder in the way.
  fs::create_directories("dir.dat");
  errno = 0;
  EXPECT_EQ(crt::fopen("dir.dat", "w"), nullptr);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(crt::fopen("no\\such\\folder.dat", "w"), nullptr);
}

TEST_F(FilesTest, WithoutWriteRightsFopenFailsOrWritesInPlaceAsBefore) {
  if (geteuid() == 0) GTEST_SKIP() << "rights do not bind the superuser";
  Write("wave/velno.dat", "00007\n");
  // A file that may not be written: refused at fopen, untouched.
  fs::permissions("wave/velno.dat", fs::perms(0444));
  EXPECT_EQ(crt::fopen("wave\\velno.dat", "w"), nullptr);
  EXPECT_EQ(Contents("wave/velno.dat"), "00007\n");
  // A folder that may not be written: a new file cannot be made, an old writable one is
  // written in place.
  fs::permissions("wave/velno.dat", fs::perms(0644));
  fs::permissions("wave", fs::perms(0555));
  EXPECT_EQ(crt::fopen("wave\\velno2.dat", "w"), nullptr);
  std::FILE* out = crt::fopen("wave\\velno.dat", "w");
  ASSERT_NE(out, nullptr);
  std::fputs("00008\n", out);
  EXPECT_EQ(std::fclose(out), 0);
  fs::permissions("wave", fs::perms(0755));
  EXPECT_EQ(Contents("wave/velno.dat"), "00008\n");
}

// Where no temporary can be made beside the file (here its name leaves no room for the
// temporary's), the file is written over in place: cut to the new bytes only once they are
// written, so a write that fails (a file-size limit, whose signal no longer ends the program)
// leaves the old bytes.
TEST_F(FilesTest, AFileWrittenInPlaceIsCutOnlyAfterItsNewBytes) {
  const std::string name(240, 'v');
  for (const bool limited : {true, false}) {
    SCOPED_TRACE(limited ? "under a file-size limit of 0" : "without a limit");
    Write(name, "1234567890\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit none{0, 0};
      if (limited && setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(10);
      std::FILE* out = crt::fopen(name.c_str(), "w");
      if (out == nullptr) _exit(11);
      std::fprintf(out, "%05d\n", 42);
      _exit(std::fclose(out) == EOF ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), limited ? 1 : 0);
    EXPECT_EQ(Contents(name), limited ? "1234567890\n" : "00042\n");
    EXPECT_EQ(Listing("."), (std::vector<std::string>{name, "wave"}));
  }
}

// Where the game expects a file, only a file: a FIFO would block the open, a folder reads as
// nothing. Either is a file that cannot be opened.
TEST_F(FilesTest, FifosAndFoldersAreFilesThatCannotBeOpened) {
  ASSERT_EQ(mkfifo("velno.dat", 0600), 0);
  ASSERT_EQ(mkfifo("wave/fifo.wav", 0600), 0);
  fs::create_directory("velno2.dat");
  const struct {
    const char* name;
    const char* mode;
    int error;
  } cases[] = {
      {"velno.dat", "r", ENXIO},  // a FIFO with no writer: not a file to read
      {"velno.dat", "w", ENXIO},  // nor with no reader, to write
      {"velno2.dat", "r", EISDIR},
      {"velno2.dat", "w", EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.mode);
    errno = 0;
    EXPECT_EQ(crt::fopen(c.name, c.mode), nullptr);
    EXPECT_EQ(errno, c.error);
  }
  EXPECT_EQ(Open("wave\\fifo.wav"), INVALID_HANDLE_VALUE);
  // A device is still written as it is (a score file linked to /dev/null saves nothing).
  fs::create_symlink("/dev/null", "null.dat");
  std::FILE* out = crt::fopen("null.dat", "w");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::fclose(out), 0);
}

// A save killed before its rename leaves its temporary; the next save removes only the game's own
// temporaries (the whole name), and only those proved dead: none whose lock a writer holds, even
// when its PID looks gone (a writer in another PID namespace), nor one of a PID alive here.
TEST_F(FilesTest, TheNextSaveRemovesOnlyTheTemporariesOfSavesThatDied) {
  const std::string dead = ".velno.dat.2147483646.abc.3";
  const std::string held = ".velno.dat.2147483645.1f.0";
  const std::string alive = ".velno.dat." + std::to_string(getpid()) + ".1a2b.0";
  const std::vector<std::string> not_ours = {".velno.dat.backup",
                                             ".velno.dat.2024.old-scores",
                                             ".velno.dat.424242.backup",
                                             ".velno.dat.2147483646.abc",
                                             ".velno.dat.2147483646.abc.3.old",
                                             ".velno.dat.2147483646.ABC.3",
                                             ".velno2.dat.2147483646.abc.3"};
  for (const std::string& name : not_ours) Write(name, "1\n");
  for (const std::string& name : {dead, held, alive}) Write(name, "1\n");
  // A writer elsewhere holds its temporary's lock for as long as it writes.
  const int writer = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  auto save = [] {
    std::FILE* out = crt::fopen("velno.dat", "w");
    ASSERT_NE(out, nullptr);
    std::fputs("00042\n", out);
    ASSERT_EQ(std::fclose(out), 0);
  };
  save();
  std::vector<std::string> kept = not_ours;
  kept.insert(kept.end(), {held, alive, "velno.dat", "wave"});
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Listing("."), kept);
  // Its writer gone, the next save takes it.
  ::close(writer);
  save();
  std::erase(kept, held);
  EXPECT_EQ(Listing("."), kept);
}

// The game's own save holds its temporary's lock until the rename: a clean-up cannot take it.
TEST_F(FilesTest, ASaveHoldsItsTemporarysLockUntilItIsInPlace) {
  std::FILE* out = crt::fopen("velno.dat", "w");
  ASSERT_NE(out, nullptr);
  std::fputs("00042\n", out);
  std::fflush(out);
  std::string temporary;
  for (const std::string& name : Listing("."))
    if (name.rfind(".velno.dat.", 0) == 0) temporary = name;
  ASSERT_FALSE(temporary.empty());
  const int other = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(errno, EWOULDBLOCK);
  ASSERT_EQ(std::fclose(out), 0);
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "the lock goes with the save";
  ::close(other);
  EXPECT_EQ(Contents("velno.dat"), "00042\n");
}

TEST_F(FilesTest, TextReadSkipsAByteOrderMark) {
  const struct {
    const char* mode;
    std::string bytes;
    std::string read;
  } cases[] = {
      {"r",
       "\xEF\xBB\xBF"
       "12345\n",
       "12345\n"},
      {"rt", "\xEF\xBB\xBF", ""},
      {"r",
       "\xEF\xBB"
       "12",
       "\xEF\xBB"
       "12"},  // not a whole mark: read as it is
      {"r", "12", "12"},
      {"r", "", ""},
      {"rb",
       "\xEF\xBB\xBF"
       "1",
       "\xEF\xBB\xBF"
       "1"},  // binary reads every byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    Write("velno.dat", c.bytes);
    std::FILE* in = crt::fopen("velno.dat", c.mode);
    ASSERT_NE(in, nullptr);
    std::string read;
    for (int ch = std::fgetc(in); ch != EOF; ch = std::fgetc(in)) read += static_cast<char>(ch);
    std::fclose(in);
    EXPECT_EQ(read, c.read);
  }
}

TEST_F(FilesTest, MappedViewHoldsTheWholeFile) {
  const std::string bytes = "RIFF\x10\0\0\0WAVEfmt "s + std::string(5000, 'x');
  Write("wave/hit.wav", bytes);
  HANDLE file = Open("wave\\hit.wav");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  EXPECT_TRUE(CloseHandle(file));  // the mapping outlives the file handle
  ASSERT_NE(mapping, nullptr);
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  EXPECT_TRUE(CloseHandle(mapping));  // and the view outlives the mapping
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(MappedViewSize(view), bytes.size());
  EXPECT_EQ(std::memcmp(view, bytes.data(), bytes.size()), 0);
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_EQ(MappedViewSize(view), 0u);
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_FALSE(CloseHandle(file));
}

TEST_F(FilesTest, WhatCannotBeOpenedOrMappedFails) {
  Write("wave/empty.wav", "");
  EXPECT_EQ(Open("wave\\missing.wav"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open("wave"), INVALID_HANDLE_VALUE);  // a directory
  EXPECT_EQ(Open(nullptr), INVALID_HANDLE_VALUE);
  HANDLE empty = Open("wave\\empty.wav");
  ASSERT_NE(empty, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileMappingA(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  CloseHandle(empty);
  EXPECT_EQ(CreateFileMappingA(nullptr, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(MapViewOfFile(nullptr, FILE_MAP_READ, 0, 0, 0), nullptr);
  EXPECT_FALSE(UnmapViewOfFile(nullptr));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

TEST_F(FilesTest, InjectedFaultsFailEachStep) {
  Write("wave/ok.wav", "data");
  soft::InjectFault("CreateFileA", E_FAIL);
  EXPECT_EQ(Open("wave\\ok.wav"), INVALID_HANDLE_VALUE);
  HANDLE file = Open("wave\\ok.wav");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  soft::InjectFault("CreateFileMappingA", E_FAIL);
  EXPECT_EQ(CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  soft::InjectFault("MapViewOfFile", E_FAIL);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0), nullptr);
  const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(UnmapViewOfFile(view));
  CloseHandle(mapping);
  CloseHandle(file);
}

TEST(Resources, TheProgramCarriesNone) {
  headless::Install();
  HMODULE module = GetModuleHandleA(nullptr);
  EXPECT_NE(module, nullptr);
  HRSRC found = FindResourceA(module, "bmp\\back.bmp", RT_BITMAP);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(LoadResource(module, found), nullptr);
  EXPECT_EQ(LockResource(nullptr), nullptr);
  EXPECT_EQ(SizeofResource(module, found), 0u);
}

TEST(GlobalHeap, ZeroInitAndFaults) {
  headless::Install();
  auto* block = static_cast<unsigned char*>(GlobalAlloc(GMEM_ZEROINIT, 64));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(block[i], 0);
  EXPECT_EQ(GlobalFree(block), nullptr);
  soft::InjectFault("GlobalAlloc", E_OUTOFMEMORY);
  EXPECT_EQ(GlobalAlloc(GMEM_ZEROINIT, 64), nullptr);
  void* next = GlobalAlloc(0, 0);
  EXPECT_NE(next, nullptr);
  GlobalFree(next);
}

}  // namespace
