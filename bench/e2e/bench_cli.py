"""What the document benchmarks share: the card count they are asked for, the program they run
and how they print times beside their baseline."""
import argparse
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def cards_from_arguments(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--smoke", action="store_true", help="a quick run on a small document")
    parser.add_argument("--cards", type=int, help="cards in the generated document (5000, smoke 500)")
    args = parser.parse_args()
    if "TESSMARCH_BIN" not in os.environ:
        os.environ["TESSMARCH_BIN"] = os.path.join(ROOT, "build", "src", "tessmarch")
    return args.cards or (500 if args.smoke else 5000)


def print_ratios(title, baseline_label, baseline_ms, rows):
    """`rows` are (label, ms) pairs, each printed with its ratio to the baseline."""
    print(f"{title}:")
    print(f"  {baseline_label:<40} {baseline_ms:12.1f} ms  (baseline)")
    for label, ms in rows:
        ratio = ms / baseline_ms if baseline_ms > 0 else float("inf")
        print(f"  {label:<40} {ms:12.1f} ms  ratio {ratio:8.2f}")
