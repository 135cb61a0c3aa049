#pragma once
// Ending tonbo on a signal without leaving half-written files behind. The
// files being written are registered by core/file_io; on SIGINT, SIGTERM,
// SIGHUP and the other signals that end a program, one thread of ours
// removes them and then ends the program by the same signal, so that the
// shell sees how it ended. A file-size limit (SIGXFSZ) does not end the
// program: the write fails with EFBIG and is reported like any other.

namespace tonbo::cli {

// Call before any other thread starts: the signals are blocked in the
// calling thread and so in every thread it starts later. Signals the
// program was started with ignored (nohup, a background job) stay ignored.
// `leaveInterrupt`: SIGINT is left to the caller (play stops on Ctrl+C).
void RemoveUnfinishedFilesOnSignals(bool leaveInterrupt = false);

}  // namespace tonbo::cli
