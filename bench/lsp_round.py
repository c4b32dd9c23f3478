#!/usr/bin/env python3
"""One round of kbc-lsp's two rows for the benchmark's table
(bench/run_all.sh), beside the longer runs of lsp_latency.py:

    lsp_round.py KBC_LSP EDITED BURSTED [CHANGES [BURST]]

prints one JSON object on one line with, in seconds, `change`, the median
of CHANGES (default 5) one-character changes to the document of the file
EDITED; `one`, the same for BURSTED; `burst`, from the last byte of BURST
(default 1000) such changes to BURSTED written at once until the
diagnostics of the last one have been read; `publishes`, how many
diagnostics came for the burst; `burst_changes`, BURST; and `peak_kib`,
the server's peak resident memory. A change is sent as the server asks
(its textDocumentSync): the whole text, or the range of the one
character. The character changed is the one right after the first ';',
inside a comment, so that every version compiles alike.
"""

import json
import os
import re
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lsp_latency import frame, read_frame  # noqa: E402


def sync_kind(initialized):
    """1 for whole texts, 2 for the changed ranges, as the server asks."""
    sync = initialized["result"]["capabilities"].get("textDocumentSync", 1)
    return sync.get("change", 1) if isinstance(sync, dict) else sync


class OneCharacterEdits:
    """Versions of a document that differ in the character right after its
    first ';' (inside a comment): each change sets it to the other of two."""

    def __init__(self, uri, text, sync):
        self.uri, self.text, self.sync, self.version = uri, text, sync, 1
        self.characters = ("x", "y")
        self.at = text.index(";") + 1
        assert text[self.at] not in "\r\n", "the first comment must hold a character"
        line_start = max(text.rfind("\n", 0, self.at), text.rfind("\r", 0, self.at)) + 1
        self.line = len(re.findall("\r\n|\r|\n", text[:line_start]))
        self.character = self.at - line_start

    def open_message(self):
        return frame({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {
            "textDocument": {"uri": self.uri, "languageId": "kb", "version": 1, "text": self.text}}})

    def change_message(self):
        self.version += 1
        character = self.characters[self.version % 2]
        if self.sync == 2:
            start = {"line": self.line, "character": self.character}
            end = {"line": self.line, "character": self.character + 1}
            change = {"range": {"start": start, "end": end}, "text": character}
        else:
            change = {"text": self.text[:self.at] + character + self.text[self.at + 1:]}
        return frame({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
            "textDocument": {"uri": self.uri, "version": self.version}, "contentChanges": [change]}})


def diagnostics_of(server, version):
    """Reads frames until the diagnostics of `version`; how many came."""
    publishes = 0
    while True:
        message = read_frame(server.stdout)
        if message.get("method") != "textDocument/publishDiagnostics":
            continue
        publishes += 1
        if message["params"].get("version") == version:
            assert message["params"]["diagnostics"] == []
            return publishes


def timed_changes(server, edits, count):
    times = []
    for _ in range(count):
        message = edits.change_message()
        start = time.perf_counter()
        server.stdin.write(message)
        server.stdin.flush()
        diagnostics_of(server, edits.version)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def timed_burst(server, edits, count):
    """All changes written at once, read meanwhile by a thread (the server
    writes while it reads: neither pipe may fill up)."""
    messages = b"".join(edits.change_message() for _ in range(count))
    last = edits.version
    result = {}
    reader = threading.Thread(target=lambda: result.update(publishes=diagnostics_of(server, last),
                                                           end=time.perf_counter()))
    reader.start()
    server.stdin.write(messages)
    server.stdin.flush()
    start = time.perf_counter()
    reader.join()
    return result["end"] - start, result["publishes"]


def one_round(binary, edited, bursted, changes, burst):
    server = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    server.stdin.write(frame({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}}))
    server.stdin.flush()
    sync = sync_kind(read_frame(server.stdout))
    figures = {}
    for name, path in (("edited", edited), ("bursted", bursted)):
        with open(path, "rb") as file:
            edits = OneCharacterEdits("file:///%s.kb" % name, file.read().decode("latin-1"), sync)
        server.stdin.write(edits.open_message())
        server.stdin.flush()
        diagnostics_of(server, 1)
        if name == "edited":
            figures["change"] = timed_changes(server, edits, changes)
        else:
            figures["one"] = timed_changes(server, edits, changes)
            figures["burst"], figures["publishes"] = timed_burst(server, edits, burst)
            figures["burst_changes"] = burst
    server.stdin.write(frame({"jsonrpc": "2.0", "id": 2, "method": "shutdown"}))
    server.stdin.write(frame({"jsonrpc": "2.0", "method": "exit"}))
    server.stdin.close()
    _, status, usage = os.wait4(server.pid, 0)
    figures["peak_kib"] = usage.ru_maxrss
    print(json.dumps(figures))
    return 0 if os.waitstatus_to_exitcode(status) == 0 else 1


def main(argv):
    if len(argv) < 4:
        sys.exit("usage: lsp_round.py KBC_LSP EDITED BURSTED [CHANGES [BURST]]")
    numbers = [int(a) for a in argv[4:6]]
    return one_round(argv[1], argv[2], argv[3], *(numbers + [5, 1000][len(numbers):]))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
