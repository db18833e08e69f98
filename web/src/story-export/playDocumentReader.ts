// Reads a play document from JSON and accepts only what the schema allows: every
// field of the right type, no field it does not know. The JSON code panel and the
// export tests share this one reader.
import type { PlayDocument } from '../story/playDocument';

export type PlayDocumentRead = { ok: true; doc: PlayDocument } | { ok: false; error: string };

class SchemaError extends Error {}

const at = (path: string, key: string) => (path === '' ? key : `${path}.${key}`);

type Reader<T> = (value: unknown, path: string) => T;

const fail = (path: string, expected: string): never => {
  throw new SchemaError(`${path || 'document'}: expected ${expected}`);
};

const text: Reader<string> = (v, p) => (typeof v === 'string' ? v : fail(p, 'a string'));
const number: Reader<number> = (v, p) => (typeof v === 'number' && Number.isFinite(v) ? v : fail(p, 'a number'));
const boolean: Reader<boolean> = (v, p) => (typeof v === 'boolean' ? v : fail(p, 'true or false'));
const yes: Reader<true> = (v, p) => (v === true ? true : fail(p, 'true'));

function oneOf<T extends string>(...values: T[]): Reader<T> {
  return (v, p) => (values.includes(v as T) ? (v as T) : fail(p, values.map((x) => JSON.stringify(x)).join(' or ')));
}

function nullable<T>(read: Reader<T>): Reader<T | null> {
  return (v, p) => (v === null ? null : read(v, p));
}

function list<T>(read: Reader<T>): Reader<T[]> {
  return (v, p) => (Array.isArray(v) ? v.map((item, i) => read(item, `${p}[${i}]`)) : fail(p, 'a list'));
}

