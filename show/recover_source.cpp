#include "show/recover_source.h"

std::string RecoveredSource() { return {}; }
