# Runs Debian's Ren'Py launcher. Ren'Py 8.0.3 builds syntax trees whose end
# positions precede their start, which the Python 3.11 compiler refuses; the
# positions are mended before each compile so the engine can start at all.
import ast
import builtins
import runpy
import sys

LAUNCHER = "/usr/games/renpy"
_compile = builtins.compile


def _mend(tree):
    for node in ast.walk(tree):
        if "lineno" not in node._attributes or not hasattr(node, "lineno"):
            continue
        end = getattr(node, "end_lineno", None)
        if end is None or end < node.lineno:
            node.end_lineno = node.lineno
            node.end_col_offset = getattr(node, "col_offset", 0)
        elif end == node.lineno and (getattr(node, "end_col_offset", None) or 0) < (getattr(node, "col_offset", 0) or 0):
            node.end_col_offset = node.col_offset
    return tree


def _compile_mended(source, *args, **kwargs):
    if isinstance(source, ast.AST):
        source = _mend(source)
    return _compile(source, *args, **kwargs)


builtins.compile = _compile_mended
sys.argv = [LAUNCHER] + sys.argv[1:]
runpy.run_path(LAUNCHER, run_name="__main__")
