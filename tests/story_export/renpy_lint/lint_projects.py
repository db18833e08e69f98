# Lints every Ren'Py project below a folder and fails when lint lists an error.
# Usage: lint_projects.py <folder of projects>
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
# Lint's findings are "game/<file>:<line> <message>" lines before its statistics.
FINDING = re.compile(r"^game/\S+:\d+ ")


def lint(project):
    with tempfile.TemporaryDirectory() as home:
        return lint_with_home(project, home)


def lint_with_home(project, home):
    env = dict(os.environ, HOME=home, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    run = subprocess.run(
        ["/usr/bin/python3", os.path.join(HERE, "renpy_run.py"), project, "lint"],
        env=env, capture_output=True, text=True, timeout=300,
    )
    report = run.stdout.replace("\ufeff", "")
    findings = [line for line in report.splitlines() if FINDING.match(line)]
    if run.returncode != 0 or "lint report" not in report:
        findings.append(f"lint did not finish (exit {run.returncode}): {run.stderr.strip()[-2000:]} {report[-2000:]}")
    return findings


def main():
    folder = sys.argv[1]
    projects = sorted(p for p in os.listdir(folder) if os.path.isdir(os.path.join(folder, p, "game")))
    if not projects:
        print("no Ren'Py projects to lint", file=sys.stderr)
        return 1
    failed = 0
    with ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        reports = pool.map(lambda name: lint(os.path.join(folder, name)), projects)
        for name, findings in zip(projects, reports):
            print(f"{'ok' if not findings else 'FAILED'}: {name}")
            for finding in findings:
                print(f"    {finding}")
            failed += bool(findings)
    print(f"{len(projects) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
