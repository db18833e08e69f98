// Split and heading steps: cards divided or marked into sections without a character of text changing.
import { LINK_ID_PREFIX, newRuntimeId, type Card, type LineComments } from '../../document';
import { commentNamespace } from '../../document/playModeSettings';
import { parseStructuralTag } from '../../story/structuralTags';
import { fail } from '../apply/failure';
import { isPlainText } from '../apply/proseOnly';
import type { MapAction } from '../../editing';
import type { Located, PlanCompiler } from './compiler';
import type { PlanStep } from './planTypes';
import { anchorValue, cardTitle, findAnchor, headingLine } from './rules';
import { TEXT_FIELDS, type StepResult } from './stepTypes';

type Step<K extends PlanStep['op']> = Extract<PlanStep, { op: K }>;

interface HeadingInsertion {
  position: number;
  text: string;
  step: number;
}

/** Per card given headings in this plan: its text before the first one, and every insertion. */
export class HeadingLedger {
  private readonly cards = new Map<string, { base: string; comments: LineComments | undefined; insertions: HeadingInsertion[] }>();

  has(id: string): boolean {
    return this.cards.has(id);
  }

  entry(card: Card) {
    return this.cards.get(card.id) ?? { base: card.text, comments: card.lineComments, insertions: [] };
  }

  record(card: Card, insertion: HeadingInsertion): void {
    const entry = this.entry(card);
    this.cards.set(card.id, { ...entry, insertions: [...entry.insertions, insertion] });
  }
}

function lineStarts(text: string): number[] {
  const starts = [0];
  for (let i = 0; i < text.length; i++) if (text[i] === '\n') starts.push(i + 1);
  return starts;
}

function lineRange(text: string, starts: readonly number[], line: number): [number, number] | null {
  const start = starts[line];
  if (start === undefined) return null;
  const next = starts[line + 1];
  return [start, next === undefined ? text.length : next - 1];
}

function isStoryCard(c: PlanCompiler, at: Located): boolean {
  const ns = commentNamespace(c.settings.playMode).toLowerCase();
  const group = at.item.groupId ? at.column.items.find((i) => i.id === at.item.groupId) : undefined;
  const tags = [...at.item.tags, ...(group?.tags ?? [])];
  return tags.some((tag) => parseStructuralTag(tag) !== null || tag.toLowerCase() === ns || tag.toLowerCase().startsWith(`${ns}/`));
}

function cutPoints(text: string, phrases: readonly string[]): number[] {
  if (phrases.length === 0) fail('ai.edit.errors.splitNoPoints');
  const cuts: number[] = [];
  let previous = -1;
  let previousEnd = -1;
  for (const phrase of phrases) {
    const at = findAnchor(text, phrase, 'split');
    if (at < previous) fail('ai.edit.errors.splitOutOfOrder', { anchor: anchorValue(phrase) });
    if (at < previousEnd) fail('ai.edit.errors.splitOverlap', { anchor: anchorValue(phrase) });
    previous = at;
    previousEnd = at + phrase.trimStart().length;
    const lineStart = text.lastIndexOf('\n', at - 1) + 1;
    cuts.push(/^[ \t]*$/.test(text.slice(lineStart, at)) ? lineStart : at);
  }
  return cuts;
}

