// POSIX passes the arguments as the bytes they are.
#include "system/process_setup.h"

char** ArgumentsAsUtf8(int&, char** argv) { return argv; }
