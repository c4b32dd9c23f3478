// Signal dispositions that keep what the parent set up.
#pragma once

/// Gives `signal` the handler, unless the signal is ignored (as nohup and
/// background jobs leave it) or already handled (by a sanitizer, say). The
/// handler runs once, with the signal's default restored.
void HandleUnlessIgnored(int signal, void (*handler)(int));
