// Micromark syntax for the card's own inline marks: `==highlight==`, `~subscript~` and
// `^superscript^`. Delimiters are tokenized here and paired in one pass over the paragraph, so
// code spans, escapes and links keep their usual precedence.
import { splice } from 'micromark-util-chunked';
import { classifyCharacter } from 'micromark-util-classify-character';
import { resolveAll } from 'micromark-util-resolve-all';
import { codes, constants, types } from 'micromark-util-symbol';
import type { Construct, Event, Extension, State, Token, TokenizeContext, Tokenizer } from 'micromark-util-types';

declare module 'micromark-util-types' {
  interface TokenTypeMap {
    cardHighlight: 'cardHighlight';
    cardHighlightSequence: 'cardHighlightSequence';
    cardHighlightSequenceTemporary: 'cardHighlightSequenceTemporary';
    cardHighlightText: 'cardHighlightText';
    cardSubscript: 'cardSubscript';
    cardSubscriptSequence: 'cardSubscriptSequence';
    cardSubscriptSequenceTemporary: 'cardSubscriptSequenceTemporary';
    cardSubscriptText: 'cardSubscriptText';
    cardSuperscript: 'cardSuperscript';
    cardSuperscriptSequence: 'cardSuperscriptSequence';
    cardSuperscriptSequenceTemporary: 'cardSuperscriptSequenceTemporary';
    cardSuperscriptText: 'cardSuperscriptText';
  }
}

type MarkName = 'cardHighlight' | 'cardSubscript' | 'cardSuperscript';

interface MarkSpec {
  name: MarkName;
  code: number;
  size: number;
}

const MARKS: readonly MarkSpec[] = [
  { name: 'cardHighlight', code: codes.equalsTo, size: 2 },
  { name: 'cardSubscript', code: codes.tilde, size: 1 },
  { name: 'cardSuperscript', code: codes.caret, size: 1 },
];

const temporary = (name: MarkName) => `${name}SequenceTemporary` as const;
// Asked of every event of a paragraph with marks, so the names are made once.
const TEMPORARY = new Map<string, MarkName>(MARKS.map((mark) => [temporary(mark.name), mark.name]));
const isTemporary = (type: string): MarkName | null => TEMPORARY.get(type) ?? null;

const tokenizeMark: Tokenizer = function (this: TokenizeContext, effects, ok, nok) {
  const previous = this.previous;
  const events = this.events;
  let mark: MarkSpec | undefined;
  let size = 0;

  const start: State = (code) => {
    mark = MARKS.find((m) => m.code === code);
    if (!mark) return nok(code);
    // Only the start of a run counts; an escaped marker before it is text.
    if (previous === mark.code && events[events.length - 1]?.[1].type !== types.characterEscape) return nok(code);
    effects.enter(temporary(mark.name));
    return more(code);
  };

  const more: State = (code) => {
    if (code === mark!.code) {
      if (size >= mark!.size) return nok(code);
      effects.consume(code);
      size++;
      return more;
    }
    if (size !== mark!.size) return nok(code);
    const token = effects.exit(temporary(mark!.name));
    // The enclosed text may neither start nor end with whitespace.
    token._open = classifyCharacter(code) !== constants.characterGroupWhitespace;
    token._close = classifyCharacter(previous) !== constants.characterGroupWhitespace;
    return ok(code);
  };

  return start;
};

interface Sequence {
  index: number;
  name: MarkName;
  open: boolean;
  close: boolean;
  depth: number;
}

interface Pair {
  open: Sequence;
  close: Sequence;
}

