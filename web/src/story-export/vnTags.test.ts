import { describe, expect, it } from 'vitest';
import type { Directive } from '../story/playTags';
import { compileInk } from '../play/ink/inkCompile';
import { directiveToVnTag, parseVnTag, vnTagToDirective } from './vnTags';

const raw = 'x';
const directives: Directive[] = [
  { type: 'scene', background: 'bg_rain', raw },
  { type: 'scene', background: 'night # sky // far', raw },
  { type: 'show', character: 'ava', expression: 'happy', position: 'left', flipX: true, raw },
  { type: 'show', character: 'ava', expression: '', position: 'pos(0.5, 1.0)', flipX: true, flipY: true, raw },
  { type: 'show', character: 'bo', expression: 'say "hi"', position: 'at:odd', raw },
  { type: 'hide', character: 'ava', raw },
  { type: 'clear', raw },
  { type: 'play', channel: 'music', file: 'theme song.ogg', loop: true, fadeInSec: 2, volume: 0.5, raw },
  { type: 'play', channel: 'sound', file: 'C:\\sfx\\door.ogg', loop: false, fadeInSec: null, volume: null, raw },
  { type: 'stop', channel: 'music', fadeOutSec: 1.5, raw },
];

const withoutRaw = (d: Directive) => ({ ...d, raw: '' });

describe('vn tags', () => {
  it('write the tags of the protocol', () => {
    expect(directiveToVnTag(directives[2]!)).toBe('vn:show ava happy at:left flip:x');
    expect(directiveToVnTag(directives[3]!)).toBe('vn:show ava at:"pos(0.5, 1.0)" flip:xy');
    expect(directiveToVnTag(directives[9]!)).toBe('vn:stop music fadeout:1.5');
  });

  it('come back as the same directive after ink has read them', async () => {
    const source = `${directives.map((d) => `# ${directiveToVnTag(d)}`).join('\n')}\nLine\n-> END\n`;
    const outcome = await compileInk(source);
    expect(outcome.errors).toEqual([]);
    outcome.story!.Continue();
    const tags = outcome.story!.currentTags!;
    const back = tags.map((tag) => {
      const parsed = parseVnTag(tag);
      return parsed ? vnTagToDirective(parsed) : null;
    });
    expect(back.map((d) => (d ? withoutRaw(d) : d))).toEqual(directives.map(withoutRaw));
  });

  it.each([
    ['vn:play music', null],
    ['vn:show', null],
    ['vn:node a', null],
    ['vn:say ava', null],
    ['vn:dance ava', null],
    ['ambient', 'no parse'],
    ['vn:play sound a.ogg volume:abc fadein:', { fadeInSec: null, volume: null, loop: null }],
  ])('%s reads as no directive or lenient numbers', (tag, expected) => {
    const parsed = parseVnTag(tag);
    if (expected === 'no parse') return expect(parsed).toBeNull();
    const directive = vnTagToDirective(parsed!);
    if (expected === null) return expect(directive).toBeNull();
    expect(directive).toMatchObject(expected as object);
  });

  it('keeps quoted option-like tokens as arguments', () => {
    expect(parseVnTag('vn:show bo "at:odd" at:left')).toEqual({ command: 'show', args: ['bo', 'at:odd'], options: { at: 'left' } });
  });
});
