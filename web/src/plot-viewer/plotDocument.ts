// The notation of `plot` fences: plain lines (one curve each) or YAML-like code with a view,
// a height and a list of plots.
import { parse as parseYaml } from 'yaml';
import { compilePlotExpression, readPlotNumber, type PlotVariable } from './plotExpressions';

export type Range = [number, number];

export interface PlotStyle {
  color?: string;
  label?: string;
}

export type PlotItem =
  | ({ kind: 'of-x'; expression: string; domain?: Range } & PlotStyle)
  | ({ kind: 'of-y'; expression: string; domain?: Range } & PlotStyle)
  | ({ kind: 'parametric'; xExpression: string; yExpression: string; domain: Range } & PlotStyle);

export interface PlotDocument {
  view: { x: Range; y: Range };
  height: number;
  plots: PlotItem[];
}

export type PlotResult<T> = { ok: true; document: T } | { ok: false; error: string };

export const DEFAULT_VIEW: { x: Range; y: Range } = { x: [-10, 10], y: [-10, 10] };
export const DEFAULT_PLOT_HEIGHT = 260;
export const MIN_PLOT_HEIGHT = 160;
export const MAX_PLOT_HEIGHT = 720;
const FULL_TURN: Range = [0, 2 * Math.PI];
const NO_PLOTS = 'No plot expressions found.';

export const PLOT_COLOR_NAMES: Readonly<Record<string, string>> = {
  red: '#e03131', orange: '#f08c00', yellow: '#f59f00', green: '#2f9e44', teal: '#0ca678', blue: '#1c7ed6',
  indigo: '#4263eb', violet: '#7048e8', purple: '#9c36b5', pink: '#d6336c', gray: '#495057', grey: '#495057',
};

const YAML_START = /^(?:[A-Za-z_][A-Za-z0-9_-]*:|- )/;

