// Play tags: the tags of the document's play namespace that declare characters and
// assets, stage scenes, play sounds, set variables and guard branches. Parsing never
// throws; a tag that does not parse comes back as `unknown` with its reason.
import { parseExpression, type Expression, type StoryValue } from './expressions';
import { splitTag, tagText, unquotePiece } from './tagText';

export type DirectiveReason = 'play-malformed-directive' | 'play-unknown-directive';

export type Directive =
  | { type: 'scene'; background: string; raw: string }
  | { type: 'show'; character: string; expression: string; position: string; flipX?: true; flipY?: true; raw: string }
  | { type: 'hide'; character: string; raw: string }
  | { type: 'clear'; raw: string }
  | { type: 'play'; channel: string; file: string; loop: boolean | null; fadeInSec: number | null; volume: number | null; raw: string }
  | { type: 'stop'; channel: string; fadeOutSec: number | null; raw: string };

export type Declaration =
  | { type: 'character'; id: string; displayName: string; renpyAlias?: string }
  | { type: 'asset-bg'; id: string; file?: string }
  | { type: 'asset-sprite'; character: string; expression: string; file?: string }
  | { type: 'transform'; name: string; spec: string }
  | { type: 'gui'; key: string; value: string }
  | { type: 'variable'; name: string; init: StoryValue };

export type MutationOp = '=' | '+=' | '-=' | '*=' | '/=';
export interface Mutation {
  name: string;
  op: MutationOp;
  expr: Expression;
  raw: string;
}
export interface Guard {
  expr: Expression;
  raw: string;
}
export interface Loop {
  target: string;
  expr: Expression;
  raw: string;
}
export interface Glue {
  spacing: 'space' | 'tight';
  raw: string;
}
export interface UnknownTag {
  raw: string;
  reason: DirectiveReason;
  message: string;
}

export type ParsedPlayTag =
  | { kind: 'directive'; directive: Directive }
  | { kind: 'declaration'; declaration: Declaration }
  | { kind: 'mutation'; mutation: Mutation }
  | { kind: 'guard'; guard: Guard }
  | { kind: 'loop'; loop: Loop }
  | { kind: 'glue'; glue: Glue }
  | { kind: 'unknown'; unknown: UnknownTag };

/** A tag that parsed but had to be corrected (a volume outside 0…1). */
export interface PlayTagNotice {
  raw: string;
  reason: 'play-malformed-directive';
  message: string;
}

export interface SortedPlayTags {
  directives: Directive[];
  declarations: Declaration[];
  mutations: Mutation[];
  guards: Guard[];
  loops: Loop[];
  glues: Glue[];
  unknown: UnknownTag[];
  /** Tags outside the namespace. */
  remaining: string[];
  notices: PlayTagNotice[];
}

export const VARIABLE_NAME = /^[\p{L}_][\p{L}\p{Nd}_]*$/u;

function malformed(raw: string, message: string): ParsedPlayTag {
  return { kind: 'unknown', unknown: { raw, reason: 'play-malformed-directive', message } };
}
function unknownCommand(raw: string, message: string): ParsedPlayTag {
  return { kind: 'unknown', unknown: { raw, reason: 'play-unknown-directive', message } };
}
const declare = (declaration: Declaration): ParsedPlayTag => ({ kind: 'declaration', declaration });
const direct = (directive: Directive): ParsedPlayTag => ({ kind: 'directive', directive });

