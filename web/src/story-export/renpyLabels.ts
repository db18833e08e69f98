// One story node as a Ren'Py label: mutations, staging, content and where it leads.
import { renderRenpyExpression } from '../story/expressions';
import type { PlayChoice, PlayNode } from '../story/playDocument';
import type { Directive } from '../story/playTags';
import { parseTransformSpec, resolvePosition } from '../story/positions';
import type { RenpyContext } from './renpyContext';
import { dedent } from './renpyPreamble';
import { escapeRenpyString, normalizeMediaFile, renpyIdentifier, renpyImageTag, renpyNumber } from './renpyNames';
import { renpyTextWithTags } from './renpyText';
import { contentImageKey } from './storyMedia';

const pad = (level: number) => '    '.repeat(level);

type Show = Extract<Directive, { type: 'show' }>;

function positionClause(position: string, context: RenpyContext): string {
  const resolved = resolvePosition(position, context.transformSpecs);
  if (resolved.renpy.kind === 'named') {
    const declared = context.transformNames.get(resolved.renpy.name);
    return declared ?? renpyIdentifier(resolved.renpy.name, 'center');
  }
  const record = parseTransformSpec(resolved.renpy.spec) ?? {};
  const parts: string[] = [];
  if (record.pos) parts.push(`pos=(${record.pos.join(', ')})`);
  if (record.anchor) parts.push(`anchor=(${record.anchor.join(', ')})`);
  if (record.align) parts.push(`align=(${record.align.join(', ')})`);
  if (record.xycenter) parts.push(`xcenter=${record.xycenter[0]}, ycenter=${record.xycenter[1]}`);
  if (record.offset) parts.push(`offset=(${record.offset.join(', ')})`);
  return `Transform(${parts.join(', ')})`;
}

function showLine(d: Show, context: RenpyContext): string {
  let line = `show ${renpyImageTag(d.character)}`;
  if (d.expression) line += ` ${renpyImageTag(d.expression)}`;
  const flips = context.flips;
  let flip: string | undefined;
  if (flips) {
    if (d.flipX && d.flipY) flip = flips.flip_vflip;
    else if (d.flipX) flip = flips.flip;
    else if (d.flipY) flip = flips.vflip;
    else if (context.mirrored.has(d.character)) flip = flips.noflip;
  }
  const focus = context.speaker ? `${context.speaker}.focus("${escapeRenpyString(d.character)}")` : undefined;
  const position = d.position ? positionClause(d.position, context) : flip || focus ? 'center' : undefined;
  if (position === undefined) return line;
  return `${line} at ${[position, flip, focus].filter((part) => part !== undefined).join(', ')}`;
}

function directiveLines(d: Directive, context: RenpyContext): string[] {
  switch (d.type) {
    case 'scene':
      return [`scene ${renpyImageTag(d.background)}`];
    case 'show':
      return [showLine(d, context)];
    case 'hide':
      return [`hide ${renpyImageTag(d.character)}`];
    case 'clear':
      return context.stageCharacters.map((tag) => `hide ${tag}`);
    case 'play': {
      const file = context.plan.audio[normalizeMediaFile(d.file)] ?? d.file;
      let line = `play ${renpyIdentifier(d.channel, 'sound')} "${escapeRenpyString(file)}"`;
      if (d.loop !== null) line += d.loop ? ' loop' : ' noloop';
      if (d.fadeInSec !== null) line += ` fadein ${renpyNumber(d.fadeInSec)}`;
      if (d.volume !== null) line += ` volume ${d.volume}`;
      return [line];
    }
    case 'stop':
      return [`stop ${renpyIdentifier(d.channel, 'sound')}${d.fadeOutSec !== null ? ` fadeout ${renpyNumber(d.fadeOutSec)}` : ''}`];
  }
}

/** The Ren'Py condition that must hold to enter a node, if any. */
function entryCondition(target: PlayNode | undefined): string | null {
  if (!target) return null;
  if (target.renpyGuard) return target.renpyGuard;
  return target.guard ? renderRenpyExpression(target.guard.expr) : null;
}

function jumpLines(targetId: string, level: number, context: RenpyContext): string[] {
  const label = context.labels.get(targetId);
  if (label !== undefined) return [`${pad(level)}jump ${label}`];
  return [`${pad(level)}# unresolved jump target: ${targetId}`, `${pad(level)}return`];
}