function findPairs(events: Event[], sequences: Sequence[]): Pair[] {
  const pairs: Pair[] = [];
  const used = new Set<Sequence>();
  const enclosing: Pair[] = [];
  for (let k = 0; k < sequences.length; k++) {
    const s = sequences[k]!;
    while (enclosing.length > 0 && enclosing[enclosing.length - 1]!.close.index < s.index) enclosing.pop();
    if (used.has(s) || !s.open) continue;
    const limit = enclosing.length > 0 ? enclosing[enclosing.length - 1]!.close.index : Infinity;
    // The first valid closer wins: the earliest opener claims it before any later one.
    let depth = s.depth;
    let scanned = s.index + 2;
    for (let m = k + 1; m < sequences.length; m++) {
      const t = sequences[m]!;
      if (t.index >= limit) break;
      let leftContainer = false;
      for (; scanned < t.index; scanned++) {
        depth += events[scanned]![0] === 'enter' ? 1 : -1;
        if (depth < s.depth) {
          leftContainer = true;
          break;
        }
      }
      if (leftContainer) break;
      if (t.name !== s.name || !t.close || depth !== s.depth) continue;
      if (events[t.index]![1].start.offset === events[s.index]![1].end.offset) continue;
      const pair = { open: s, close: t };
      pairs.push(pair);
      used.add(s).add(t);
      enclosing.push(pair);
      break;
    }
  }
  return pairs;
}

const resolveAllMarks = (events: Event[], context: TokenizeContext): Event[] => {
  const sequences: Sequence[] = [];
  let depth = 0;
  for (let i = 0; i < events.length; i++) {
    const [kind, token] = events[i]!;
    const name = kind === 'enter' ? isTemporary(token.type) : null;
    if (name) sequences.push({ index: i, name, open: Boolean(token._open), close: Boolean(token._close), depth });
    depth += kind === 'enter' ? 1 : -1;
  }
  if (sequences.length === 0) return events;
  const pairs = findPairs(events, sequences).sort((a, b) => a.open.index - b.open.index);
  const paired = new Set(pairs.flatMap((p) => [p.open.index, p.close.index]));
  for (const s of sequences) {
    if (!paired.has(s.index)) events[s.index]![1].type = types.data;
  }
  const insideSpan = context.parser.constructs.insideSpan.null ?? [];

  const emit = (start: number, end: number, list: Pair[]): Event[] => {
    const out: Event[] = [];
    let pos = start;
    let i = 0;
    while (i < list.length) {
      const pair = list[i]!;
      let j = i + 1;
      while (j < list.length && list[j]!.open.index < pair.close.index) j++;
      splice(out, out.length, 0, events.slice(pos, pair.open.index));
      const openToken = events[pair.open.index]![1];
      const closeToken = events[pair.close.index]![1];
      openToken.type = `${pair.open.name}Sequence`;
      closeToken.type = `${pair.open.name}Sequence`;
      const whole: Token = { type: pair.open.name, start: { ...openToken.start }, end: { ...closeToken.end } };
      const text: Token = { type: `${pair.open.name}Text`, start: { ...openToken.end }, end: { ...closeToken.start } };
      const inner = resolveAll(insideSpan, emit(pair.open.index + 2, pair.close.index, list.slice(i + 1, j)), context);
      splice(out, out.length, 0, [
        ['enter', whole, context],
        ['enter', openToken, context],
        ['exit', openToken, context],
        ['enter', text, context],
      ]);
      splice(out, out.length, 0, inner);
      splice(out, out.length, 0, [
        ['exit', text, context],
        ['enter', closeToken, context],
        ['exit', closeToken, context],
        ['exit', whole, context],
      ]);
      pos = pair.close.index + 2;
      i = j;
    }
    splice(out, out.length, 0, events.slice(pos, end));
    return out;
  };
  // Callers hold on to this very array, so the result replaces its contents.
  const result = emit(0, events.length, pairs);
  splice(events, 0, events.length, result);
  return events;
};

const markConstruct: Construct = { name: 'cardMarks', tokenize: tokenizeMark, resolveAll: resolveAllMarks };

export function cardMarksSyntax(): Extension {
  const text: Record<number, Construct> = {};
  for (const mark of MARKS) text[mark.code] = markConstruct;
  return { text, insideSpan: { null: [markConstruct] } };
}
