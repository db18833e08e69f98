// The inspector's condition and variable-change forms as tags: the value rules and the texts
// telling why a value cannot be written.
import { quoteStoryValue, type StoryValue } from '../../story';

export const VARIABLE_NAME = /^[A-Za-z_][A-Za-z0-9_]*$/;
export const COMPARISONS = ['==', '!=', '<', '<=', '>', '>='] as const;
export const CHANGES = ['=', '+=', '-='] as const;
export type Comparison = (typeof COMPARISONS)[number];
export type Change = (typeof CHANGES)[number];

export type LogicError = 'conditionVariable' | 'changeVariable' | 'finiteNumber' | 'trueOrFalse' | 'needsNumber';

type Declared = Readonly<Record<string, { init: StoryValue }>>;

function writtenValue(kind: 'number' | 'boolean' | 'string', value: string): string | { error: LogicError } {
  const text = value.trim();
  if (kind === 'number') {
    const n = Number(text);
    return text !== '' && Number.isFinite(n) ? String(n) : { error: 'finiteNumber' };
  }
  if (kind === 'boolean') return text === 'true' || text === 'false' ? text : { error: 'trueOrFalse' };
  return quoteStoryValue(value);
}

const kindOf = (value: StoryValue) => (typeof value === 'number' ? 'number' : typeof value === 'boolean' ? 'boolean' : 'string');

/** "namespace/if/variable op value", the value read as the declared variable's type. */
export function conditionTag(namespace: string, variables: Declared, variable: string, op: Comparison, value: string): { tag: string } | { error: LogicError } {
  const declared = VARIABLE_NAME.test(variable) ? variables[variable] : undefined;
  if (!declared || !COMPARISONS.includes(op)) return { error: 'conditionVariable' };
  const kind = kindOf(declared.init);
  if (kind !== 'number' && op !== '==' && op !== '!=') return { error: 'conditionVariable' };
  const written = writtenValue(kind, value);
  return typeof written === 'string' ? { tag: `${namespace}/if/${variable} ${op} ${written}` } : written;
}

/** "namespace/set/variable op value": set to, or for numbers increase or decrease by. */
export function changeTag(namespace: string, variables: Declared, variable: string, op: Change, value: string): { tag: string } | { error: LogicError } {
  const declared = VARIABLE_NAME.test(variable) ? variables[variable] : undefined;
  if (!declared || !CHANGES.includes(op)) return { error: 'changeVariable' };
  const kind = kindOf(declared.init);
  if (op !== '=' && kind !== 'number') return { error: 'needsNumber' };
  const written = writtenValue(kind, value);
  return typeof written === 'string' ? { tag: `${namespace}/set/${variable} ${op} ${written}` } : written;
}
