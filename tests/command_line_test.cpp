// The programs' command line: each argument one path, the joins of
// arguments that name nothing, what is passed over and never joined, the
// lone argument, what the system says is at a path; "--help", "--version"
// and "--".
#include "core/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "tests/path_fixtures.h"
#include "tests/test_support.h"

namespace tonbo {
namespace {

using test_support::TempDir;
using Args = std::vector<std::string>;

// The arguments read against a made-up world: `taken` are the paths the
// program takes, `notTaken` exist but are not taken, everything else is
// missing. The lone-argument rule needs a real file and is tested below.
struct World {
  // A path in neither set is missing. For a join to exist in this world it must be listed as a
  // path of its own, with one space between the parts.
  std::set<std::string> taken, notTaken;
};

ArgumentPaths Read(const Args& args, const World& world, Args* tried = nullptr) {
  return PathsFromArguments(args, [&](const std::string& path) {
    // Keeps each path in the order it was asked for, joins included, so that a test can see what
    // was not looked up.
    if (tried) tried->push_back(path);
    if (world.taken.count(path)) return PathVerdict::Taken;
    if (world.notTaken.count(path)) return PathVerdict::NotTaken;
    return PathVerdict::Missing;
  });
}

// Picks the passed-over arguments with the given missing flag and keeps their order.
Args PassedOverArguments(const ArgumentPaths& found, bool missing) {
  Args args;
  for (const PassedOver& p : found.passedOver)
    if (p.missing == missing) args.push_back(p.argument);
  return args;
}

// An argument is first tried alone. If it is missing, the next ones are added one at a time with a
// space until a join is taken: My, Documents/a and b.mml become one path, and c.mml is read alone.
// If no join is taken, only the first argument is passed over and reading starts again at the
// second, so x is reported and y z.mml is found. The fewest arguments win: a b is taken although a
// b c exists too.
TEST(CommandLine, ArgumentLists) {
  // With x and a space in front this is two bytes over the limit, so the join is not taken
  // although the world holds it.
  const std::string tooLong(kMaxPathBytes, 'y');
  // A single argument that exists but is not taken is settled at once, so README.md is not joined
  // even though its join is among the taken paths. A join with that verdict settles nothing: after
  // my notes the search goes on to my notes a.mml.
  struct Case {
    const char* what;
    Args args;
    World world;
    Args paths, missing, notTaken;
  } cases[] = {
      {"a missing one between two",
       {"one.mml", "gone.mml", "two.mml"},
       {{"one.mml", "two.mml"}},
       {"one.mml", "two.mml"},
       {"gone.mml"},
       {}},
      {"a file of no melody type is passed over and never joined",
       {"README.md", "one.mml", "two.mml"},
       {{"one.mml", "two.mml", "README.md one.mml"}, {"README.md"}},
       {"one.mml", "two.mml"},
       {},
       {"README.md"}},
      {"a path with a space in one argument, a folder named like its start beside it",
       {"Pre fix/song.mml", "a.mml"},
       {{"Pre fix/song.mml", "Pre", "a.mml"}},
       {"Pre fix/song.mml", "a.mml"},
       {},
       {}},
      {"an unquoted path with spaces",
       {"My", "Documents/a", "b.mml", "c.mml"},
       {{"My Documents/a b.mml", "c.mml"}},
       {"My Documents/a b.mml", "c.mml"},
       {},
       {}},
      {"the fewest arguments that make a path", {"a", "b", "c"}, {{"a b", "a b c"}}, {"a b"}, {"c"}, {}},
      {"no join names a path: said alone, the next starts afresh",
       {"gone", "one.mml"},
       {{"one.mml"}},
       {"one.mml"},
       {"gone"},
       {}},
      {"a join after one said alone", {"x", "y", "z.mml"}, {{"y z.mml"}}, {"y z.mml"}, {"x"}, {}},
      {"a join of something not taken goes on",
       {"my", "notes", "a.mml"},
       {{"my notes a.mml"}, {"my notes"}},
       {"my notes a.mml"},
       {},
       {}},
      {"a FIFO or device is not taken", {"pipe.mld", "a.mml"}, {{"a.mml"}, {"pipe.mld"}}, {"a.mml"}, {}, {"pipe.mld"}},
      {"joins stop at the longest path", {"x", tooLong}, {{"x " + tooLong}}, {}, {"x", tooLong}, {}},
      {"the same path twice", {"a.mml", "a.mml"}, {{"a.mml"}}, {"a.mml", "a.mml"}, {}, {}},
      {"nothing", {}, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ArgumentPaths found = Read(c.args, c.world);
    EXPECT_EQ(found.paths, c.paths);
    EXPECT_EQ(PassedOverArguments(found, true), c.missing);
    EXPECT_EQ(PassedOverArguments(found, false), c.notTaken);
    // The lone rule is for exactly one argument, and no list here has that length.
    EXPECT_FALSE(found.lone);
  }
}

TEST(CommandLine, AnArgumentThatNamesAPathIsNeverTriedJoined) {
  Args tried;
  // The join is a path this world would take, yet it must not even be looked up once a.mml is
  // found by itself.
  Read({"a.mml", "b.mml"}, {{"a.mml", "b.mml", "a.mml b.mml"}}, &tried);
  EXPECT_EQ(tried, (Args{"a.mml", "b.mml"}));
}

TEST(CommandLine, ALoneArgumentNamingARegularFileIsTakenWhateverItsType) {
  TempDir dir;
  const std::string readme = dir.WriteText("README.md", "x");
  const std::string fifo = test_support::MakeFifo(dir / "pipe.mld");
  // An empty name means no FIFO was made, and the checks below would then be about another path.
  ASSERT_FALSE(fifo.empty());
  // Both files exist but are refused, so a path in the result can come only from the lone-argument
  // rule.
  const World nothingTaken{{}, {readme, fifo}};
  ArgumentPaths found = Read({readme}, nothingTaken);
  EXPECT_TRUE(found.lone);
  EXPECT_EQ(found.paths, Args{readme});
  // A FIFO is no regular file: the judge says, and it is passed over.
  found = Read({fifo}, nothingTaken);
  EXPECT_FALSE(found.lone);
  EXPECT_TRUE(found.paths.empty());
  EXPECT_EQ(PassedOverArguments(found, false), Args{fifo});
  // A missing one is said; two arguments are read one by one.
  EXPECT_EQ(PassedOverArguments(Read({dir / "gone.mml"}, nothingTaken), true), Args{dir / "gone.mml"});
  // The file that was taken alone is now refused twice, since with two arguments the verdict on
  // each one decides.
  found = Read({readme, readme}, nothingTaken);
  EXPECT_FALSE(found.lone);
  EXPECT_TRUE(found.paths.empty());
}

TEST(CommandLine, KindOfPath) {
  TempDir dir;
  const std::string file = dir.WriteText("a.mml", "x");
  const std::string fifo = test_support::MakeFifo(dir / "pipe.mml");
  // Missing also covers paths that cannot be looked up at all: one that goes on below a regular
  // file, an empty one, and one that the leading slash makes a byte longer than kMaxPathBytes.
  struct Case {
    std::string path;
    PathKind kind;
  } cases[] = {
      {file, PathKind::RegularFile},
      {dir / "", PathKind::Folder},
      {fifo, PathKind::Other},
      {"/dev/null", PathKind::Other},
      {dir / "gone.mml", PathKind::Missing},
      {file + "/inside", PathKind::Missing},
      {"", PathKind::Missing},
      {"/" + std::string(kMaxPathBytes, 'x'), PathKind::Missing},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOfPath(c.path), c.kind) << c.path;
}

TEST(CommandLine, PassedOverNotesShowTheNameReadably) {
  // The flag after the name chooses the wording: true for a missing path, false for one that
  // exists but is not taken.
  EXPECT_EQ(PassedOverNote({"gone.mml", true}), "gone.mml: no such file or folder, passed over");
  EXPECT_EQ(PassedOverNote({"README.md", false}), "README.md: not a melody file, passed over");
  // A CP932 name (曲.mld) and a control character.
  EXPECT_EQ(PassedOverNote({"\x8B\xC8.mld", true}), "曲.mld: no such file or folder, passed over");
  // The line break is written out as its hex code, which keeps the note on one line.
  EXPECT_EQ(PassedOverNote({"a\nb", true}), "a\\x0Ab: no such file or folder, passed over");
}

TEST(CommandLine, HelpVersionAndTheEndOfOptions) {
  // Only what stands before the first -- can be an option. That -- is left out of the paths, while
  // a later one is a path like any other. A request does not take --help or --version out of the
  // paths, so it has to be checked before the paths are used.
  struct Case {
    Args args;
    InformationRequest request;
    Args paths;
  } cases[] = {
      {{"--help"}, InformationRequest::Help, {"--help"}},
      {{"a.mml", "--version"}, InformationRequest::Version, {"a.mml", "--version"}},
      {{"--", "--help"}, InformationRequest::None, {"--help"}},
      {{"a.mml", "--", "b.mml", "--"}, InformationRequest::None, {"a.mml", "b.mml", "--"}},
      {{"-h", "--helpme"}, InformationRequest::None, {"-h", "--helpme"}},
      {{}, InformationRequest::None, {}},
  };
  for (const Case& c : cases) {
    Args all = c.args;
    // Both functions pass over the program name in front. It goes in before the pointers are
    // taken, because inserting moves the strings.
    all.insert(all.begin(), "rinka");
    std::vector<char*> argv;
    // The pointers lead into all, which has to stay unchanged during the calls. No null pointer
    // closes this list, so the count alone marks its end.
    for (std::string& a : all) argv.push_back(a.data());
    EXPECT_EQ(AskedForInformation(int(argv.size()), argv.data()), c.request) << test_support::Joined(all);
    EXPECT_EQ(PathArguments(int(argv.size()), argv.data()), c.paths) << test_support::Joined(all);
  }
}

}  // namespace
}  // namespace tonbo
