// What the process needs before a run: standard descriptors that cannot
// be mistaken for files, and signal dispositions that leave nothing behind.
#pragma once

/// Keeps a closed standard input, output or error from being handed out
/// again: the source or the compiled base would otherwise open as the
/// console, and warnings would land in the compiled base. Ends the run
/// when it cannot.
void ReserveStandardDescriptors();

/// A closed pipe or a file-size limit is a failed write, not the end of
/// the process. An interrupt (Ctrl-C), unless it is ignored (nohup, a
/// background job), ends the run with status 255, silently, after
/// removing the temporary file that PutFileInPlace may have named; so
/// does every other signal that ends the process while that file has a
/// name.
void InstallSignalHandlers();

/// The program's arguments as UTF-8, whatever the system passed: on
/// Windows the command line's own UTF-16 (the C runtime's argv holds the
/// ANSI code page's approximations of names it cannot spell); on POSIX
/// `argv` as it is.
char** ArgumentsAsUtf8(int& argc, char** argv);
