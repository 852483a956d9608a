#pragma once
// Runs a worker on a thread of Qt's global pool behind a modal progress
// dialog on the calling thread, and returns when the dialog closes and the
// worker has finished.

typedef void (*ProgressCallback)(int progress);
typedef int (*ProgressWorker)(const char* fileName, ProgressCallback progress);

// The calling thread runs the user interface; no other application object
// may be alive. Writes the debug line "Canceled ? " with the outcome. Only
// the value 100 or closing the window ends the dialog (Escape does not); an
// exception thrown by the worker is dropped with its result. When an
// application object already exists, writes the debug line
// "runWithProgress: an application object already exists; nothing run" and
// returns without starting the worker.
extern "C" void runWithProgress(int argc, char** argv, ProgressWorker worker, const char* fileName);

// The demonstration worker: eleven slices of busy work, reporting 0 to 100.
int test(const char* name, ProgressCallback progress);

// The self-test: the demonstration worker on "a test string".
int qMain(int argc, char** argv);
