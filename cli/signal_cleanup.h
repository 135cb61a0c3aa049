#pragma once
// Ending tonbo on a signal without leaving half-written files behind. The
// files being written under a name are registered by core/file_io. On
// SIGINT, SIGTERM, SIGHUP and the other signals that end a program either
// one thread of ours removes them and then ends the program by the same
// signal, so that the shell sees how it ended; or, for a program that
// writes on one thread only, the signal waits while such a file exists and
// then ends the program as it would. A file-size limit (SIGXFSZ) does not
// end the program: the write fails with EFBIG and is reported like any
// other.

namespace tonbo::cli {

// Call before any other thread starts: the signals are blocked in the
// calling thread and so in every thread it starts later. Signals the
// program was started with ignored (nohup, a background job) stay ignored.
// `leaveInterrupt`: SIGINT is left to the caller (play stops on Ctrl+C).
void RemoveUnfinishedFilesOnSignals(bool leaveInterrupt = false);

// The end of a program that called RemoveUnfinishedFilesOnSignals: returns
// `status` once no signal that came before is still on its way; one that is
// ends the program as it would have, so that a signal that came while the
// last file was put in place is not reported as success. Returns `status`
// at once otherwise.
int EndAfterSignals(int status);

// For a program that writes its files on the calling thread alone: no
// thread is started (starting one was a tenth of what converting a small
// file costs); a signal ends the program as it would, once the file it
// meets is whole under its name or gone.
void FinishNamedFilesBeforeSignals();

}  // namespace tonbo::cli
