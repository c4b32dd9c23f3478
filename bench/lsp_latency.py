#!/usr/bin/env python3
"""Times kbc-lsp from a change to its diagnostics, over a real pipe.

    lsp_latency.py [KBC_LSP] [ROUNDS]

For each workload the server gets the document once (didOpen), then
ROUNDS (default 50) whole-text changes, alternating between two versions
of it so that each change is new; the time of a change is from the first
byte written until its publishDiagnostics has been read whole. It prints
the median and the slowest time of each workload. The workloads are the
largest valid base (make_sources.py largest) and a 10 MiB source (the
largest base inside comment and blank lines: make_sources.py comments 10).

    lsp_latency.py [KBC_LSP] [ROUNDS] --ratios [--kbc KBC] [--burst N]
                   [--runs R] [--mib M]

prints instead the two rows of the server against its floors, each the
minimum and the median over ROUNDS (default 50) interleaved rounds of the
ratio of that round:

- change: one character typed into a comment line in the middle of the
  M MiB source (default 10), an incremental change, from its first byte
  written until its publishDiagnostics has been read whole; against KBC
  (default: kbc beside KBC_LSP) compiling the same text from a file,
  timed by hyperfine (-N) when it is installed, else from spawning it to
  its exit. Each round times R (default 3) of each and takes the medians.
- burst: N (default 1000) one-character changes typed into a comment line
  of the largest base, written in one go; from the last byte written until
  the diagnostics of the newest version have been read, against one such
  change. The server must publish once for the burst, for its newest
  version: the script stops if it publishes any other.

Every change is undone (and its diagnostics read) before the next round,
untimed; each text compiles without a message, so every publish checked
is empty.

    lsp_latency.py --record FILE [--burst N]

writes instead what the burst row sends as one input, to feed the server
from a file (all of it queued, so the newest version alone is compiled):
initialize, the largest base opened, N changes (default 1000; 0 for the
baseline), shutdown and exit. The instructions a queued change costs are
those of N changes less those of 0, over N:

    valgrind --tool=callgrind build/kbc-lsp < FILE
"""

import io
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_sources  # noqa: E402


def frame(message):
    body = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def read_frame(stream):
    length = None
    while True:
        line = stream.readline()
        if line in (b"\r\n", b""):
            break
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    return json.loads(stream.read(length))


def source(kind):
    out = io.BytesIO()
    if kind == "largest":
        make_sources.write_largest(out)
    else:
        make_sources.write_comments(out, 10)
    return out.getvalue().decode("latin-1")


def time_changes(server, text, rounds):
    uri = "file:///bench.kb"
    versions = [text, text + "; zmena\r\n"]
    server.stdin.write(frame({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {
        "textDocument": {"uri": uri, "languageId": "kb", "version": 1, "text": text}}}))
    server.stdin.flush()
    assert read_frame(server.stdout)["params"]["diagnostics"] == []
    times = []
    for i in range(rounds):
        message = frame({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
            "textDocument": {"uri": uri, "version": i + 2},
            "contentChanges": [{"text": versions[i % 2]}]}})
        start = time.perf_counter()
        server.stdin.write(message)
        server.stdin.flush()
        answer = read_frame(server.stdout)
        times.append(time.perf_counter() - start)
        assert answer["params"]["version"] == i + 2 and answer["params"]["diagnostics"] == []
    return times


def change(uri, version, line, character, removed, text):
    """An incremental change: `removed` characters at (line, character)
    replaced by `text`."""
    return {"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
        "textDocument": {"uri": uri, "version": version},
        "contentChanges": [{"range": {"start": {"line": line, "character": character},
                                      "end": {"line": line, "character": character + removed}},
                            "text": text}]}}


class Session:
    """A server with one open document, over pipes."""

    def __init__(self, binary, text, uri="file:///bench.kb"):
        self.server = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.uri = uri
        self.version = 1
        self.send({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}})
        read_frame(self.server.stdout)
        self.send({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {
            "textDocument": {"uri": uri, "languageId": "kb", "version": 1, "text": text}}})
        self.published()

    def send(self, *messages):
        self.server.stdin.write(b"".join(frame(m) for m in messages))
        self.server.stdin.flush()

    def published(self, older_allowed=False):
        """Reads the diagnostics of the newest version, which must be empty,
        and returns how many of an older version came before them: none,
        unless `older_allowed` (a burst, which a server may settle halfway
        when the client's writing stalls)."""
        older = 0
        while True:
            message = read_frame(self.server.stdout)
            params = message.get("params", {})
            diagnostics = message.get("method") == "textDocument/publishDiagnostics"
            if diagnostics and params.get("version") == self.version:
                break
            if not (older_allowed and diagnostics and params.get("version", self.version) < self.version):
                sys.exit("lsp_latency.py: expected the diagnostics of version %d, got %s" % (self.version, message))
            older += 1
        assert params["diagnostics"] == [], params["diagnostics"]
        return older

    def changes(self, edits):
        """The messages of (line, character, removed, text) edits, each a
        new version."""
        messages = []
        for line, character, removed, text in edits:
            self.version += 1
            messages.append(change(self.uri, self.version, line, character, removed, text))
        return messages

    def timed(self, edits, older_allowed=False):
        """Sends the edits in one go and waits for the newest version's
        publish; the time from the last byte written until it was read.
        How many publishes came for the edits is kept in `publishes`."""
        data = b"".join(frame(m) for m in self.changes(edits))
        self.server.stdin.write(data)
        self.server.stdin.flush()
        start = time.perf_counter()
        self.publishes = 1 + self.published(older_allowed)
        return time.perf_counter() - start

    def untimed(self, edits):
        self.send(*self.changes(edits))
        self.published()

    def close(self):
        self.send({"jsonrpc": "2.0", "id": 2, "method": "shutdown"}, {"jsonrpc": "2.0", "method": "exit"})
        self.server.stdin.close()
        read_frame(self.server.stdout)
        self.server.wait()


