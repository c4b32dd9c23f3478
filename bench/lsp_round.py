#!/usr/bin/env python3
"""One round of kbc-lsp's two rows for the benchmark's table
(bench/run_all.sh), measured as lsp_latency.py --ratios measures them:

    lsp_round.py KBC_LSP EDITED BURSTED [CHANGES [BURST]]

prints one JSON object on one line with, in seconds, `change`, the median
of CHANGES (default 5) one-character changes typed into a comment line in
the middle of the file EDITED; `one`, the same for BURSTED; `burst`, from
the last byte of BURST (default 1000) such changes to BURSTED written at
once until the diagnostics of the newest version have been read;
`publishes`, how many diagnostics came for the burst (the newest
version's, and any of an older one that the server settled while the
client's writing stalled); `burst_changes`,
BURST; and `peak_kib`, the larger of the two servers' peak resident
memory (one for each file). Each change is undone, untimed, before the
next.
"""

import json
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lsp_latency import Session, comment_line_in_middle, read_frame  # noqa: E402


def text_of(path):
    with open(path, "rb") as file:
        return file.read().decode("latin-1")


def typed(session, line, changes):
    """The median of `changes` one-character changes, each undone."""
    times = []
    for _ in range(changes):
        times.append(session.timed([(line, 1, 0, "x")]))
        session.untimed([(line, 1, 1, "")])
    return statistics.median(times)


def closed(session):
    """Ends the session's server; its peak resident memory in KiB, or
    None if it did not exit cleanly."""
    session.send({"jsonrpc": "2.0", "id": 2, "method": "shutdown"}, {"jsonrpc": "2.0", "method": "exit"})
    session.server.stdin.close()
    read_frame(session.server.stdout)
    _, status, usage = os.wait4(session.server.pid, 0)
    return usage.ru_maxrss if os.waitstatus_to_exitcode(status) == 0 else None


def one_round(binary, edited, bursted, changes, burst):
    figures = {}
    text = text_of(edited)
    session = Session(binary, text, "file:///edited.kb")
    figures["change"] = typed(session, comment_line_in_middle(text), changes)
    peaks = [closed(session)]

    text = text_of(bursted)
    line = comment_line_in_middle(text)
    session = Session(binary, text, "file:///bursted.kb")
    figures["one"] = typed(session, line, changes)
    figures["burst"] = session.timed([(line, 1 + i, 0, "x") for i in range(burst)], older_allowed=True)
    figures["publishes"] = session.publishes
    figures["burst_changes"] = burst
    session.untimed([(line, 1, burst, "")])
    peaks.append(closed(session))
    if None in peaks:
        return 1
    figures["peak_kib"] = max(peaks)
    print(json.dumps(figures))
    return 0


def main(argv):
    if len(argv) < 4:
        sys.exit("usage: lsp_round.py KBC_LSP EDITED BURSTED [CHANGES [BURST]]")
    numbers = [int(a) for a in argv[4:6]]
    return one_round(argv[1], argv[2], argv[3], *(numbers + [5, 1000][len(numbers):]))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