function isObject(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

// Keys come from a file: they are defined, never assigned, so "__proto__" stays a key.
function put(out: Record<string, unknown>, key: string, value: unknown) {
  Object.defineProperty(out, key, { value, enumerable: true, writable: true, configurable: true });
}

function record<T>(read: Reader<T>): Reader<Record<string, T>> {
  return (v, p) => {
    if (!isObject(v)) return fail(p, 'an object');
    const out: Record<string, T> = {};
    for (const [key, item] of Object.entries(v)) put(out, key, read(item, at(p, key)));
    return out;
  };
}

type Fields = Record<string, readonly [Reader<unknown>, 'required' | 'optional']>;
const req = <T>(read: Reader<T>) => [read, 'required'] as const;
const opt = <T>(read: Reader<T>) => [read, 'optional'] as const;

function object<T>(fields: Fields): Reader<T> {
  return (v, p) => {
    if (!isObject(v)) return fail(p, 'an object');
    for (const key of Object.keys(v)) if (!Object.prototype.hasOwnProperty.call(fields, key)) fail(at(p, key), 'no such field');
    const out: Record<string, unknown> = {};
    for (const [key, [read, presence]] of Object.entries(fields)) {
      if (!Object.prototype.hasOwnProperty.call(v, key)) {
        if (presence === 'required') fail(at(p, key), 'a value');
        continue;
      }
      put(out, key, read(v[key], at(p, key)));
    }
    return out as T;
  };
}

function tagged<T>(variants: Record<string, Fields>): Reader<T> {
  return (v, p) => {
    const type = isObject(v) ? v.type : undefined;
    if (typeof type !== 'string' || !Object.prototype.hasOwnProperty.call(variants, type)) {
      return fail(at(p, 'type'), Object.keys(variants).map((k) => JSON.stringify(k)).join(' or '));
    }
    return object<T>({ type: req(text), ...variants[type] })(v, p);
  };
}

const pair: Reader<[string, string]> = (v, p) => {
  if (!Array.isArray(v) || v.length !== 2) return fail(p, 'a pair of number texts');
  return [text(v[0], `${p}[0]`), text(v[1], `${p}[1]`)];
};

const expression: Reader<unknown> = (v, p) =>
  tagged({
    num: { value: req(number) },
    str: { value: req(text) },
    bool: { value: req(boolean) },
    var: { name: req(text) },
    unary: { op: req(oneOf('not', 'neg')), operand: req(expression) },
    binary: {
      op: req(oneOf('or', 'and', '==', '!=', '<', '<=', '>', '>=', '+', '-', '*', '/', '%')),
      left: req(expression),
      right: req(expression),
    },
  })(v, p);

const storyValue: Reader<number | string | boolean> = (v, p) =>
  typeof v === 'string' || typeof v === 'boolean' ? v : typeof v === 'number' ? number(v, p) : fail(p, 'a number, text or true/false');

const stamp = { boardName: opt(text), documentPath: opt(text) };
const source = oneOf('declared', 'inferred');

const directive = tagged({
  scene: { background: req(text), raw: req(text) },
  show: { character: req(text), expression: req(text), position: req(text), flipX: opt(yes), flipY: opt(yes), raw: req(text) },
  hide: { character: req(text), raw: req(text) },
  clear: { raw: req(text) },
  play: {
    channel: req(text),
    file: req(text),
    loop: req(nullable(boolean)),
    fadeInSec: req(nullable(number)),
    volume: req(nullable(number)),
    raw: req(text),
  },
  stop: { channel: req(text), fadeOutSec: req(nullable(number)), raw: req(text) },
});

const contentBlock = tagged({
  say: { character: req(text), text: req(text) },
  narration: { text: req(text) },
  image: { filename: req(text), width: req(nullable(number)), height: req(nullable(number)), ...stamp },
  code: { lang: req(oneOf('renpy', 'python', 'ink')), code: req(text) },
});

const annotation = object({
  kind: req(oneOf('cue', 'open', 'close', 'heading')),
  type: req(text),
  text: req(text),
  raw: req(text),
  start: req(number),
  end: req(number),
  bodyStart: req(number),
  inline: opt(yes),
  level: opt(number),
  groupKey: opt(text),
  beforeContentIndex: req(number),
  inlineOffset: opt(number),
});

const inlineComment = object({
  kind: req(oneOf('line', 'block')),
  text: req(text),
  start: req(number),
  end: req(number),
  line: req(number),
  closed: req(boolean),
  beforeContentIndex: req(number),
});

const node = object({
  storyStart: opt(yes),
  id: req(text),
  type: req(text),
  route: req(text),
  label: opt(text),
  terminal: req(boolean),
  layer: req(oneOf('story')),
  directives: req(list(directive)),
  content: req(list(contentBlock)),
  headingOutline: opt(object({ enabled: req(yes), showInPlay: req(boolean), exportMode: req(oneOf('keep', 'omit')) })),
  storyAnnotations: opt(list(annotation)),
  inlineComments: opt(list(inlineComment)),
  comment: opt(text),
  lineComments: opt(record(text)),
  choices: req(
    list(
      object({
        id: opt(text),
        text: req(text),
        target: req(text),
        kind: req(oneOf('menu', 'continue')),
        source: req(oneOf('explicit', 'label', 'first-line', 'id')),
      }),
    ),
  ),
  mutations: req(list(object({ name: req(text), op: req(oneOf('=', '+=', '-=', '*=', '/=')), expr: req(expression), raw: req(text) }))),
  guard: opt(object({ expr: req(expression), raw: req(text) })),
  renpyGuard: opt(text),
  renpyLabel: opt(text),
  renpyParameters: opt(text),
  glue: opt(object({ spacing: req(oneOf('space', 'tight')), raw: req(text) })),
  loop: opt(object({ target: req(text), expr: req(expression), raw: req(text) })),
  incoming: req(list(text)),
  outgoing: req(list(text)),
  source: req(
    object({ columnName: req(text), cardId: req(text), cardIndex: req(number), boardName: opt(text), boardId: opt(text), documentPath: opt(text) }),
  ),
});

const positionRecord = object({ pos: opt(pair), anchor: opt(pair), align: opt(pair), xycenter: opt(pair), offset: opt(pair) });

const playDocument = object<PlayDocument>({
  schemaVersion: req(text),
  generator: req(object({ name: req(text), feature: req(text), appVersion: req(text) })),
  story: req(object({ title: req(text), mode: req(oneOf('story')), entryNodeId: req(nullable(text)) })),
  settings: req(
    object({
      directiveNamespace: req(text),
      engine: req(nullable(oneOf('ink', 'renpy'))),
      storyCues: req(record(object({ color: req(text), label: opt(text) }))),
      storyCuePreferences: req(object({ showInPlay: req(boolean), exportMode: req(oneOf('comments', 'text', 'omit')) })),
    }),
  ),
  routes: req(record(object({ id: req(text), label: req(text) }))),
  variables: req(record(object({ name: req(text), init: req(storyValue) }))),
  characters: req(record(object({ id: req(text), displayName: req(text), renpyAlias: opt(text), sourceCardId: req(text) }))),
  transforms: req(record(object({ name: req(text), spec: req(nullable(positionRecord)), raw: req(text), sourceCardId: req(text) }))),
  gui: req(record(number)),
  assets: req(
    object({
      backgrounds: req(record(object({ id: req(text), file: req(text), source: req(source), sourceCardId: req(text), ...stamp }))),
      sprites: req(
        record(
          record(
            object({
              id: req(text),
              character: req(text),
              expression: req(text),
              file: req(text),
              source: req(source),
              sourceCardId: req(text),
              ...stamp,
            }),
          ),
        ),
      ),
      audio: req(
        record(
          object({
            id: req(text),
            file: req(text),
            channel: req(text),
            source: req(oneOf('declared')),
            sourceNodeId: req(text),
            sourceCardId: req(text),
            ...stamp,
          }),
        ),
      ),
    }),
  ),
  nodes: req(list(node)),
  renpyTopLevel: req(
    list(object({ lang: req(oneOf('renpy', 'python')), code: req(text), cardId: req(text), boardId: opt(text), documentPath: opt(text) })),
  ),
  inkTopLevel: req(list(object({ code: req(text), cardId: req(text), boardId: opt(text), documentPath: opt(text) }))),
  warnings: req(
    list(
      object({
        code: req(text),
        severity: req(oneOf('error', 'warning', 'info')),
        message: req(text),
        nodeId: opt(text),
        cardId: opt(text),
        columnName: opt(text),
      }),
    ),
  ),
  renpyFiles: opt(object({ mainPath: req(text), byBoardId: req(record(text)) })),
});

/** A parsed JSON value as a play document, or the first place it breaks the schema. */
export function readPlayDocumentValue(value: unknown): PlayDocumentRead {
  try {
    return { ok: true, doc: playDocument(value, '') };
  } catch (error) {
    if (error instanceof SchemaError) return { ok: false, error: error.message };
    throw error;
  }
}

export function readPlayDocument(json: string): PlayDocumentRead {
  let value: unknown;
  try {
    value = JSON.parse(json);
  } catch (error) {
    return { ok: false, error: `Not JSON: ${error instanceof Error ? error.message : String(error)}` };
  }
  return readPlayDocumentValue(value);
}
