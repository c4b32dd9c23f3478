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
"""

import io
import json
import os
import statistics
import subprocess
import sys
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


def main(argv):
    binary = argv[1] if len(argv) > 1 else "build/kbc-lsp"
    rounds = int(argv[2]) if len(argv) > 2 else 50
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
