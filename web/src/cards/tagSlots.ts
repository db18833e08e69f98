// The slot a tag fills, so that two edits of one card can be merged tag by tag: a choice
// outcome by its key, a guard, a mutation by its variable, a scene, a character's show or hide,
// a channel's play or stop, the story layer; any other tag is its own slot.
import { splitTagLevels } from '../document';

const OPEN = new Set(['"', '“', '„', '«']);
const CLOSE = new Set(['"', '”', '“', '»']);

function unquote(level: string): string {
  const text = level.trim();
  if (text.length >= 2 && OPEN.has(text[0]!) && CLOSE.has(text[text.length - 1]!)) {
    return text.slice(1, -1).replace(/\\(.)/g, '$1').trim();
  }
  return text;
}

function bare(tag: string): string {
  const text = tag.startsWith('::#') ? tag.slice(3) : tag.startsWith('#') ? tag.slice(1) : tag;
  return text.trim();
}

export function tagSlot(tag: string, namespace: string): string {
  const text = bare(tag);
  const levels = splitTagLevels(text).map(unquote);
  const head = (levels[0] ?? '').toLowerCase();
  if (levels.length === 1 && (head === 'story' || head === 'author-only')) return 'layer';
  if (head === 'choice' && levels.length >= 4 && levels[1]) return `choice:${levels[1]}`;
  // A card may follow several predecessors: each `from` tag keeps a slot of its own.
  if (head === 'from' && levels.length >= 2) return `from:${levels.slice(1).join('/')}`;
  if (head === namespace.toLowerCase() && levels.length >= 2) {
    const command = levels[1]!.toLowerCase();
    const argument = (levels[2] ?? '').toLowerCase();
    switch (command) {
      case 'if':
        return 'guard';
      case 'scene':
        return 'scene';
      case 'set': {
        const name = /^\s*([A-Za-z_][A-Za-z0-9_]*)/.exec(levels.slice(2).join(' '));
        return name ? `mutation:${name[1]}` : `tag:${text}`;
      }
      case 'show':
      case 'hide':
        return argument ? `character:${argument}` : `tag:${text}`;
      case 'play':
      case 'stop':
        return argument ? `channel:${argument}` : `tag:${text}`;
    }
  }
  return `tag:${text}`;
}
