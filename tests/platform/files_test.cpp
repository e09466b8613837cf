#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace std::string_literals;

#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/soft/faults.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a fresh directory of its own, as the game works in its run folder.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install();
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("karuneo-files-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "wave");
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static HANDLE Open(const char* name) {
    return CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  }

  fs::path old_, dir_;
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

  char cwd[4096];
  ASSERT_NE(crt::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(fs::path(cwd), fs::current_path());
  char tiny[2];
  EXPECT_EQ(crt::getcwd(tiny, sizeof tiny), nullptr);  // does not fit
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