function flowLines(node: PlayNode, context: RenpyContext, nodes: ReadonlyMap<string, PlayNode>): string[] {
  const out: string[] = [];
  const text = (choice: PlayChoice) => renpyTextWithTags(choice.text, context.variables);
  if (node.loop) {
    out.push(`${pad(1)}if ${renderRenpyExpression(node.loop.expr)}:`, ...jumpLines(node.loop.target, 2, context));
  }
  if (node.terminal || node.choices.length === 0) return [...out, `${pad(1)}return`];
  const condition = (choice: PlayChoice) => entryCondition(nodes.get(choice.target));
  if (node.choices.length === 1 && node.choices[0]!.kind === 'continue') {
    const only = node.choices[0]!;
    const guard = condition(only);
    if (guard === null) return [...out, ...jumpLines(only.target, 1, context)];
    return [...out, `${pad(1)}if ${guard}:`, ...jumpLines(only.target, 2, context), `${pad(1)}else:`, `${pad(2)}return`];
  }
  if (node.type === 'choice') {
    out.push(`${pad(1)}menu:`);
    for (const choice of node.choices) {
      const guard = condition(choice);
      out.push(`${pad(2)}"${text(choice)}"${guard !== null ? ` if ${guard}` : ''}:`, ...jumpLines(choice.target, 3, context));
    }
    // Ren'Py passes over a menu with no choice left; the story ends there as in play mode.
    if (node.choices.every((choice) => condition(choice) !== null)) out.push(`${pad(1)}return`);
    return out;
  }
  let guarded = 0;
  for (const choice of node.choices) {
    const guard = condition(choice);
    if (guard === null) {
      if (guarded === 0) return [...out, ...jumpLines(choice.target, 1, context)];
      return [...out, `${pad(1)}else:`, ...jumpLines(choice.target, 2, context)];
    }
    out.push(`${pad(1)}${guarded === 0 ? 'if' : 'elif'} ${guard}:`, ...jumpLines(choice.target, 2, context));
    guarded++;
  }
  return [...out, `${pad(1)}else:`, `${pad(2)}return`];
}

function commentLines(text: string): string[] {
  return text.split(/\r?\n/).map((line) => `${pad(1)}# ${line}`.replace(/\s+$/, ''));
}

function contentLines(node: PlayNode, label: string, context: RenpyContext): string[] {
  const out: string[] = [];
  const speaker = context.speaker;
  const comments = [...(node.inlineComments ?? [])].sort((a, b) => a.beforeContentIndex - b.beforeContentIndex);
  let comment = 0;
  let line = 0;
  const idFor = () => (context.translatable ? ` id ${translationId(label, line)}` : '');
  node.content.forEach((block, index) => {
    while (comment < comments.length && comments[comment]!.beforeContentIndex <= index) out.push(...commentLines(comments[comment++]!.text));
    const focus = (character: string | null) => {
      if (speaker) out.push(`${pad(1)}$ ${speaker}.active = ${character === null ? 'None' : `"${escapeRenpyString(character)}"`}`);
    };
    switch (block.type) {
      case 'say': {
        const alias = context.aliases.get(block.character);
        focus(alias !== undefined ? block.character : null);
        const text = renpyTextWithTags(block.text, context.variables);
        out.push(`${pad(1)}${alias !== undefined ? `${alias} ` : ''}"${text}"${idFor()}`);
        line++;
        break;
      }
      case 'narration':
        focus(null);
        out.push(`${pad(1)}"${renpyTextWithTags(block.text, context.variables)}"${idFor()}`);
        line++;
        break;
      case 'image': {
        const dest = context.plan.contentImages[contentImageKey(block, node)];
        out.push(`${pad(1)}# image: ${dest ?? block.filename}`);
        break;
      }
      case 'code': {
        if (block.lang === 'ink') break;
        focus(null);
        const code = dedent(block.code);
        // Python is only code inside a python block.
        if (block.lang === 'python') out.push(`${pad(1)}python:`, ...code.map((l) => (l === '' ? '' : `${pad(2)}${l}`)));
        else out.push(...code.map((l) => (l === '' ? '' : `${pad(1)}${l}`)));
        break;
      }
    }
  });
  while (comment < comments.length) out.push(...commentLines(comments[comment++]!.text));
  if (speaker) out.push(`${pad(1)}$ ${speaker}.active = None`);
  return out;
}

export function translationId(label: string, line: number): string {
  return `${label.replace(/\./g, '_')}_t${line}`;
}

export function nodeLabelLines(node: PlayNode, context: RenpyContext, nodes: ReadonlyMap<string, PlayNode>): string[] {
  const label = context.labels.get(node.id)!;
  const parameters = node.renpyParameters && /^\([^\n]*\)$/.test(node.renpyParameters.trim()) ? node.renpyParameters.trim() : '';
  const body: string[] = [];
  for (const m of node.mutations) body.push(`${pad(1)}$ ${m.name} ${m.op} ${renderRenpyExpression(m.expr)}`);
  const scenes = node.directives.filter((d): d is Extract<Directive, { type: 'scene' }> => d.type === 'scene');
  const fade = context.scene && scenes.length > 0 ? context.scene : null;
  if (fade) body.push(`${pad(1)}$ ${fade}.changed = not renpy.showing("${renpyImageTag(scenes[scenes.length - 1]!.background)}")`);
  for (const d of node.directives) body.push(...directiveLines(d, context).map((l) => `${pad(1)}${l}`));
  if (fade) body.push(`${pad(1)}if ${fade}.changed:`, `${pad(2)}with ${fade}.fade`);
  body.push(...contentLines(node, label, context));
  body.push(...flowLines(node, context, nodes));
  return [`label ${label}${parameters}:`, ...(body.length > 0 ? body : [`${pad(1)}return`]), ''];
}
