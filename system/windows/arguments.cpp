// The command line as Windows keeps it, in UTF-16: the C runtime's argv
// is in the ANSI code page, where a name in another script comes out as
// question marks.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "system/process_setup.h"
#include "system/windows/inside.h"

char** ArgumentsAsUtf8(int& argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return argv;
  // Kept for the process's life, as argv is.
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  arguments.clear();
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8Of(wide[i]));
  LocalFree(wide);
  pointers.clear();
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  argc = count;
  return pointers.data();
}
