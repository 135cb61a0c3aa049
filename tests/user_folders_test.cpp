// The user's folders by the XDG base directory rules, and the making of
// a missing one.
#include "core/user_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_support.h"

namespace tonbo {
namespace {

TEST(UserFolders, AnAbsoluteVariableElseTheFolderUnderHome) {
  struct Case {
    const char* variable;
    const char* home;
    const char* config;
    const char* state;
  };
  const Case cases[] = {
      {"/x/here", "/home/u", "/x/here", "/x/here"},
      {nullptr, "/home/u", "/home/u/.config", "/home/u/.local/state"},
      {"", "/home/u", "/home/u/.config", "/home/u/.local/state"},
      {"relative/path", "/home/u", "/home/u/.config", "/home/u/.local/state"},  // to be ignored
      {nullptr, nullptr, "/.config", "/.local/state"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConfigHome(c.variable, c.home), c.config) << (c.variable ? c.variable : "(unset)");
    EXPECT_EQ(StateHome(c.variable, c.home), c.state) << (c.variable ? c.variable : "(unset)");
  }
}

TEST(UserFolders, MissingFoldersAreMadeForTheUserAlone) {
  test_support::TempDir dir;
  const std::string deep = dir / "state/tonbo";
  ASSERT_TRUE(MakeUserFolder(deep));
  for (const std::string& folder : {dir / "state", deep}) {
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  // One that is there already stays as it is.
  ASSERT_EQ(::chmod(deep.c_str(), 0755), 0);
  EXPECT_TRUE(MakeUserFolder(deep));
  struct stat st {};
  ASSERT_EQ(::stat(deep.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // A file in the way is an error.
  dir.WriteText("file", "x");
  const IoResult blocked = MakeUserFolder(dir / "file/tonbo");
  EXPECT_FALSE(blocked);
  EXPECT_EQ(blocked.code, ENOTDIR);
}

}  // namespace
}  // namespace tonbo