export function splitStep(c: PlanCompiler, step: Step<'split'>, headings: HeadingLedger): StepResult {
  const at = c.item(step.card, 'change', true, ['card']);
  const card = at.item;
  if (c.splitCards.has(card.id)) fail('ai.edit.errors.splitTwice');
  if (headings.has(card.id)) fail('ai.edit.errors.splitAndHeading');
  if (isStoryCard(c, at)) fail('ai.edit.errors.splitStoryNode');
  const text = card.text;
  const cuts = cutPoints(text, step.at);
  const bounds = [0, ...cuts, text.length];
  const starts: number[] = [];
  const parts: string[] = [];
  for (let k = 0; k + 1 < bounds.length; k++) {
    const part = text.slice(bounds[k], bounds[k + 1]).trimEnd();
    if (part.trim() === '') fail('ai.edit.errors.splitEmptyPart', { anchor: anchorValue(step.at[Math.max(0, k - 1)] ?? '') });
    starts.push(bounds[k]!);
    parts.push(part);
  }
  parts.forEach((part, k) => {
    const gap = k === 0 ? '' : text.slice(starts[k - 1]! + parts[k - 1]!.length, starts[k]);
    if (gap.trim() !== '' || (/^[ \t]/.test(part) && starts[k]! > 0 && text[starts[k]! - 1] !== '\n')) fail('ai.edit.errors.notVerbatim');
  });
  if (parts.some((part) => !isPlainText(part, c.settings))) fail('ai.edit.errors.splitMetadata');
  const comments: (LineComments | undefined)[] = parts.map(() => (card.lineComments ? {} : undefined));
  const lines = lineStarts(text);
  for (const [key, comment] of Object.entries(card.lineComments ?? {})) {
    const range = lineRange(text, lines, Number(key));
    const k = range ? parts.findIndex((p, i) => range[0] >= starts[i]! && range[1] <= starts[i]! + p.length) : -1;
    if (!range || k === -1) fail('ai.edit.errors.commentedPassage');
    const line = text.slice(starts[k]!, range[0]).split('\n').length - 1;
    comments[k]![line] = comment;
  }
  const withComments = (base: Card, k: number): Card => {
    const next: Card = { ...base, text: parts[k]! };
    if (comments[k] !== undefined) next.lineComments = comments[k];
    else delete next.lineComments;
    return next;
  };
  const firstPatch = card.lineComments ? { text: parts[0]!, lineComments: comments[0]! } : { text: parts[0]! };
  const actions: MapAction[] = [
    { type: 'EDIT_ITEM', boardIndex: at.boardIndex, columnIndex: at.columnIndex, itemIndex: at.itemIndex, item: firstPatch },
  ];
  const created: string[] = [];
  for (let k = 1; k < parts.length; k++) {
    const id = c.options.newId();
    const next = withComments({ ...card, id, groupId: card.groupId }, k);
    delete next.comment;
    delete next.contentCollapsed;
    if (card.linkId !== undefined) next.linkId = `${LINK_ID_PREFIX}${newRuntimeId()}`;
    created.push(id);
    actions.push({ type: 'INSERT_ITEM', boardIndex: at.boardIndex, columnIndex: at.columnIndex, itemIndex: at.itemIndex + k, item: next });
  }
  return {
    actions,
    preview: { label: cardTitle(card), parts },
    created,
    edited: [{ id: card.id, fields: TEXT_FIELDS }],
    commit: () => c.splitCards.add(card.id),
  };
}

export function headingStep(c: PlanCompiler, step: Step<'heading'>, index: number, headings: HeadingLedger): StepResult {
  const at = c.item(step.card, 'change', true, ['card']);
  const card = at.item;
  if (c.splitCards.has(card.id)) fail('ai.edit.errors.splitAndHeading');
  const heading = headingLine(step.level, step.title);
  const entry = headings.entry(card);
  const base = entry.base;
  let insertion: HeadingInsertion;
  if (step.beforeText !== undefined) {
    const position = findAnchor(base, step.beforeText, 'heading');
    const lineStart = base.lastIndexOf('\n', position - 1) + 1;
    insertion = /^[ \t]*$/.test(base.slice(lineStart, position))
      ? { position: lineStart, text: `${heading}\n`, step: index }
      : { position, text: `\n${heading}\n`, step: index };
  } else {
    insertion = { position: 0, text: `${heading}\n`, step: index };
  }
  const all = [...entry.insertions, insertion].sort((a, b) => a.position - b.position || a.step - b.step);
  let result = '';
  let from = 0;
  for (const ins of all) {
    result += base.slice(from, ins.position) + ins.text;
    from = ins.position;
  }
  result += base.slice(from);
  let restored = result;
  for (const ins of [...all].reverse()) {
    const shift = all.filter((o) => o.position < ins.position || (o.position === ins.position && o.step < ins.step)).reduce((n, o) => n + o.text.length, 0);
    const p = ins.position + shift;
    restored = restored.slice(0, p) + restored.slice(p + ins.text.length);
  }
  if (restored !== base) fail('ai.edit.errors.notVerbatim');
  if (!isPlainText(result, c.settings)) fail('ai.edit.errors.headingTitle');
  let lineComments: LineComments | undefined;
  if (entry.comments !== undefined) {
    lineComments = {};
    const starts = lineStarts(base);
    for (const [key, comment] of Object.entries(entry.comments)) {
      const range = lineRange(base, starts, Number(key));
      if (!range || all.some((ins) => ins.position > range[0] && ins.position <= range[1])) fail('ai.edit.errors.commentedPassage');
      const added = all.filter((ins) => ins.position <= range[0]).reduce((n, ins) => n + ins.text.split('\n').length - 1, 0);
      lineComments[Number(key) + added] = comment;
    }
  }
  const item = lineComments !== undefined ? { text: result, lineComments } : { text: result };
  return {
    actions: [{ type: 'EDIT_ITEM', boardIndex: at.boardIndex, columnIndex: at.columnIndex, itemIndex: at.itemIndex, item }],
    preview: {
      label: cardTitle(card),
      before: card.text,
      after: result,
      heading: { title: step.title.trim(), level: step.level, anchor: step.beforeText ?? null },
    },
    edited: [{ id: card.id, fields: TEXT_FIELDS }],
    commit: () => {
      headings.record(card, insertion);
      c.headingCards.add(card.id);
    },
  };
}
