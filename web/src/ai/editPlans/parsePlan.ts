// Reading the model's JSON plan into steps; a step it cannot read is kept with its error.
import { fail } from '../apply/failure';
import { MAX_PLAN_STEPS, type EditPlan, type PlanEntry, type Placement, type PlanStep } from './planTypes';

const INVALID = 'ai.edit.invalidPlan';
const BAD_STEP = 'ai.edit.errors.badStep';
const OPS = new Set(['insert', 'duplicate', 'edit', 'move', 'delete', 'cue', 'tk', 'add_board', 'add_column', 'add_group', 'split', 'heading', 'tag']);

type Raw = Record<string, unknown>;
const isRecord = (v: unknown): v is Raw => typeof v === 'object' && v !== null && !Array.isArray(v);
const nonBlank = (v: unknown): v is string => typeof v === 'string' && v.trim() !== '';

class BadStep extends Error {}
const bad = (): never => {
  throw new BadStep(BAD_STEP);
};

export function cleanReference(value: unknown): string | null {
  if (!nonBlank(value)) return null;
  let ref = value.trim().replace(/^\[?(?:card|group):/i, '');
  if (ref.endsWith(']')) ref = ref.slice(0, -1);
  ref = ref.trim();
  return ref === '' ? null : ref;
}

const ref = (v: unknown): string => cleanReference(v) ?? bad();

function placementFrom(raw: Raw): Placement | null {
  for (const kind of ['group', 'after', 'before'] as const) {
    if (raw[kind] !== undefined) return { kind, ref: ref(raw[kind]) };
  }
  if (raw.column !== undefined) {
    if (!nonBlank(raw.column)) bad();
    return {
      kind: 'column',
      column: (raw.column as string).trim(),
      board: nonBlank(raw.board) ? raw.board.trim() : null,
      position: raw.position === 'start' ? 'start' : 'end',
    };
  }
  return null;
}

function placementOf(raw: Raw): Placement | null {
  return placementFrom(raw) ?? (isRecord(raw.placement) ? placementFrom(raw.placement) : null);
}

const need = <T>(v: T | null | undefined): T => (v === null || v === undefined ? bad() : v);
const text = (v: unknown): string => (nonBlank(v) ? v : bad());
const optionalText = (v: unknown): string | undefined => (v === undefined || v === null ? undefined : nonBlank(v) ? v : bad());
const strings = (v: unknown): string[] => (v === undefined ? [] : Array.isArray(v) && v.every((s) => typeof s === 'string') ? v : bad());

function readStep(raw: Raw, op: string): PlanStep {
  const key = nonBlank(raw.key) ? { key: raw.key.trim() } : {};
  switch (op) {
    case 'insert':
      return { op, ...key, source: text(raw.source), placement: need(placementOf(raw)) };
    case 'duplicate': {
      const placement = placementOf(raw);
      const copyText = optionalText(raw.text);
      return { op, ...key, card: ref(raw.card), ...(copyText ? { text: copyText } : {}), ...(placement ? { placement } : {}) };
    }
    case 'edit':
      return { op, card: ref(raw.card), text: text(raw.text) };
    case 'move':
      return { op, card: ref(raw.card), placement: need(placementOf(raw)) };
    case 'delete':
      return { op, card: ref(raw.card) };
    case 'cue': {
      const afterText = optionalText(raw.after_text);
      return {
        op,
        card: ref(raw.card),
        type: text(raw.type).trim().replace(/^@/, '').toUpperCase(),
        text: text(raw.text),
        ...(afterText ? { afterText } : {}),
        position: raw.position === 'start' ? 'start' : 'end',
      };
    }
    case 'tk':
      return { op, card: ref(raw.card), text: text(raw.text), afterText: text(raw.after_text) };
    case 'add_board': {
      const columns = strings(raw.columns).map((c) => c.trim()).filter((c) => c !== '');
      if (!Array.isArray(raw.columns) || columns.length === 0) bad();
      return { op, ...key, name: typeof raw.name === 'string' ? raw.name : bad(), columns };
    }
    case 'add_column':
      return {
        op,
        ...key,
        name: typeof raw.name === 'string' ? raw.name : bad(),
        ...(nonBlank(raw.board) ? { board: raw.board.trim() } : {}),
        ...(nonBlank(raw.after_column) ? { afterColumn: raw.after_column.trim() } : {}),
      };
    case 'add_group':
      return { op, ...key, title: typeof raw.title === 'string' ? raw.title : bad(), placement: need(placementOf(raw)) };
    case 'split': {
      const at = typeof raw.at === 'string' ? [raw.at] : Array.isArray(raw.at) && raw.at.length > 0 && raw.at.every((s) => typeof s === 'string') ? (raw.at as string[]) : bad();
      return { op, card: ref(raw.card), at };
    }
    case 'heading': {
      const beforeText = nonBlank(raw.before_text) ? raw.before_text : undefined;
      if (!beforeText && raw.position !== 'start') bad();
      const level = typeof raw.level === 'number' ? raw.level : typeof raw.level === 'string' && /^\d+$/.test(raw.level) ? Number(raw.level) : NaN;
      const title = raw.title === undefined ? '' : typeof raw.title === 'string' ? raw.title : bad();
      return { op, card: ref(raw.card), ...(beforeText ? { beforeText } : {}), level, title };
    }
    case 'tag': {
      const add = strings(raw.add);
      const remove = strings(raw.remove);
      if (add.length + remove.length === 0) bad();
      return { op, card: ref(raw.card), add, remove };
    }
    default:
      return bad();
  }
}

function readEntry(raw: unknown): PlanEntry {
  if (!isRecord(raw)) return { op: 'unknown', rawOp: null, error: BAD_STEP };
  const op = typeof raw.op === 'string' ? raw.op : null;
  if (op === null) return { op: 'unknown', rawOp: null, error: BAD_STEP };
  if (!OPS.has(op)) return { op: 'unknown', rawOp: op, error: 'ai.edit.errors.unknownOp' };
  try {
    return readStep(raw, op);
  } catch (error) {
    if (error instanceof BadStep) return { op: 'unknown', rawOp: op, error: BAD_STEP };
    throw error;
  }
}

const textList = (v: unknown): string[] =>
  Array.isArray(v) ? v.filter(nonBlank).map((s) => s.trim()) : [];

export function parseEditPlan(answer: string): EditPlan {
  const text = answer.trim().replace(/^```[A-Za-z]*\s*\n/, '').replace(/\n?```\s*$/, '');
  const first = text.indexOf('{');
  const last = text.lastIndexOf('}');
  if (first === -1 || last < first) fail(INVALID);
  let value: unknown;
  try {
    value = JSON.parse(text.slice(first, last + 1));
  } catch {
    fail(INVALID);
  }
  if (!isRecord(value) || !Array.isArray(value.steps)) fail(INVALID);
  if (value.steps.length > MAX_PLAN_STEPS) fail('ai.edit.tooManySteps');
  return {
    summary: typeof value.summary === 'string' ? value.summary : '',
    assumptions: textList(value.assumptions),
    questions: textList(value.questions),
    steps: value.steps.map(readEntry),
  };
}

/** The op a step is reviewed under: unreadable steps of a known op keep it. */
export const reviewOp = (entry: PlanEntry): string => (entry.op === 'unknown' ? 'unknown' : entry.op);