function finiteOrNull(text: string): number | null {
  if (text.trim() === '') return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

/** "0.25" and "0.25px" both read 0.25. */
export function leadingNumber(text: string): number | null {
  const value = Number.parseFloat(text);
  return Number.isFinite(value) ? value : null;
}

function variableValue(raw: string): StoryValue {
  const text = raw.trim();
  if (text.startsWith('"')) {
    try {
      const parsed: unknown = JSON.parse(text);
      if (typeof parsed === 'string') return parsed;
    } catch {
      // not a JSON string: read as written below
    }
  }
  const inner = unquotePiece(text);
  if (/^(true|false)$/i.test(inner)) return inner.toLowerCase() === 'true';
  if (/^-?[0-9]+(\.[0-9]+)?$/.test(inner)) return Number(inner);
  return inner;
}

const ASSIGNMENT = /^([\p{L}_][\p{L}\p{Nd}_]*)\s*(\+=|-=|\*=|\/=|=(?!=))\s*([\s\S]*)$/u;

function parseCommand(raw: string, command: string, args: string[], rawArgs: string[]): ParsedPlayTag {
  const n = args.length;
  switch (command) {
    case 'character': {
      if (n < 2) return malformed(raw, 'character declaration needs id and displayName');
      const [id, displayName, alias] = args as [string, string, string | undefined];
      if (id === '' || displayName === '') return malformed(raw, 'character declaration has empty id or displayName');
      return declare(alias ? { type: 'character', id, displayName, renpyAlias: alias } : { type: 'character', id, displayName });
    }
    case 'asset': {
      if (n < 1 || args[0] === '') return malformed(raw, 'asset declaration missing kind');
      const kind = args[0]!.toLowerCase();
      if (kind === 'bg') {
        if (n < 2) return malformed(raw, 'asset/bg needs id');
        if (n > 3) return malformed(raw, 'asset/bg expects "<id>" or "<id>/<file>"');
        if (args[1] === '' || (n === 3 && args[2] === '')) return malformed(raw, 'asset/bg has empty id or file');
        return declare(n === 3 ? { type: 'asset-bg', id: args[1]!, file: args[2]! } : { type: 'asset-bg', id: args[1]! });
      }
      if (kind === 'sprite') {
        if (n < 3) return malformed(raw, 'asset/sprite needs character and expression');
        if (n > 4) return malformed(raw, 'asset/sprite expects "<char>/<expr>" or "<char>/<expr>/<file>"');
        if (args.slice(1).some((a) => a === '')) return malformed(raw, 'asset/sprite has empty fields');
        const [, character, expression, file] = args as [string, string, string, string | undefined];
        return declare(file ? { type: 'asset-sprite', character, expression, file } : { type: 'asset-sprite', character, expression });
      }
      return unknownCommand(raw, `Unknown asset kind: ${kind}`);
    }
    case 'sprite':
      if (n < 2 || args[0] === '' || args[1] === '') return malformed(raw, 'sprite alias needs character and expression');
      return declare({ type: 'asset-sprite', character: args[0]!, expression: args[1]! });
    case 'transform':
      if (n < 2 || args[0] === '' || args[1] === '') {
        return malformed(raw, 'transform declaration needs a name and a spec, e.g. vn/transform/new_right/"pos(0.7, 1.0) anchor(1.0, 1.0)"');
      }
      return declare({ type: 'transform', name: args[0]!, spec: args[1]! });
    case 'gui': {
      if (n < 2 || args[0] === '' || args[1] === '') {
        return malformed(raw, 'gui declaration needs a key and a value, e.g. vn/gui/textbox_height/0.25');
      }
      if (leadingNumber(args[1]!) === null) return malformed(raw, `gui value for "${args[0]}" must be a number`);
      return declare({ type: 'gui', key: args[0]!, value: args[1]! });
    }
    case 'scene':
      if (n < 1 || args[0] === '') return malformed(raw, 'scene directive needs background id');
      return direct({ type: 'scene', background: args[0]!, raw });
    case 'show': {
      if (n < 1 || args[0] === '') return malformed(raw, 'show directive needs a character');
      const directive: Extract<Directive, { type: 'show' }> = {
        type: 'show',
        character: args[0]!,
        expression: args[1] || 'neutral',
        position: args[2] || 'center',
        raw,
      };
      for (const modifier of args.slice(3)) {
        const m = modifier.toLowerCase();
        if (m === '') continue;
        if (m === 'flip') directive.flipX = true;
        else if (m === 'vflip') directive.flipY = true;
        else return malformed(raw, `Unknown show modifier "${modifier}" (expected flip or vflip)`);
      }
      // Keep the documented field order: raw last.
      const { raw: r, ...rest } = directive;
      return direct({ ...rest, raw: r });
    }
    case 'hide':
      if (n < 1 || args[0] === '') return malformed(raw, 'hide directive needs a character');
      return direct({ type: 'hide', character: args[0]!, raw });
    case 'clear':
      return direct({ type: 'clear', raw });
    case 'play': {
      if (n < 2 || args[0] === '' || args[1] === '') {
        return malformed(raw, 'play directive needs a channel and a file, e.g. vn/play/music/"theme.ogg"');
      }
      let loop: boolean | null = null;
      let fadeInSec: number | null = null;
      let volume: number | null = null;
      for (const modifier of args.slice(2)) {
        const m = modifier.toLowerCase();
        if (m === '') continue;
        if (m === 'loop') loop = true;
        else if (m === 'noloop') loop = false;
        else if (m.startsWith('fadein=')) fadeInSec = finiteOrNull(modifier.slice(7));
        else if (m.startsWith('volume=')) volume = finiteOrNull(modifier.slice(7));
        else return malformed(raw, `Unknown play modifier "${modifier}" (use loop, noloop, fadein=<sec>, volume=<0..1>)`);
      }
      return direct({ type: 'play', channel: args[0]!.toLowerCase(), file: args[1]!, loop, fadeInSec, volume, raw });
    }
    case 'stop': {
      if (n < 1 || args[0] === '') return malformed(raw, 'stop directive needs a channel, e.g. vn/stop/music');
      let fadeOutSec: number | null = null;
      for (const modifier of args.slice(1)) {
        const m = modifier.toLowerCase();
        if (m === '') continue;
        if (m.startsWith('fadeout=')) fadeOutSec = finiteOrNull(modifier.slice(8));
        else return malformed(raw, `Unknown stop modifier "${modifier}" (use fadeout=<sec>)`);
      }
      return direct({ type: 'stop', channel: args[0]!.toLowerCase(), fadeOutSec, raw });
    }
    case 'var': {
      if (n < 2 || args[0] === '') return malformed(raw, 'vn/var needs a name and an initial value');
      if (!VARIABLE_NAME.test(args[0]!)) return malformed(raw, `Invalid variable name "${args[0]}"`);
      return declare({ type: 'variable', name: args[0]!, init: variableValue(rawArgs.slice(1).join(' ')) });
    }
    case 'set': {
      const text = args.join(' ').trim();
      if (text === '') return malformed(raw, 'vn/set needs an assignment');
      const m = ASSIGNMENT.exec(text);
      if (!m) return malformed(raw, `Invalid assignment "${text}"`);
      const parsed = parseExpression(m[3]!);
      if (!parsed.ok) return malformed(raw, `Invalid expression in "${text}": ${parsed.error}`);
      return { kind: 'mutation', mutation: { name: m[1]!, op: m[2] as MutationOp, expr: parsed.expr, raw } };
    }
    case 'if': {
      const text = args.join(' ').trim();
      if (text === '') return malformed(raw, 'vn/if needs a condition');
      const parsed = parseExpression(text);
      if (!parsed.ok) return malformed(raw, `Invalid condition "${text}": ${parsed.error}`);
      return { kind: 'guard', guard: { expr: parsed.expr, raw } };
    }
    case 'while': {
      if (n < 2) return malformed(raw, 'vn/while needs a target node id and a condition');
      if (args[0] === '') return malformed(raw, 'vn/while needs a target node id');
      const text = args.slice(1).join(' ').trim();
      const parsed = parseExpression(text);
      if (!parsed.ok) return malformed(raw, `Invalid loop condition "${text}": ${parsed.error}`);
      return { kind: 'loop', loop: { target: args[0]!, expr: parsed.expr, raw } };
    }
    case 'glue': {
      const spacing = (args[0] ?? '').toLowerCase();
      if (spacing === '' || spacing === 'space') return { kind: 'glue', glue: { spacing: 'space', raw } };
      if (spacing === 'tight') return { kind: 'glue', glue: { spacing: 'tight', raw } };
      return malformed(raw, `Unknown glue spacing: ${args[0]}`);
    }
    case 'say':
      return unknownCommand(raw, 'say directives are consumed as content blocks');
    default:
      return unknownCommand(raw, `Unknown play command: ${command}`);
  }
}

/** Null when the tag is not in the namespace. */
export function parsePlayTag(tag: string, namespace: string): ParsedPlayTag | null {
  const { pieces } = splitTag(tagText(tag));
  if (unquotePiece(pieces[0]!).toLowerCase() !== namespace.toLowerCase()) return null;
  const command = pieces.length > 1 ? unquotePiece(pieces[1]!).toLowerCase() : '';
  if (command === '') return malformed(tag, 'Play tag has no command after namespace');
  const rawArgs = pieces.slice(2);
  return parseCommand(tag, command, rawArgs.map((piece) => unquotePiece(piece)), rawArgs);
}

function volumeNotice(directive: Directive): PlayTagNotice | null {
  if (directive.type !== 'play' || directive.volume === null) return null;
  if (directive.volume >= 0 && directive.volume <= 1) return null;
  const clamped = Math.min(1, Math.max(0, directive.volume));
  const notice: PlayTagNotice = {
    raw: directive.raw,
    reason: 'play-malformed-directive',
    message: `volume=${directive.volume} is outside 0…1; the cue plays at ${clamped}`,
  };
  directive.volume = clamped;
  return notice;
}

export function parsePlayTags(tags: readonly string[], namespace: string): SortedPlayTags {
  const out: SortedPlayTags = {
    directives: [],
    declarations: [],
    mutations: [],
    guards: [],
    loops: [],
    glues: [],
    unknown: [],
    remaining: [],
    notices: [],
  };
  for (const tag of tags) {
    const parsed = parsePlayTag(tag, namespace);
    if (!parsed) {
      out.remaining.push(tag);
      continue;
    }
    switch (parsed.kind) {
      case 'directive': {
        const notice = volumeNotice(parsed.directive);
        if (notice) out.notices.push(notice);
        out.directives.push(parsed.directive);
        break;
      }
      case 'declaration':
        out.declarations.push(parsed.declaration);
        break;
      case 'mutation':
        out.mutations.push(parsed.mutation);
        break;
      case 'guard':
        out.guards.push(parsed.guard);
        break;
      case 'loop':
        out.loops.push(parsed.loop);
        break;
      case 'glue':
        out.glues.push(parsed.glue);
        break;
      case 'unknown':
        out.unknown.push(parsed.unknown);
        break;
    }
  }
  return out;
}

