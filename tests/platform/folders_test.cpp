// Where relative names live: the folder rules of the real program and the files service's mapping.
#include "platform/host/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/soft/core/folders.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh scratch tree with one sample of every layout the folder rules tell apart.
// The rule tests pass paths in this tree to host::ChooseFolders and compare the strings it
// returns. The mapping tests install a pair of folders through soft::SetFolders and watch where
// crt::HostPath and crt::fopen then lead.
class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install();
    // A fatal failure here keeps the test body from running. Without it root_ would stay empty,
    // and the folders below would be made relative to the working directory.
    ASSERT_TRUE(scratch_.ok());
    root_ = scratch_.path();
    // A build's run folder, an install, a bare program, a folder without the game, a home.
    for (const char* dir : {"build/run/bmp", "prefix/bin", "prefix/share/karuneo/bmp", "loose/bin",
                            "elsewhere", "home"})
      fs::create_directories(root_ / dir);
    // Empty files are enough, since nothing here runs them. Only loose/bin/karuneo has no bmp
    // folder beside it and no share/karuneo next to its bin, which makes it the "no game anywhere"
    // case.
    for (const char* exe : {"build/run/karuneo", "prefix/bin/karuneo", "loose/bin/karuneo"})
      std::ofstream(root_ / exe) << "";
  }
  // The folders outlast a test, because crt::HostPath reads them wherever it is called. Clearing
  // them here also covers a test that leaves early at an ASSERT, so "/s" can't leak into the next
  // one.
  void TearDown() override { soft::SetFolders({}); }
  // Joins only: nothing is created and ".." is kept. The argument must be relative, because an
  // absolute one would replace root_ in the join.
  std::string At(const std::string& relative) const { return (root_ / relative).string(); }

  test_support::TempDir scratch_{"karuneo-folders"};
  fs::path root_;
};

