"""Streaming a generation to the page, in the real program under Xvfb.

The standalone fake provider sends n deltas, each stamped with the wall-clock time of
its write. Measured in one run:
  - the baseline: the same request read from a raw loopback socket in this process,
    deltas per second and each delta's latency from its write to its arrival;
  - through the program: ai_generate, the HTTP thread, the decoder and the channel to
    the page, deltas per second and each delta's latency from its write to the page's
    handler;
and prints them with the ratio of each figure to the baseline's, and the added latency
(p50, p99).

Run inside a D-Bus session, as scripts/bench does:
  dbus-run-session -- python3 bench/e2e/ai_stream.py [--smoke]
"""

import argparse
import json
import os
import socket
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "e2e", "lib"))
from fake_provider import FakeProvider  # noqa: E402
from workspace import SHOWN, start_harness  # noqa: E402

# Receives the channel's deltas and notes their arrival in wall-clock milliseconds:
# Date.now is the system clock the fake stamps with, but whole milliseconds, so
# each arrival is taken at the middle of its millisecond.
START = """
    const [baseUrl, channel] = arguments;
    window.__bench = {arrivals: [], reply: null, started: Date.now()};
    const receive = window.__tessmarchReceive;
    window.__tessmarchReceive = (message) => {
        const now = Date.now() + 0.5;
        const parsed = JSON.parse(message);
        // Channel messages that queued up while the page was busy come as one array.
        const rest = [];
        for (const m of Array.isArray(parsed) ? parsed : [parsed]) {
            if (m.kind !== 'channel' || m.id !== channel) rest.push(m);
            else if (m.payload.type === 'delta') window.__bench.arrivals.push([m.payload.text, now]);
        }
        return rest.length === 0 || receive(JSON.stringify(Array.isArray(parsed) ? rest : rest[0]));
    };
    window.webkit.messageHandlers.ipc.postMessage({cmd: 'ai_generate', args: {
        requestId: 'bench-' + channel,
        connection: {id: 'bench', kind: 'openai_compatible_local', baseUrl},
        request: {model: 'bench', messages: [{role: 'user', content: 'Go'}]},
        onEvent: {channel},
    }}).then(() => { window.__bench.reply = 'done'; }, (e) => { window.__bench.reply = String(e); });
    return true;
"""


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def raw_socket_run(fake, persona):
    """Deltas as (stamp µs, arrival µs), read from the wire with no HTTP client at all."""
    body = json.dumps({"model": "bench", "messages": [], "stream": True}).encode()
    head = (f"POST /{persona}/chat/completions HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
            f"Content-Length: {len(body)}\r\n\r\n").encode()
    arrivals = []
    pending = b""
    started = time.time() * 1e6
    with socket.create_connection(("127.0.0.1", fake.port)) as s:
        s.sendall(head + body)
        while True:
            data = s.recv(65536)
            if not data:
                break
            now = time.time() * 1e6
            pending += data
            while b"@" in pending:
                at = pending.index(b"@")
                end = pending.find(b'"', at)
                if end < 0:
                    break
                arrivals.append((int(pending[at + 1:end]), now))
                pending = pending[end:]
    return started, arrivals


def program_run(app, fake, persona, channel):
    app.execute(START, fake.base_url(persona), channel)
    app.wait_for("return window.__bench.reply", 600)
    reply = app.execute("return window.__bench.reply")
    if reply != "done":
        raise RuntimeError(f"the generation failed: {reply}")
    started = app.execute("return window.__bench.started") * 1e3
    return started, [(int(text[1:]), ms * 1e3) for text, ms in app.execute("return window.__bench.arrivals")]


def figures(started, arrivals):
    """Deltas per second from sending the request to the last delta, and the latency p50
    and p99 from each delta's write to its arrival, in ms."""
    latencies = [(arrived - stamp) / 1e3 for stamp, arrived in arrivals]
    seconds = (max(arrived for _, arrived in arrivals) - started) / 1e6
    return len(arrivals) / seconds, percentile(latencies, 0.5), percentile(latencies, 0.99)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--smoke", action="store_true", help="a quick run with few deltas")
    parser.add_argument("--deltas", type=int, help="deltas per stream (2000, smoke 50)")
    args = parser.parse_args()
    n = args.deltas or (50 if args.smoke else 2000)
    burst = f"stamped-{n}-0"
    paced = f"stamped-{min(n, 500)}-2"

    fake = FakeProvider()
    harness = start_harness()
    try:
        app = harness.launch()
        try:
            app.wait_for(SHOWN, 60)
            raw_burst = figures(*raw_socket_run(fake, burst))
            raw_paced = figures(*raw_socket_run(fake, paced))
            page_burst = figures(*program_run(app, fake, burst, 501))
            page_paced = figures(*program_run(app, fake, paced, 502))
        finally:
            app.delete()
            harness.wait_for_program_end()
    finally:
        harness.stop()
        fake.stop()

    print(f"ai_stream ({n} deltas at once; {min(n, 500)} deltas 2 ms apart):")
    rows = [
        ("BaselineRawSocketDeltasPerSecond", raw_burst[0], None, "/s"),
        ("PageDeltasPerSecond", page_burst[0], page_burst[0] / raw_burst[0], "/s"),
        ("BaselineRawSocketLatencyP50", raw_paced[1], None, "ms"),
        ("PageLatencyP50", page_paced[1], page_paced[1] / max(raw_paced[1], 1e-3), "ms"),
        ("BaselineRawSocketLatencyP99", raw_paced[2], None, "ms"),
        ("PageLatencyP99", page_paced[2], page_paced[2] / max(raw_paced[2], 1e-3), "ms"),
    ]
    for label, value, ratio, unit in rows:
        suffix = "  (baseline)" if ratio is None else f"  ratio {ratio:8.2f}"
        print(f"  {label:<40} {value:12.2f} {unit:<3}{suffix}")
    print(f"  {'AddedLatencyP50':<40} {page_paced[1] - raw_paced[1]:12.2f} ms")
    print(f"  {'AddedLatencyP99':<40} {page_paced[2] - raw_paced[2]:12.2f} ms")


if __name__ == "__main__":
    main()
