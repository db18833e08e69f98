// The "vn:" tag line protocol: how staging directives travel as ink tags, and how
// a reader turns such a tag back into a directive.
import type { Directive } from '../story/playTags';

export const VN_TAG_VERSION = '1';

const OPTION_LIKE = /^[A-Za-z][A-Za-z0-9_]*:/;

/**
 * One tag value as written in ink. The reader's own escapes (backslash, inner quotes) come
 * first, then ink's (backslashes doubled, "#" and "//" escaped), so the tag text ink hands
 * back reads as the value again.
 */
export function vnTagValue(value: string): string {
  let text = value.replace(/\r\n|\r|\n/g, ' ');
  const quote = /\s|"/.test(text) || OPTION_LIKE.test(text);
  text = text.replace(/\\/g, '\\\\');
  if (quote) text = `"${text.replace(/"/g, '\\"')}"`;
  return text.replace(/\\/g, '\\\\').replace(/#/g, '\\#').replace(/\/\//g, '\\/\\/');
}

function seconds(value: number): string {
  return String(value);
}

function flipText(directive: Extract<Directive, { type: 'show' }>): string | null {
  if (directive.flipX && directive.flipY) return 'xy';
  if (directive.flipX) return 'x';
  if (directive.flipY) return 'y';
  return null;
}

export function directiveToVnTag(directive: Directive): string {
  switch (directive.type) {
    case 'scene':
      return `vn:scene ${vnTagValue(directive.background)}`;
    case 'show': {
      let tag = `vn:show ${vnTagValue(directive.character)}`;
      if (directive.expression !== '') tag += ` ${vnTagValue(directive.expression)}`;
      if (directive.position !== '') tag += ` at:${vnTagValue(directive.position)}`;
      const flip = flipText(directive);
      if (flip) tag += ` flip:${flip}`;
      return tag;
    }
    case 'hide':
      return `vn:hide ${vnTagValue(directive.character)}`;
    case 'clear':
      return 'vn:clear';
    case 'play': {
      let tag = `vn:play ${vnTagValue(directive.channel)} ${vnTagValue(directive.file)}`;
      if (directive.loop === true) tag += ' loop';
      else if (directive.loop === false) tag += ' noloop';
      if (directive.fadeInSec !== null) tag += ` fadein:${seconds(directive.fadeInSec)}`;
      if (directive.volume !== null) tag += ` volume:${seconds(directive.volume)}`;
      return tag;
    }
    case 'stop': {
      let tag = `vn:stop ${vnTagValue(directive.channel)}`;
      if (directive.fadeOutSec !== null) tag += ` fadeout:${seconds(directive.fadeOutSec)}`;
      return tag;
    }
  }
}

export interface ParsedVnTag {
  command: string;
  args: string[];
  options: Record<string, string>;
}

interface Token {
  text: string;
  literal: boolean;
}

function tokenize(text: string): Token[] {
  const tokens: Token[] = [];
  let current: Token | null = null;
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const ch = text[i]!;
    if (ch === '\\' && i + 1 < text.length) {
      current ??= { text: '', literal: false };
      current.text += text[++i];
      continue;
    }
    if (ch === '"') {
      if (!current) current = { text: '', literal: true };
      quoted = !quoted;
      continue;
    }
    if (!quoted && /\s/.test(ch)) {
      if (current) tokens.push(current);
      current = null;
      continue;
    }
    current ??= { text: '', literal: false };
    current.text += ch;
  }
  if (current) tokens.push(current);
  return tokens;
}

const OPTION = /^([A-Za-z][A-Za-z0-9_]*):(.*)$/s;

/** A "vn:" tag split into its command, arguments and options; null for any other tag. */
export function parseVnTag(tag: string): ParsedVnTag | null {
  const text = tag.trim();
  if (!text.startsWith('vn:')) return null;
  const tokens = tokenize(text.slice(3));
  const first = tokens.shift();
  if (!first || first.text === '') return null;
  const args: string[] = [];
  const options: Record<string, string> = {};
  for (const token of tokens) {
    const option = token.literal ? null : OPTION.exec(token.text);
    if (option) options[option[1]!] = option[2]!;
    else args.push(token.text);
  }
  return { command: first.text, args, options };
}

function numberOption(value: string | undefined): number | null {
  if (value === undefined || value.trim() === '') return null;
  const n = Number(value);
  return Number.isFinite(n) ? n : null;
}

/** The staging directive a parsed tag stands for; node, say and unknown commands give none. */
export function vnTagToDirective(parsed: ParsedVnTag): Directive | null {
  const [first, second] = parsed.args;
  const raw = `vn:${parsed.command}`;
  switch (parsed.command) {
    case 'scene':
      return first ? { type: 'scene', background: first, raw } : null;
    case 'show': {
      if (!first) return null;
      const flip = parsed.options.flip ?? '';
      return {
        type: 'show',
        character: first,
        expression: second ?? '',
        position: parsed.options.at ?? '',
        ...(flip.includes('x') ? { flipX: true as const } : {}),
        ...(flip.includes('y') ? { flipY: true as const } : {}),
        raw,
      };
    }
    case 'hide':
      return first ? { type: 'hide', character: first, raw } : null;
    case 'clear':
      return { type: 'clear', raw };
    case 'play': {
      if (!first || second === undefined) return null;
      const rest = parsed.args.slice(2);
      const loop = rest.includes('loop') ? true : rest.includes('noloop') ? false : null;
      return {
        type: 'play',
        channel: first,
        file: second,
        loop,
        fadeInSec: numberOption(parsed.options.fadein),
        volume: numberOption(parsed.options.volume),
        raw,
      };
    }
    case 'stop':
      return first ? { type: 'stop', channel: first, fadeOutSec: numberOption(parsed.options.fadeout), raw } : null;
    default:
      return null;
  }
}