function isYamlLike(code: string): boolean {
  const first = code.split(/\r?\n/).find((line) => line.trim() !== '');
  return first !== undefined && YAML_START.test(first.trimStart());
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** Indents the lines a writer left flush under `view:` and `plots:`, so the YAML reads as meant. */
export function repairPlotIndentation(code: string): string {
  let section: 'view' | 'plots' | null = null;
  let inItem = false;
  return code
    .split(/\r?\n/)
    .map((line) => {
      const trimmed = line.trim();
      if (trimmed === '' || trimmed.startsWith('#') || /^\s/.test(line)) return line;
      if (/^view\s*:/.test(trimmed)) {
        section = 'view';
        inItem = false;
        return line;
      }
      if (/^plots\s*:/.test(trimmed)) {
        section = 'plots';
        inItem = false;
        return line;
      }
      if (section === 'view' && /^[xy]\s*:/.test(trimmed)) return `  ${line}`;
      if (section === 'plots' && trimmed.startsWith('- ')) {
        inItem = true;
        return `  ${line}`;
      }
      if (section === 'plots' && inItem && YAML_START.test(trimmed)) return `    ${line}`;
      section = null;
      inItem = false;
      return line;
    })
    .join('\n');
}

function readRange(value: unknown): Range | null {
  if (!Array.isArray(value) || value.length !== 2) return null;
  const low = readPlotNumber(value[0]);
  const high = readPlotNumber(value[1]);
  return low !== null && high !== null && low < high ? [low, high] : null;
}

function readStyle(item: Record<string, unknown>): PlotStyle {
  const style: PlotStyle = {};
  if (typeof item.color === 'string' && item.color.trim() !== '') style.color = item.color.trim();
  if (typeof item.label === 'string' && item.label.trim() !== '') style.label = item.label.trim();
  return style;
}

function textItem(text: string): PlotItem | null {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  const equation = /^([xyXY])\s*=\s*(.*)$/.exec(trimmed);
  if (equation) {
    const expression = equation[2]!.trim();
    return equation[1]!.toLowerCase() === 'y' ? { kind: 'of-x', expression } : { kind: 'of-y', expression };
  }
  return { kind: 'of-x', expression: trimmed };
}

function objectItem(item: Record<string, unknown>): PlotItem | null {
  const style = readStyle(item);
  const domain = readRange(item.domain) ?? undefined;
  // An item with both x and y is a curve in t: read as a function of x it could never validate.
  if (typeof item.x === 'string' && typeof item.y === 'string') return parametricItem(item, item, style);
  if (isRecord(item.parametric)) return parametricItem(item.parametric, item, style);
  if (typeof item.y === 'string') return { kind: 'of-x', expression: item.y, ...(domain ? { domain } : {}), ...style };
  if (typeof item.x === 'string') return { kind: 'of-y', expression: item.x, ...(domain ? { domain } : {}), ...style };
  return null;
}

function parametricItem(curve: Record<string, unknown>, item: Record<string, unknown>, style: PlotStyle): PlotItem | null {
  if (typeof curve.x !== 'string' || typeof curve.y !== 'string') return null;
  const domain = readRange(curve.t) ?? readRange(item.t) ?? readRange(item.domain) ?? FULL_TURN;
  return { kind: 'parametric', xExpression: curve.x, yExpression: curve.y, domain, ...style };
}

function plotItem(value: unknown): PlotItem | null {
  if (typeof value === 'string') return textItem(value);
  if (isRecord(value)) return objectItem(value);
  return null;
}

function clampHeight(value: unknown): number {
  const height = readPlotNumber(value);
  if (height === null) return DEFAULT_PLOT_HEIGHT;
  return Math.min(MAX_PLOT_HEIGHT, Math.max(MIN_PLOT_HEIGHT, height));
}

function readYaml(code: string): unknown {
  try {
    return parseYaml(code);
  } catch {
    return parseYaml(repairPlotIndentation(code));
  }
}

function yamlDocument(code: string): PlotResult<PlotDocument> {
  let value: unknown;
  try {
    value = readYaml(code);
  } catch (error) {
    return { ok: false, error: error instanceof Error ? error.message : String(error) };
  }
  const record = isRecord(value) ? value : { plots: value };
  const list = Array.isArray(record.plots) ? record.plots : record.plots === undefined || record.plots === null ? [] : [record.plots];
  const view = isRecord(record.view) ? record.view : {};
  const plots = list.map(plotItem).filter((plot): plot is PlotItem => plot !== null);
  if (plots.length === 0) return { ok: false, error: NO_PLOTS };
  return {
    ok: true,
    document: {
      view: { x: readRange(view.x) ?? DEFAULT_VIEW.x, y: readRange(view.y) ?? DEFAULT_VIEW.y },
      height: clampHeight(record.height),
      plots,
    },
  };
}

function plainDocument(code: string): PlotResult<PlotDocument> {
  const plots = code
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '' && !line.startsWith('#'))
    .map(textItem)
    .filter((plot): plot is PlotItem => plot !== null);
  if (plots.length === 0) return { ok: false, error: NO_PLOTS };
  return { ok: true, document: { view: { x: DEFAULT_VIEW.x, y: DEFAULT_VIEW.y }, height: DEFAULT_PLOT_HEIGHT, plots } };
}

export function parsePlotDocument(code: string): PlotResult<PlotDocument> {
  try {
    return isYamlLike(code) ? yamlDocument(code) : plainDocument(code);
  } catch (error) {
    // The notation is the writer's; nothing in it may bring the card down.
    return { ok: false, error: error instanceof Error ? error.message : String(error) };
  }
}

function expressionsOf(plot: PlotItem): Array<[string, PlotVariable]> {
  switch (plot.kind) {
    case 'of-x':
      return [[plot.expression, 'x']];
    case 'of-y':
      return [[plot.expression, 'y']];
    case 'parametric':
      return [[plot.xExpression, 't'], [plot.yExpression, 't']];
  }
}

export function validatePlotDocument(document: PlotDocument): { ok: true } | { ok: false; error: string } {
  for (const plot of document.plots) {
    for (const [source, variable] of expressionsOf(plot)) {
      const compiled = compilePlotExpression(source, variable);
      if (!compiled.ok) return compiled;
    }
  }
  return { ok: true };
}

/** A colour name of the table, or the writer's own colour text as it is. */
export function plotColor(color: string | undefined, index: number, themeColors: readonly string[]): string {
  if (color === undefined) return themeColors[index % themeColors.length]!;
  return PLOT_COLOR_NAMES[color.toLowerCase()] ?? color;
}
