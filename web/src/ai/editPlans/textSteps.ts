// Plan steps that change a card's text or tags in place: edit, cue, tk and tag.
import { commentNamespace } from '../../document/playModeSettings';
import { parseStructuralTag } from '../../story/structuralTags';
import { fail } from '../apply/failure';
import { replaceProse } from '../apply/proseOnly';
import type { PlanCompiler } from './compiler';
import type { PlanStep } from './planTypes';
import { cardTitle, cleanTag, findMarkerAnchor, metadataTolerantText } from './rules';
import { TEXT_FIELDS, type StepResult } from './stepTypes';

type Step<K extends PlanStep['op']> = Extract<PlanStep, { op: K }>;

export const DEFAULT_CUE_TYPES = ['BG', 'SND', 'TK'];

export function documentCueTypes(storyCues: Readonly<Record<string, unknown>>): Set<string> {
  return new Set([...DEFAULT_CUE_TYPES, ...Object.keys(storyCues)]);
}

function textEdit(c: PlanCompiler, ref: string, newText: (text: string) => string): StepResult {
  const target = c.item(ref, 'change', true, ['card']);
  const next = replaceProse(target.item, newText(target.item.text), c.settings);
  const item = next.lineComments !== undefined ? { text: next.text, lineComments: next.lineComments } : { text: next.text };
  return {
    actions: [{ type: 'EDIT_ITEM', boardIndex: target.boardIndex, columnIndex: target.columnIndex, itemIndex: target.itemIndex, item }],
    preview: { label: cardTitle(target.item), before: target.item.text, after: next.text },
    edited: [{ id: target.item.id, fields: TEXT_FIELDS }],
  };
}

export function editStep(c: PlanCompiler, step: Step<'edit'>): StepResult {
  const target = c.item(step.card, 'change', true, ['card']);
  const result = textEdit(c, step.card, () => metadataTolerantText(step.text, target.item, c.settings));
  if (result.preview.after === target.item.text) fail('ai.edit.errors.noChange');
  return result;
}

const oneLine = (text: string) => {
  if (/[\r\n]/.test(text)) fail('ai.edit.errors.badCueText');
  return text.trim();
};

export function tkStep(c: PlanCompiler, step: Step<'tk'>): StepResult {
  c.item(step.card, 'change', true, ['card']);
  const words = oneLine(step.text);
  if (/[{}]/.test(words)) fail('ai.edit.errors.badCueText');
  return textEdit(c, step.card, (text) => {
    const at = findMarkerAnchor(text, step.afterText);
    return `${text.slice(0, at)} @TK{${words}}${text.slice(at)}`;
  });
}

export function cueStep(c: PlanCompiler, step: Step<'cue'>): StepResult {
  c.item(step.card, 'change', true, ['card']);
  const words = oneLine(step.text);
  if (step.type === 'TK' || !documentCueTypes(c.settings.storyCues).has(step.type)) fail('ai.edit.errors.unknownCueType');
  const line = `@${step.type} ${words}`;
  return textEdit(c, step.card, (text) => {
    if (step.afterText !== undefined) {
      const end = findMarkerAnchor(text, step.afterText);
      const lineEnd = text.indexOf('\n', Math.max(0, end - 1));
      const at = lineEnd === -1 ? text.length : lineEnd;
      return `${text.slice(0, at)}\n${line}${text.slice(at)}`;
    }
    return step.position === 'start' ? `${line}\n${text}` : `${text}\n${line}`;
  });
}

function isStructuralTag(tag: string, namespace: string): boolean {
  const lower = tag.toLowerCase();
  const ns = namespace.toLowerCase();
  return parseStructuralTag(tag) !== null || lower === ns || lower.startsWith(`${ns}/`) || lower === 'author-only';
}

export function tagStep(c: PlanCompiler, step: Step<'tag'>): StepResult {
  const target = c.item(step.card, 'change', false, ['card']);
  const namespace = commentNamespace(c.settings.playMode);
  const clean = (list: readonly string[]) =>
    list.map((raw) => {
      const tag = cleanTag(raw);
      if (isStructuralTag(tag, namespace)) fail('ai.edit.errors.structuralTag');
      return tag;
    });
  const has = new Set(target.item.tags);
  const added = [...new Set(clean(step.add))].filter((t) => !has.has(t));
  const removed = [...new Set(clean(step.remove))].filter((t) => has.has(t));
  if (added.length === 0 && removed.length === 0) fail('ai.edit.errors.noChange');
  const tags = [...target.item.tags.filter((t) => !removed.includes(t)), ...added];
  return {
    actions: [{ type: 'EDIT_ITEM', boardIndex: target.boardIndex, columnIndex: target.columnIndex, itemIndex: target.itemIndex, item: { tags } }],
    preview: { label: cardTitle(target.item), added, removed },
    edited: [{ id: target.item.id, fields: ['tags'] }],
  };
}