TEST_F(FoldersTest, RunFolderInstallUserDataAndOptions) {
  // SetUp makes home but not .local/share, so a save folder is chosen by name without having to
  // exist.
  const std::string user_data = At("home/.local/share");
  const std::string home_saves = At("home/.local/share/karuneo");
  // The query holds the working folder, the program's path and the user's data folder, in that
  // order. An empty result means that names stay relative to the working folder. For "installed",
  // elsewhere holds no game, so data comes from share/karuneo beside the program's bin, and save
  // is the user data folder plus "/karuneo".
  struct Case {
    const char* what;
    host::FolderQuery query;
    std::string data_option, save_option;
    std::string data, save;
  } cases[] = {
      {"run folder", {At("build/run"), At("build/run/karuneo"), user_data}, "", "", "", ""},
      {"run folder, installed program",
       {At("build/run"), At("prefix/bin/karuneo"), "/xdg"},
       "",
       "",
       "",
       ""},
      {"installed",
       {At("elsewhere"), At("prefix/bin/karuneo"), user_data},
       "",
       "",
       At("prefix/bin/../share/karuneo"),
       home_saves},
      {"installed, another user data folder",
       {At("elsewhere"), At("prefix/bin/karuneo"), "/xdg"},
       "",
       "",
       At("prefix/bin/../share/karuneo"),
       "/xdg/karuneo"},
      {"a run folder's program from elsewhere",
       {At("elsewhere"), At("build/run/karuneo"), user_data},
       "",
       "",
       At("build/run"),
       home_saves},
      {"no game anywhere",
       {At("elsewhere"), At("loose/bin/karuneo"), user_data},
       "",
       "",
       "",
       home_saves},
      {"no user data folder either", {At("elsewhere"), "", ""}, "", "", "", ""},
      {"options in a run folder",
       {At("build/run"), At("build/run/karuneo"), user_data},
       "/d",
       "/s",
       "/d",
       "/s"},
      {"options when installed",
       {At("elsewhere"), At("prefix/bin/karuneo"), "/xdg"},
       "/d",
       "/s",
       "/d",
       "/s"},
      {"only --save", {At("build/run"), At("build/run/karuneo"), user_data}, "", "s", "", "s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Options are laid over the finished choice, each replacing only its own folder: with only
    // --save given as "s", data stays "" while save becomes "s".
    const soft::Folders folders =
        host::WithOptions(host::ChooseFolders(c.query), c.data_option, c.save_option);
    // The installed data folder may be spelled with "..", so both sides are normalised as text:
    // prefix/bin/../share/karuneo equals prefix/share/karuneo. The save folder must match to the
    // letter.
    EXPECT_EQ(fs::path(folders.data).lexically_normal(), fs::path(c.data).lexically_normal());
    EXPECT_EQ(folders.save, c.save);
  }
}

// The user's settings file: karuneo/karuneo.conf in $XDG_CONFIG_HOME when it is absolute, else in
// $HOME/.config; none without either.
TEST_F(FoldersTest, SettingsFileInTheUsersConfigFolder) {
  // The values are copied because setenv may invalidate what getenv returned. The pointer is kept
  // as well, but only to tell an unset variable from an empty one.
  const char* saved_xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string xdg_before = saved_xdg != nullptr ? saved_xdg : "";
  const char* saved_home = std::getenv("HOME");
  const std::string home_before = saved_home != nullptr ? saved_home : "";
  const struct {
    const char* xdg;
    const char* home;
    const char* file;
  } cases[] = {
      {"/x/config", "/home/p", "/x/config/karuneo/karuneo.conf"},
      {nullptr, "/home/p", "/home/p/.config/karuneo/karuneo.conf"},
      {"", "/home/p", "/home/p/.config/karuneo/karuneo.conf"},
      {"relative", "/home/p", "/home/p/.config/karuneo/karuneo.conf"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const auto& c : cases) {
    // A null in the table means unset, which is a different case from "" and can't be passed to
    // setenv.
    if (c.xdg != nullptr) setenv("XDG_CONFIG_HOME", c.xdg, 1); else unsetenv("XDG_CONFIG_HOME");
    if (c.home != nullptr) setenv("HOME", c.home, 1); else unsetenv("HOME");
    const host::Folders folders = host::ChooseFolders(host::QueryThisProcess());
    EXPECT_EQ(folders.settings_file, c.file)
        << "XDG_CONFIG_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    // The log is for hosts whose programs have no standard error to show.
    EXPECT_EQ(folders.log_file, "");
  }
  // The checks in the loop are EXPECTs, so a failing case still reaches this restore. A variable
  // that was unset is unset again, not left empty.
  if (saved_xdg != nullptr) setenv("XDG_CONFIG_HOME", xdg_before.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
  if (saved_home != nullptr) setenv("HOME", home_before.c_str(), 1); else unsetenv("HOME");
}

// The user's data folder of this process: $XDG_DATA_HOME when it is absolute (the XDG base
// directories call any other value invalid), else ~/.local/share.
TEST_F(FoldersTest, UserDataFolderFromTheEnvironment) {
  const char* saved_xdg = std::getenv("XDG_DATA_HOME");
  const std::string xdg_before = saved_xdg != nullptr ? saved_xdg : "";
  const char* saved_home = std::getenv("HOME");
  const std::string home_before = saved_home != nullptr ? saved_home : "";
  // HOME points into the scratch tree, so the fallback has a known answer whoever runs the test.
  setenv("HOME", At("home").c_str(), 1);
  const std::pair<const char*, std::string> cases[] = {
      {"/xdg", "/xdg"},
      {"xdg", At("home/.local/share")},
      {"", At("home/.local/share")},
  };
  for (const auto& [xdg, user_data] : cases) {
    setenv("XDG_DATA_HOME", xdg, 1);
    EXPECT_EQ(host::QueryThisProcess().user_data, user_data) << "XDG_DATA_HOME=" << xdg;
  }
  if (saved_xdg != nullptr)
    setenv("XDG_DATA_HOME", xdg_before.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  setenv("HOME", home_before.c_str(), 1);
}

// The first part of the name decides, after any leading "./" is dropped. It is matched without
// regard to case but keeps its spelling, so BMP\back.bmp gives /d/BMP/back.bmp. It must be a whole
// folder name with something after it: bmpx\a.bmp and a bare bmp go to the save folder. Absolute
// names only have their backslashes turned.
TEST_F(FoldersTest, AssetsToTheDataFolderEverythingElseToTheSaveFolder) {
  const std::pair<const char*, std::string> cases[] = {
      {"bmp\\back.bmp", "/d/bmp/back.bmp"},
      {"BMP\\back.bmp", "/d/BMP/back.bmp"},
      {"wave\\hit.wav", "/d/wave/hit.wav"},
      {"midi\\title.mid", "/d/midi/title.mid"},
      {".\\midi\\title.mid", "/d/midi/title.mid"},
      {"././midi/title.mid", "/d/midi/title.mid"},
      {"velno.dat", "/s/velno.dat"},
      {".\\velno2.dat", "/s/velno2.dat"},
      {"bmpx\\a.bmp", "/s/bmpx/a.bmp"},
      {"bmp", "/s/bmp"},
      {"/abs/velno.dat", "/abs/velno.dat"},
      {"\\abs\\bmp\\a.bmp", "/abs/bmp/a.bmp"},
      {"", ""},
  };
  // "/s" cannot be made here; the mapping holds all the same.
  for (const char* data : {"/d", "/d/"}) {
    // A data folder with or without a closing slash must give the same path, with no doubled
    // slash.
    soft::SetFolders({data, "/s"});
    for (const auto& [name, host] : cases) EXPECT_EQ(crt::HostPath(name), host) << name;
  }
  // With no folders set names stay relative, yet the leading "./" is still dropped.
  soft::SetFolders({});
  EXPECT_EQ(crt::HostPath(".\\midi\\title.mid"), "midi/title.mid");
  EXPECT_EQ(crt::HostPath("velno.dat"), "velno.dat");
}

TEST_F(FoldersTest, SaveFolderMadeOnFirstUseForTheUserAlone) {
  const fs::path save = root_ / "home/.local/share/karuneo";
  soft::SetFolders({At("prefix/share/karuneo"), save.string()});
  std::ofstream(root_ / "prefix/share/karuneo/bmp/back.bmp") << "BM";
  // Reading an asset makes nothing.
  std::FILE* asset = crt::fopen("bmp\\back.bmp", "rb");
  ASSERT_NE(asset, nullptr);
  std::fclose(asset);
  // .local is the topmost missing parent, so even a partly made save path would show here.
  EXPECT_FALSE(fs::exists(root_ / "home/.local"));
  std::FILE* scores = crt::fopen("velno.dat", "w");
  ASSERT_NE(scores, nullptr);
  std::fputs("00042\n", scores);
  std::fclose(scores);
  EXPECT_TRUE(fs::exists(save / "velno.dat"));
  // Every level the save had to create is checked, not just the last. home itself came from SetUp,
  // so its mode is left out.
  for (const fs::path& made : {root_ / "home/.local", root_ / "home/.local/share", save}) {
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
}

// CheckSaveFolder answers "" for a usable folder and otherwise one line saying what failed. It
// only tests: a folder that could be made is accepted but not created.
TEST_F(FoldersTest, ASaveFolderThatCannotBeHadIsSaidAndItsFilesFailToOpen) {
  std::ofstream(root_ / "home/file") << "";
  EXPECT_EQ(host::CheckSaveFolder(""), "");
  EXPECT_EQ(host::CheckSaveFolder(At("home")), "");
  EXPECT_EQ(host::CheckSaveFolder(At("home/new/karuneo")), "");  // can be made
  EXPECT_FALSE(fs::exists(root_ / "home/new"));                  // but is not yet
  const std::string under_file = At("home/file/karuneo");
  // rfind with position 0 is a starts-with test, which leaves the system's own reason after the
  // prefix open.
  EXPECT_EQ(host::CheckSaveFolder(under_file).rfind("cannot make the save folder " + under_file, 0),
            0u);
  // Here the path itself exists but is a plain file, so the complaint is about writing, not
  // making.
  EXPECT_EQ(host::CheckSaveFolder(At("home/file")).rfind("cannot write the save folder ", 0), 0u);
  // Any error from testing the folder is said too: a loop of links, or a name past the host's.
  fs::create_symlink(root_ / "home/loop", root_ / "home/loop");
  const struct {
    std::string folder, line;
  } errors[] = {
      {At("home/loop"),
       "cannot use the save folder " + At("home/loop") + ": Too many levels of symbolic links"},
      {At("home/loop/karuneo"), "cannot use the save folder " + At("home/loop/karuneo") +
                                    ": Too many levels of symbolic links"},
      {At("home/" + std::string(300, 'k')), "cannot use the save folder " +
                                                At("home/" + std::string(300, 'k')) +
                                                ": File name too long"},
  };
  // A part too long under parts yet to be made.
  const std::string long_under_new = At("home/new/" + std::string(300, 'k'));
  // The wording depends on where the long part sits. Directly under home, testing the path already
  // fails on its length, giving "cannot use". Here the lookup stops at the missing home/new first,
  // so the length only matters when the folder would be made.
  EXPECT_EQ(host::CheckSaveFolder(long_under_new),
            "cannot make the save folder " + long_under_new + ": File name too long");
  for (const auto& e : errors) EXPECT_EQ(host::CheckSaveFolder(e.folder), e.line);
  // The game then meets an unwritable file, as it would anywhere.
  soft::SetFolders({"", under_file});
  // velno.dat belongs to the save folder, so the empty data folder plays no part. Both modes fail
  // because a path can't lead through a plain file.
  EXPECT_EQ(crt::fopen("velno.dat", "w"), nullptr);
  EXPECT_EQ(crt::fopen("velno.dat", "r"), nullptr);
}

}  // namespace
