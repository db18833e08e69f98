// Plot cards: one item per line, evaluated by expr-eval-fork with numbers as the only variables.
//   y = sin(x)        a function of x (also `f(x) = …` or a bare expression)
//   point 1, 2        a marked point
//   x: -5..5          the visible range of x (likewise y)
import { Parser, type Expression } from 'expr-eval-fork';

export interface PlotFunction {
  source: string;
  evaluate(x: number): number;
}

export interface PlotSpec {
  functions: PlotFunction[];
  points: Array<[number, number]>;
  xRange: [number, number];
  yRange: [number, number];
  errors: string[];
}

const MATH_FUNCTIONS = new Set([
  'sin', 'cos', 'tan', 'asin', 'acos', 'atan', 'atan2', 'sinh', 'cosh', 'tanh', 'asinh', 'acosh', 'atanh',
  'sqrt', 'cbrt', 'log', 'ln', 'lg', 'log10', 'log2', 'log1p', 'expm1', 'exp', 'abs', 'ceil', 'floor',
  'round', 'trunc', 'sign', 'min', 'max', 'hypot', 'pow',
]);

function createParser(): Parser {
  const parser = new Parser({
    allowMemberAccess: false,
    operators: { assignment: false, fndef: false, concatenate: false, in: false, random: false, logical: false, comparison: false, conditional: false },
  });
  // Only plain mathematics: the list helpers (map, filter, fold, …) take functions.
  for (const name of Object.keys(parser.functions as Record<string, unknown>)) {
    if (!MATH_FUNCTIONS.has(name)) delete (parser.functions as Record<string, unknown>)[name];
  }
  return parser;
}

const parser = createParser();

function compile(source: string, variable: string): Expression {
  const expression = parser.parse(source);
  const unknown = expression.variables().filter((v) => v !== variable);
  if (unknown.length > 0) throw new Error(`Unknown name ${unknown.join(', ')}`);
  return expression;
}

function evaluateNumber(expression: Expression, values: Record<string, number>): number {
  const value: unknown = expression.evaluate(values);
  return typeof value === 'number' ? value : Number.NaN;
}

function constant(source: string): number {
  const value = evaluateNumber(compile(source, ''), {});
  if (!Number.isFinite(value)) throw new Error(`Not a number: ${source}`);
  return value;
}

const RANGE = /^([xy])\s*:\s*(.+?)\s*\.\.\s*(.+)$/i;
const POINT = /^point\s+(.+?)\s*,\s*(.+)$/i;
const FUNCTION = /^(?:y|f\s*\(\s*x\s*\))\s*=\s*(.+)$/i;

export function parsePlot(code: string): PlotSpec {
  const spec: PlotSpec = { functions: [], points: [], xRange: [-5, 5], yRange: [-5, 5], errors: [] };
  for (const rawLine of code.split('\n')) {
    const line = rawLine.replace(/#.*$/, '').trim();
    if (line === '') continue;
    try {
      const range = RANGE.exec(line);
      if (range) {
        const lo = constant(range[2]!);
        const hi = constant(range[3]!);
        if (!(lo < hi)) throw new Error(`Empty range: ${line}`);
        if (range[1]!.toLowerCase() === 'x') spec.xRange = [lo, hi];
        else spec.yRange = [lo, hi];
        continue;
      }
      const point = POINT.exec(line);
      if (point) {
        spec.points.push([constant(point[1]!), constant(point[2]!)]);
        continue;
      }
      const source = FUNCTION.exec(line)?.[1] ?? line;
      const expression = compile(source, 'x');
      spec.functions.push({ source, evaluate: (x) => evaluateNumber(expression, { x }) });
    } catch (error) {
      spec.errors.push(error instanceof Error ? error.message : String(error));
    }
  }
  return spec;
}

/** The grid and label step for an axis: the smallest of 1, 2 or 5 times a power of ten that
 * keeps labels at least `minGap` pixels apart (a narrow card must not crowd its numbers) and
 * the grid at about ten lines. */
export function gridStep(span: number, pixels: number, minGap = 32): number {
  if (!(span > 0) || !(pixels > 0)) return 1;
  const least = Math.max(span / Math.max(1, Math.floor(pixels / minGap)), span / 10);
  const power = 10 ** Math.floor(Math.log10(least));
  const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= least * (1 - 1e-9)) ?? 10 * power;
  return Number(step.toPrecision(12));
}
