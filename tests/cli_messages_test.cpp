// How tonbo words a failed read, write or conversion, from the failure's
// value: in English, one line, the file shown as tonbo shows names.
#include "cli/messages.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tonbo::cli {
namespace {

// The tests compare whole messages made from result values built by hand. ReadFailure and
// WriteFailure take the name the user gave besides the result, which carries a problem, an errno
// and a path of its own. A System problem is worded from its errno, the other kinds by phrases of
// their own. ConversionFailure is given no name and takes it from the result.
TEST(CliMessages, AFailedReadOfEachKind) {
  struct Case {
    IoResult result;
    const char* text;
  } cases[] = {
      {IoResult::Of(IoProblem::System, ENOENT, "a.mld"), "cannot read a.mld: No such file or directory"},
      {IoResult::Of(IoProblem::System, EACCES, "a.mld"), "cannot read a.mld: Permission denied"},
      {IoResult::Of(IoProblem::IsFolder, EISDIR, "a.mld"), "cannot read a.mld: is a folder"},
      {IoResult::Of(IoProblem::NotRegularFile, 0, "a.mld"), "cannot read a.mld: not a regular file"},
      {IoResult::Of(IoProblem::TooLarge, EFBIG, "a.mld"), "cannot read a.mld: file too large"},
      {IoResult::Of(IoProblem::Empty, 0, "a.mld"), "cannot read a.mld: file is empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadFailure("a.mld", c.result), c.text);
  // The line break in the name becomes the four characters \x0A, which keeps the message on one
  // line. The name shown is the argument, as the result still holds a.mld.
  EXPECT_EQ(ReadFailure("new\nline.mld", cases[0].result), "cannot read new\\x0Aline.mld: No such file or directory");
}

TEST(CliMessages, AFailedWriteOfEachKind) {
  IoResult link = IoResult::Of(IoProblem::UnsafeLink, EACCES, "/tmp/link.mid");
  // The owner is not among the arguments of Of, so it is set afterwards; the message for this link
  // names it.
  link.owner = "nobody";
  struct Case {
    // This is the name the user gave, and the result may hold another. Where both are a.mid the
    // text says "it is write-protected"; where the result holds /m/target.mid, it names that file.
    std::string path;
    IoResult result;
    const char* text;
  } cases[] = {
      {"a.mid", IoResult::Of(IoProblem::System, ENOSPC, "a.mid"), "cannot write a.mid: No space left on device"},
      {"-", IoResult::Of(IoProblem::System, EPIPE, ""), "cannot write standard output: Broken pipe"},
      {"a.mid", IoResult::Of(IoProblem::IsFolder, EISDIR, "a.mid"), "cannot write a.mid: it is a folder"},
      {"a.mid", IoResult::Of(IoProblem::WriteProtected, EACCES, "a.mid"),
       "cannot write a.mid: it is write-protected (--force replaces it)"},
      {"a.mid", IoResult::Of(IoProblem::WriteProtected, EACCES, "/m/target.mid"),
       "cannot write a.mid: /m/target.mid is write-protected (--force replaces it)"},
      {"/tmp/link.mid", link,
       "cannot write /tmp/link.mid: the link /tmp/link.mid belongs to nobody, in a shared folder (sticky, writable "
       "by all): it is not followed"},
      {"a.mid", IoResult::Failure("the render is longer than a WAVE file can hold"),
       "cannot write a.mid: the render is longer than a WAVE file can hold"},
  };
  for (const Case& c : cases) EXPECT_EQ(WriteFailure(c.path, c.result), c.text);
}

TEST(CliMessages, AFailedConversionSaysWhichStepFailed) {
  struct Case {
    ConvertResult result;
    const char* text;
  } cases[] = {
      {ConvertResult::Failed(ConvertFailure::ReadInput, IoResult::Of(IoProblem::System, ENOENT, "a.mld")),
       "cannot read a.mld: No such file or directory"},
      {ConvertResult::Failed(ConvertFailure::WriteOutput, IoResult::Of(IoProblem::System, ENOSPC, "b.mid")),
       "cannot write b.mid: No space left on device"},
      {ConvertResult::Failed(ConvertFailure::NoEditorPart, IoResult::Failure("no editor part to convert")),
       "no editor part to convert"},
  };
  // The failed step picks the wording: reading and writing get their "cannot" prefix, while
  // NoEditorPart shows the result's own text alone.
  for (const Case& c : cases) EXPECT_EQ(ConversionFailure(c.result), c.text);
}

}  // namespace
}  // namespace tonbo::cli
