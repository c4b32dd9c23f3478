#!/usr/bin/env python3
"""Peak memory of kbc-lsp against the size of the document it holds.

    lsp_memory.py [KBC_LSP] [--cp1250] [KB ...]

For each size (default 256, 1024 and 4096 KiB) a fresh server gets the
document `make_sources.py moving` writes, a source that gives a warning
for every two of its bytes, opens it (didOpen) and changes it once; then
it is shut down. It prints the document's size, the diagnostics the
server published for the change, the time of the change and the server's
peak resident memory (the kernel's ru_maxrss of the ended process).

With --cp1250 the source is half as long and every group line is followed
by a comment of 30 Czech letters (62 bytes in UTF-8), and the server is told (kbc/bufferFormat) that the file is in
cp1250: it then compiles the converted bytes, and maps the offsets of
every converted letter between the two.
"""

import io
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_sources  # noqa: E402
from lsp_latency import frame, read_frame  # noqa: E402


CZECH_COMMENT = "; " + "\u011b\u0161\u010d\u0159\u017e\u00fd\u00e1\u00ed\u00e9\u016f" * 3


def measure(program, kilobytes, cp1250):
    out = io.BytesIO()
    make_sources.write_moving(out, kilobytes // 2 if cp1250 else kilobytes)
    text = out.getvalue().decode("latin-1")
    if cp1250:
        lines = text.split("\r\n")
        text = "\r\n".join(line + ("\r\n" + CZECH_COMMENT if line.startswith("(") else "") for line in lines)
    uri = "file:///bench.kb"
    server = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    send = lambda message: (server.stdin.write(frame(message)), server.stdin.flush())
    send({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}})
    read_frame(server.stdout)
    if cp1250:
        send({"jsonrpc": "2.0", "method": "kbc/bufferFormat", "params": {
            "textDocument": {"uri": uri}, "encoding": "cp1250"}})
    send({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {
        "textDocument": {"uri": uri, "languageId": "kb", "version": 1, "text": text}}})
    read_frame(server.stdout)
    start = time.perf_counter()
    send({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
        "textDocument": {"uri": uri, "version": 2}, "contentChanges": [{"text": text + "; zmena\r\n"}]}})
    diagnostics = read_frame(server.stdout)["params"]["diagnostics"]
    seconds = time.perf_counter() - start
    send({"jsonrpc": "2.0", "id": 2, "method": "shutdown"})
    read_frame(server.stdout)
    send({"jsonrpc": "2.0", "method": "exit"})
    server.stdin.close()
    _, status, usage = os.wait4(server.pid, 0)
    server.returncode = status
    return len(text.encode("utf-8")), len(diagnostics), seconds, usage.ru_maxrss


def main(argv):
    cp1250 = "--cp1250" in argv
    argv = [a for a in argv if a != "--cp1250"]
    program = argv[1] if len(argv) > 1 else "build/kbc-lsp"
    sizes = [int(a) for a in argv[2:]] or [256, 1024, 4096]
    print("%10s %12s %10s %12s %8s" % ("document", "diagnostics", "change", "peak RSS", "ratio"))
    for kilobytes in sizes:
        size, count, seconds, peak = measure(program, kilobytes, cp1250)
        print("%8.2f MB %12d %8.3f s %9.1f MB %7.1fx" % (size / 1e6, count, seconds, peak / 1e3, peak * 1e3 / size))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
