"""Prints each benchmark's time and its ratio to the baseline of its group.

A benchmark named BM_Baseline<Something> is the baseline of the benchmarks that
follow it in the same file, until the next baseline.
"""
import json
import sys

name, path = sys.argv[1], sys.argv[2]
with open(path) as f:
    results = json.load(f)["benchmarks"]

baseline = None
print(f"{name}:")
for r in results:
    label = r["name"]
    ns = r["real_time"] if r.get("time_unit") == "ns" else r["real_time"] * {"us": 1e3, "ms": 1e6, "s": 1e9}[r["time_unit"]]
    if label.startswith("BM_Baseline"):
        baseline = ns
        print(f"  {label:<40} {ns:12.1f} ns  (baseline)")
    elif baseline:
        print(f"  {label:<40} {ns:12.1f} ns  ratio {ns / baseline:8.2f}")
    else:
        print(f"  {label:<40} {ns:12.1f} ns")
