/*
 * Asks for a signal's current disposition and replaces it only where that is the default.
 */
#include "system/posix/signals.h"

#include <signal.h>

void HandleUnlessIgnored(int signal, void (*handler)(int)) {
  struct sigaction current;
  if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // SA_NODEFER keeps the signal unblocked, so raising it inside the handler acts at once.
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigaction(signal, &action, nullptr);
}
