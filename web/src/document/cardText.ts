// Reading one card's source text into its text and metadata, and into `Card` fields.
import { findCardComments, maskComments } from './cardComments';
import { normalizationEdits } from './cardNormalize';
import { fencedLines } from './codeFences';
import { DEFAULT_DATE_TIME_FORMAT } from './documentSettingsModel';
import { readLine, type LineReading, type PlacedEffect, type Range } from './lineReader';
import type { TokenContext } from './metadataTokens';
import type { CardFields, CardMetadata } from './model';
import { DEFAULT_PLAY_NAMESPACE } from './playModeSettings';
import { WorkingText } from './workingText';

export interface CardReadOptions {
  dateFormat?: string;
  namespace?: string;
  /** Whether to list the source offset of every kept character (the editor needs them). */
  withOffsets?: boolean;
}

interface Line {
  start: number;
  end: number;
  blank: boolean;
}

function splitLines(text: string): Line[] {
  const lines: Line[] = [];
  let start = 0;
  for (;;) {
    const end = text.indexOf('\n', start);
    const stop = end === -1 ? text.length : end;
    lines.push({ start, end: stop, blank: text.slice(start, stop).trim() === '' });
    if (end === -1) return lines;
    start = end + 1;
  }
}

/** A line can hold nothing but metadata only if it starts like a token or a trailing form. */
const mayBeMetadataOnly = /^\s*(?:::|#|!|\d{4}-)/;

function emptyMetadata(): CardMetadata {
  return {
    text: '',
    offsets: [],
    important: 0,
    dueDate: null,
    tags: [],
    tint: null,
    blur: null,
    syntax: null,
    linkId: null,
    kind: 'card',
    collapsed: false,
    contentCollapsed: false,
    countView: null,
    play: null,
    comment: null,
    lineComments: {},
    metadataGap: false,
    matched: false,
  };
}

function applyEffects(meta: CardMetadata, effects: readonly PlacedEffect[]): void {
  for (const { effect } of effects) {
    switch (effect.type) {
      case 'group':
        meta.kind = 'group';
        break;
      case 'collapsed':
        meta.collapsed = true;
        break;
      case 'contentCollapsed':
        meta.contentCollapsed = true;
        break;
      case 'countView':
        meta.countView = effect.value;
        break;
      case 'play':
        meta.play = effect.value;
        break;
      case 'syntax':
        meta.syntax = effect.value;
        break;
      case 'important':
        meta.important = Math.max(meta.important, effect.value);
        break;
      case 'comment':
        meta.comment = effect.value;
        break;
      case 'lineComment':
        meta.lineComments[effect.line] = effect.value;
        break;
      case 'tag':
        if (effect.value !== null) meta.tags.push(effect.value);
        break;
      case 'blur':
        meta.blur = effect.value;
        break;
      case 'tint':
        meta.tint = effect.value;
        break;
      case 'dueDate':
        meta.dueDate = effect.value;
        break;
      case 'linkId':
        meta.linkId = effect.value;
        break;
    }
  }
}

/** The card's text and metadata, with every recognised token removed. */
export function readCardMetadata(sourceText: string, options: CardReadOptions = {}): CardMetadata {
  const ctx: TokenContext = {
    dateFormat: options.dateFormat ?? DEFAULT_DATE_TIME_FORMAT,
    namespace: options.namespace ?? DEFAULT_PLAY_NAMESPACE,
  };
  const source = sourceText.replace(/\r\n?/g, '\n');
  const comments = source.includes('//') || source.includes('/*') ? findCardComments(source) : [];
  const masked = maskComments(source, comments);
  const working = new WorkingText(source, masked, normalizationEdits(masked));
  const W = working.text;
  const lines = splitLines(W);
  const fenced = fencedLines(lines.map((line) => W.slice(line.start, line.end)));
  const meta = emptyMetadata();

  let last = lines.length - 1;
  while (last >= 0 && lines[last]!.blank) last--;

  const readings = new Map<number, LineReading>();
  const read = (i: number, full: boolean) => readLine(working, lines[i]!.start, lines[i]!.end, ctx, full);
  const metadataOnly = (i: number) => {
    const line = lines[i];
    if (line === undefined) return null;
    if (fenced[i] || line.blank || !mayBeMetadataOnly.test(W.slice(line.start, line.end))) return null;
    const reading = read(i, true);
    return reading.matched && reading.remainderBlank ? reading : null;
  };

  if (last >= 0 && !fenced[last]) {
    const reading = read(last, true);
    if (reading.matched) {
      readings.set(last, reading);
      if (reading.remainderBlank) {
        let k = last - 1;
        for (let above = metadataOnly(k); k >= 0 && above !== null; above = metadataOnly(--k)) {
          readings.set(k, above);
        }
        const textAbove = lines.slice(0, Math.max(0, k)).some((line) => !line.blank);
        if (k >= 0 && lines[k]!.blank && textAbove) meta.metadataGap = true;
      }
    }
  }
  for (let i = 0; i < last; i++) {
    if (readings.has(i) || fenced[i] || lines[i]!.blank) continue;
    const whole = metadataOnly(i);
    if (whole !== null) {
      readings.set(i, whole);
      continue;
    }
    const at = W.indexOf('::', lines[i]!.start);
    const tokens = at !== -1 && at < lines[i]!.end ? read(i, false) : null;
    if (tokens !== null && tokens.tokenCount > 0) readings.set(i, tokens);
  }
  if (readings.size === 0 && last > 0 && !fenced[0]) {
    const first = read(0, true);
    if (first.matched) readings.set(0, first);
  }

  // Keep lines in order; a line that token removal emptied disappears with its line end.
  const kept: Range[] = [];
  for (let i = 0; i <= last; i++) {
    const line = lines[i]!;
    const reading = readings.get(i);
    const parts: Range[] = reading ? reading.keep : [[line.start, line.end]];
    if (reading && parts.length === 0) continue;
    if (kept.length > 0) kept.push([lines[i - 1]!.end, lines[i - 1]!.end + 1]);
    kept.push(...parts);
  }

  let text = kept.map(([a, b]) => working.restore(a, b)).join('');
  const trimmed = text.trimEnd();
  let keepLength = trimmed.length;
  text = trimmed;

  const effects = [...readings.entries()]
    .sort(([a], [b]) => a - b)
    .flatMap(([, reading]) => [...reading.effects].sort((x, y) => x.position - y.position));
  applyEffects(meta, effects);
  meta.matched = readings.size > 0;
  meta.text = text;
  if (options.withOffsets) {
    for (const [a, b] of kept) {
      if (keepLength <= 0) break;
      const take = Math.min(b - a, keepLength);
      working.appendOffsets(a, a + take, meta.offsets);
      keepLength -= take;
    }
  }
  return meta;
}

/** The fields of a `Card` (everything but its id) read from its source text. */
export function parseCardText(
  text: string,
  dateFormat: string = DEFAULT_DATE_TIME_FORMAT,
  namespace: string = DEFAULT_PLAY_NAMESPACE,
): CardFields {
  return metadataToCardFields(readCardMetadata(text, { dateFormat, namespace }));
}

export function metadataToCardFields(meta: CardMetadata): CardFields {
  const card: CardFields = {
    text: meta.text,
    important: meta.important,
    dueDate: meta.dueDate,
    tags: meta.tags,
    kind: meta.kind,
    groupId: null,
  };
  if (meta.metadataGap) card.metadataGap = true;
  if (meta.collapsed && meta.kind === 'group') card.collapsed = true;
  if (meta.contentCollapsed) card.contentCollapsed = true;
  if (meta.tint !== null) card.tint = meta.tint;
  if (meta.blur !== null) card.blur = meta.blur;
  if (meta.syntax !== null) card.syntax = meta.syntax;
  if (meta.linkId !== null) card.linkId = meta.linkId;
  if (meta.countView !== null) card.countView = meta.countView;
  if (meta.play !== null) card.play = meta.play;
  if (meta.comment !== null) card.comment = meta.comment;
  if (Object.keys(meta.lineComments).length > 0) card.lineComments = meta.lineComments;
  return card;
}
