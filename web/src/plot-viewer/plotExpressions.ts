// Plot expressions come from documents: they are parsed with member access, assignment,
// function definition and every non-arithmetic operator off, and evaluated with numbers only.
import { Parser, type Expression } from 'expr-eval-fork';

export type PlotVariable = 'x' | 'y' | 't';

const PLOT_VARIABLES: readonly PlotVariable[] = ['x', 'y', 't'];

const MATH_FUNCTIONS = new Set([
  'sin', 'cos', 'tan', 'asin', 'acos', 'atan', 'atan2', 'sinh', 'cosh', 'tanh', 'asinh', 'acosh', 'atanh',
  'sqrt', 'cbrt', 'log', 'ln', 'lg', 'log10', 'log2', 'log1p', 'expm1', 'exp', 'abs', 'ceil', 'floor',
  'round', 'trunc', 'sign', 'min', 'max', 'hypot', 'pow',
]);

function createParser(): Parser {
  const parser = new Parser({
    allowMemberAccess: false,
    operators: {
      assignment: false, fndef: false, concatenate: false, in: false, random: false,
      logical: false, comparison: false, conditional: false,
    },
  });
  // The list helpers (map, filter, fold, ...) take functions; only plain mathematics stays.
  const functions = parser.functions as Record<string, unknown>;
  for (const name of Object.keys(functions)) {
    if (!MATH_FUNCTIONS.has(name)) delete functions[name];
  }
  parser.consts = { e: Math.E, pi: Math.PI, PI: Math.PI };
  return parser;
}

const parser = createParser();

export type Compiled = { ok: true; expression: Expression } | { ok: false; error: string };

/** Compiles `source` as an expression in `variable` alone (none for a constant). */
export function compilePlotExpression(source: string, variable: PlotVariable | null): Compiled {
  let expression: Expression;
  try {
    expression = parser.parse(source);
  } catch (error) {
    return { ok: false, error: error instanceof Error ? error.message : String(error) };
  }
  const names = expression.variables();
  const unsupported = names.filter((name) => !PLOT_VARIABLES.includes(name as PlotVariable));
  if (unsupported.length > 0) return { ok: false, error: `Unsupported variable: ${unsupported.join(', ')}` };
  if (variable !== null && names.some((name) => name !== variable)) {
    return { ok: false, error: `Use only "${variable}" in this expression.` };
  }
  if (variable === null && names.length > 0) return { ok: false, error: `Unsupported variable: ${names.join(', ')}` };
  return { ok: true, expression };
}

/** Anything but a finite number is a gap in the curve. */
export function evaluateAt(expression: Expression, variable: PlotVariable, value: number): number {
  let result: unknown;
  try {
    result = expression.evaluate({ [variable]: value });
  } catch {
    return Number.NaN;
  }
  return typeof result === 'number' && Number.isFinite(result) ? result : Number.NaN;
}

/** A number written as a number or as an expression over the constants, such as 2*pi. */
export function readPlotNumber(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value !== 'string' || value.trim() === '') return null;
  const compiled = compilePlotExpression(value, null);
  if (!compiled.ok) return null;
  let result: unknown;
  try {
    result = compiled.expression.evaluate({});
  } catch {
    return null;
  }
  return typeof result === 'number' && Number.isFinite(result) ? result : null;
}