def comment_line_in_middle(text):
    """The number of a comment line near the middle of the text."""
    lines = text.split("\r\n")
    for number in range(len(lines) // 2, len(lines)):
        if lines[number].startswith(";"):
            return number
    sys.exit("lsp_latency.py: no comment line in the second half")


def kbc_times(kbc, path, runs):
    """Times of kbc compiling `path`, by hyperfine when there is one."""
    if shutil.which("hyperfine"):
        export = path + ".json"
        subprocess.run(["hyperfine", "-N", "-w", "1", "-r", str(runs), "--export-json", export,
                        "%s %s" % (kbc, path)], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(export) as f:
            return json.load(f)["results"][0]["times"]
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([kbc, path], check=True, stdout=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return times


def spread(ratios):
    return "%.2f / %.2f" % (min(ratios), statistics.median(ratios))


def change_row(binary, kbc, rounds, runs, megabytes, directory):
    out = io.BytesIO()
    make_sources.write_comments(out, megabytes)
    text = out.getvalue().decode("latin-1")
    line = comment_line_in_middle(text)
    lines = text.split("\r\n")
    lines[line] = lines[line][:1] + "x" + lines[line][1:]
    path = os.path.join(directory, "changed.kb")
    with open(path, "wb") as f:
        f.write("\r\n".join(lines).encode("latin-1"))
    session = Session(binary, text)
    ratios, server_times, kbc_all = [], [], []
    for _ in range(rounds):
        times = []
        for _ in range(runs):
            times.append(session.timed([(line, 1, 0, "x")]))
            session.untimed([(line, 1, 1, "")])
        compiled = kbc_times(kbc, path, runs)
        ratios.append(statistics.median(times) / statistics.median(compiled))
        server_times += times
        kbc_all += compiled
    session.close()
    return ("| one-character change to a %.1f MiB document, against kbc compiling it from a file "
            "| %.2f ms | %.2f ms | %s |" % (len(text) / 1048576, statistics.median(server_times) * 1000,
                                            statistics.median(kbc_all) * 1000, spread(ratios)))


def burst_row(binary, rounds, burst):
    text = source("largest")
    line = comment_line_in_middle(text)
    session = Session(binary, text)
    ratios, burst_times, one_times = [], [], []
    for _ in range(rounds):
        one = session.timed([(line, 1, 0, "x")])
        session.untimed([(line, 1, 1, "")])
        many = session.timed([(line, 1 + i, 0, "x") for i in range(burst)])
        session.untimed([(line, 1, burst, "")])
        ratios.append(many / one)
        burst_times.append(many)
        one_times.append(one)
    session.close()
    return ("| %d changes in one burst to the largest base, the newest diagnostics after the last, "
            "against one change | %.2f ms | %.2f ms | %s |" % (burst, statistics.median(burst_times) * 1000,
                                                             statistics.median(one_times) * 1000, spread(ratios)))


def option(argv, name, default):
    if name not in argv:
        return default
    at = argv.index(name)
    value = argv[at + 1]
    del argv[at:at + 2]
    return value


def ratios_main(binary, rounds, kbc, burst, runs, megabytes):
    print("| work | kbc-lsp, median | floor, median | ratio, min / median |")
    print("|---|---|---|---|")
    with tempfile.TemporaryDirectory() as directory:
        print(change_row(binary, kbc, rounds, runs, megabytes, directory))
    print(burst_row(binary, rounds, burst))
    return 0


def record(path, burst):
    text = source("largest")
    line = comment_line_in_middle(text)
    uri = "file:///bench.kb"
    messages = [{"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}},
                {"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {
                    "textDocument": {"uri": uri, "languageId": "kb", "version": 1, "text": text}}}]
    messages += [change(uri, i + 2, line, 1 + i, 0, "x") for i in range(burst)]
    messages += [{"jsonrpc": "2.0", "id": 2, "method": "shutdown"}, {"jsonrpc": "2.0", "method": "exit"}]
    with open(path, "wb") as f:
        f.write(b"".join(frame(m) for m in messages))
    return 0


def main(argv):
    argv = list(argv)
    recorded = option(argv, "--record", None)
    if recorded is not None:
        return record(recorded, int(option(argv, "--burst", "1000")))
    ratios = "--ratios" in argv
    if ratios:
        argv.remove("--ratios")
    kbc = option(argv, "--kbc", None)
    burst = int(option(argv, "--burst", "1000"))
    runs = int(option(argv, "--runs", "3"))
    megabytes = int(option(argv, "--mib", "10"))
    binary = argv[1] if len(argv) > 1 else "build/kbc-lsp"
    rounds = int(argv[2]) if len(argv) > 2 else 50
    if ratios:
        kbc = kbc or os.path.join(os.path.dirname(binary) or ".", "kbc")
        return ratios_main(binary, rounds, kbc, burst, runs, megabytes)
    server = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    server.stdin.write(frame({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}}))
    server.stdin.flush()
    read_frame(server.stdout)
    print("| workload | size | median | slowest |")
    print("|---|---|---|---|")
    for kind in ("largest", "comments"):
        text = source(kind)
        times = time_changes(server, text, rounds)
        print("| %s | %.1f MiB | %.2f ms | %.2f ms |" % (
            kind, len(text) / 1048576, statistics.median(times) * 1000, max(times) * 1000))
    server.stdin.write(frame({"jsonrpc": "2.0", "id": 2, "method": "shutdown"}))
    server.stdin.write(frame({"jsonrpc": "2.0", "method": "exit"}))
    server.stdin.close()
    read_frame(server.stdout)
    return server.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
