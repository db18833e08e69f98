import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import {
  classifyImageFile,
  cutText,
  parsePlayTag,
  parsePlayTags,
  parseStructuralTag,
  quoteStoryValue,
  splitTag,
  writeChoiceTag,
} from '.';

describe('splitTag', () => {
  it.each([
    { text: 'a/b/c', pieces: ['a', 'b', 'c'], open: false },
    { text: 'vn/play/music/"a/b.ogg"/loop', pieces: ['vn', 'play', 'music', '"a/b.ogg"', 'loop'], open: false },
    { text: 'x/„a/b“/c', pieces: ['x', '„a/b“', 'c'], open: false },
    { text: 'x/«a/b»', pieces: ['x', '«a/b»'], open: false },
    { text: 'x/“a/b”', pieces: ['x', '“a/b”'], open: false },
    { text: 'a\\/b/c', pieces: ['a\\/b', 'c'], open: false },
    { text: 'x/"open/y', pieces: ['x', '"open/y'], open: true },
    { text: ' a / b ', pieces: ['a', 'b'], open: false },
  ])('$text', ({ text, pieces, open }) => {
    expect(splitTag(text)).toEqual({ pieces, openQuote: open });
  });
});

describe('parseStructuralTag', () => {
  it.each([
    ['story', { kind: 'story' }],
    ['::#Story', { kind: 'story' }],
    ['#author-only', { kind: 'author-only' }],
    ['story/start', { kind: 'story-start' }],
    ['Story/Flow/Explicit', { kind: 'explicit-flow' }],
    ['route/side quest', { kind: 'route', value: 'side quest' }],
    ['ID/"intro"', { kind: 'id', value: 'intro' }],
    ['type/Ending', { kind: 'type', value: 'Ending' }],
    ['cherry-pick/ a ', { kind: 'cherry-pick', value: 'a' }],
    ['from/""', null],
    ['label/', null],
    ['colour/red', null],
    ['plain', null],
    [
      'choice/"k"/"target"/"Go left"',
      { kind: 'choice', key: 'k', target: 'target', text: 'Go left', value: '"k"/"target"/"Go left"' },
    ],
    [
      'choice/k/t/Go/title',
      { kind: 'choice', key: 'k', target: 't', text: 'Go', captionSource: 'title', value: 'k/t/Go/title' },
    ],
    ['choice/k/t/Go/Title', null],
    ['choice/k/t', null],
    ['choice/k/t/" "', null],
    ['choice/k/t/"open', null],
    ['choice/k/t/a/custom/x', null],
  ])('%s', (tag, expected) => {
    expect(parseStructuralTag(tag)).toEqual(expected);
  });

  it('keeps the inner spaces of choice parts', () => {
    expect(parseStructuralTag('choice/"k"/"t"/" Go on "')).toMatchObject({ text: ' Go on ' });
  });
});

describe('writing outcome tags', () => {
  it('quotes and escapes every mark', () => {
    expect(quoteStoryValue('a "b" \\ „c“ «d» ”')).toBe('"a \\"b\\" \\\\ \\„c\\“ \\«d\\» \\”"');
    expect(writeChoiceTag('k', 't', 'Go', 'title')).toBe('choice/"k"/"t"/"Go"/title');
  });

  it('refuses more than one line', () => {
    expect(() => quoteStoryValue('a\nb')).toThrow('Story metadata must fit on one line.');
  });

  it('reads back what it wrote', () => {
    const part = fc.string({ minLength: 1 }).filter((s) => s.trim() !== '' && !/[\r\n]/.test(s));
    fc.assert(
      fc.property(part, part, part, fc.constantFrom(undefined, 'title', 'custom'), (key, target, text, source) => {
        const parsed = parseStructuralTag(writeChoiceTag(key, target, text, source as 'title' | undefined));
        expect(parsed).toMatchObject({ kind: 'choice', key, target, text });
        expect(parsed && 'captionSource' in parsed ? parsed.captionSource : undefined).toBe(source);
      }),
    );
  });

  it('never throws on any tag', () => {
    fc.assert(
      fc.property(fc.string(), (tag) => {
        parseStructuralTag(tag);
        parseStructuralTag(`choice/${tag}`);
        parsePlayTag(`vn/${tag}`, 'vn');
        parsePlayTags([tag, `vn/set/${tag}`, `vn/if/${tag}`, `vn/play/${tag}`], 'vn');
      }),
    );
  });
});

describe('parsePlayTag', () => {
  it.each([
    ['other/scene/x', null],
    ['vn/scene/bg_park', { kind: 'directive', directive: { type: 'scene', background: 'bg_park', raw: 'vn/scene/bg_park' } }],
    [
      'vn/show/ava//left/flip',
      { kind: 'directive', directive: { type: 'show', character: 'ava', expression: 'neutral', position: 'left', flipX: true, raw: 'vn/show/ava//left/flip' } },
    ],
    [
      'vn/show/ava/happy/right/VFLIP',
      { kind: 'directive', directive: { type: 'show', character: 'ava', expression: 'happy', position: 'right', flipY: true, raw: 'vn/show/ava/happy/right/VFLIP' } },
    ],
    ['vn/show/ava', { kind: 'directive', directive: { type: 'show', character: 'ava', expression: 'neutral', position: 'center', raw: 'vn/show/ava' } }],
    [
      'VN/Play/Music/"a/b.ogg"/loop/fadein=1.5',
      {
        kind: 'directive',
        directive: { type: 'play', channel: 'music', file: 'a/b.ogg', loop: true, fadeInSec: 1.5, volume: null, raw: 'VN/Play/Music/"a/b.ogg"/loop/fadein=1.5' },
      },
    ],
    [
      'vn/play/sound/x.ogg/noloop/volume=abc',
      { kind: 'directive', directive: { type: 'play', channel: 'sound', file: 'x.ogg', loop: false, fadeInSec: null, volume: null, raw: 'vn/play/sound/x.ogg/noloop/volume=abc' } },
    ],
    ['vn/stop/Music/fadeout=2', { kind: 'directive', directive: { type: 'stop', channel: 'music', fadeOutSec: 2, raw: 'vn/stop/Music/fadeout=2' } }],
    ['vn/hide/ava', { kind: 'directive', directive: { type: 'hide', character: 'ava', raw: 'vn/hide/ava' } }],
    ['vn/clear/anything', { kind: 'directive', directive: { type: 'clear', raw: 'vn/clear/anything' } }],
    ['vn/character/ava/"Ava Lind"/a', { kind: 'declaration', declaration: { type: 'character', id: 'ava', displayName: 'Ava Lind', renpyAlias: 'a' } }],
    ['vn/asset/BG/park/park.png', { kind: 'declaration', declaration: { type: 'asset-bg', id: 'park', file: 'park.png' } }],
    ['vn/asset/bg/park', { kind: 'declaration', declaration: { type: 'asset-bg', id: 'park' } }],
    ['vn/asset/sprite/ava/happy/a.png', { kind: 'declaration', declaration: { type: 'asset-sprite', character: 'ava', expression: 'happy', file: 'a.png' } }],
    ['vn/sprite/ava/sad', { kind: 'declaration', declaration: { type: 'asset-sprite', character: 'ava', expression: 'sad' } }],
    ['vn/transform/r/"pos(0.7, 1.0)"', { kind: 'declaration', declaration: { type: 'transform', name: 'r', spec: 'pos(0.7, 1.0)' } }],
    ['vn/gui/textbox_height/0.25px', { kind: 'declaration', declaration: { type: 'gui', key: 'textbox_height', value: '0.25px' } }],
    ['vn/var/name/"Ava"', { kind: 'declaration', declaration: { type: 'variable', name: 'name', init: 'Ava' } }],
    ['vn/var/n/3', { kind: 'declaration', declaration: { type: 'variable', name: 'n', init: 3 } }],
    ['vn/var/n/-2.5', { kind: 'declaration', declaration: { type: 'variable', name: 'n', init: -2.5 } }],
    ['vn/var/n/3x', { kind: 'declaration', declaration: { type: 'variable', name: 'n', init: '3x' } }],
    ['vn/var/flag/TRUE', { kind: 'declaration', declaration: { type: 'variable', name: 'flag', init: true } }],
    ['vn/var/s/"3"', { kind: 'declaration', declaration: { type: 'variable', name: 's', init: '3' } }],
    ['vn/var/title/big/day', { kind: 'declaration', declaration: { type: 'variable', name: 'title', init: 'big day' } }],
    ['vn/glue', { kind: 'glue', glue: { spacing: 'space', raw: 'vn/glue' } }],
    ['vn/glue/Tight', { kind: 'glue', glue: { spacing: 'tight', raw: 'vn/glue/Tight' } }],
  ])('%s', (tag, expected) => {
    expect(parsePlayTag(tag, 'vn')).toEqual(expected);
  });

  it('reads a mutation with its operator and expression', () => {
    const parsed = parsePlayTag('vn/set/score += 2 * bonus', 'vn');
    expect(parsed).toEqual({
      kind: 'mutation',
      mutation: {
        name: 'score',
        op: '+=',
        expr: { type: 'binary', op: '*', left: { type: 'num', value: 2 }, right: { type: 'var', name: 'bonus' } },
        raw: 'vn/set/score += 2 * bonus',
      },
    });
  });

  it('reads guards and loops', () => {
    expect(parsePlayTag('vn/if/gold >= 10', 'vn')).toMatchObject({ kind: 'guard', guard: { expr: { type: 'binary', op: '>=' } } });
    expect(parsePlayTag('vn/while/top/n < 3', 'vn')).toMatchObject({ kind: 'loop', loop: { target: 'top', expr: { op: '<' } } });
  });

  it('follows the namespace in any case', () => {
    expect(parsePlayTag('Story/scene/x', 'story')).toMatchObject({ kind: 'directive' });
    expect(parsePlayTag('vn/scene/x', 'story')).toBeNull();
  });

  const M = 'play-malformed-directive';
  const U = 'play-unknown-directive';
  it.each([
    ['vn', M, 'Play tag has no command after namespace'],
    ['vn/', M, 'Play tag has no command after namespace'],
    ['vn/character/ava', M, 'character declaration needs id and displayName'],
    ['vn/character/ava/""', M, 'character declaration has empty id or displayName'],
    ['vn/asset', M, 'asset declaration missing kind'],
    ['vn/asset/bg', M, 'asset/bg needs id'],
    ['vn/asset/bg/a/""', M, 'asset/bg has empty id or file'],
    ['vn/asset/bg/a/b/c', M, 'asset/bg expects "<id>" or "<id>/<file>"'],
    ['vn/asset/sprite/a', M, 'asset/sprite needs character and expression'],
    ['vn/asset/sprite/a/""', M, 'asset/sprite has empty fields'],
    ['vn/asset/sprite/a/b/c/d', M, 'asset/sprite expects "<char>/<expr>" or "<char>/<expr>/<file>"'],
    ['vn/asset/music/a', U, 'Unknown asset kind: music'],
    ['vn/sprite/a', M, 'sprite alias needs character and expression'],
    ['vn/transform/a', M, 'transform declaration needs a name and a spec, e.g. vn/transform/new_right/"pos(0.7, 1.0) anchor(1.0, 1.0)"'],
    ['vn/gui/a', M, 'gui declaration needs a key and a value, e.g. vn/gui/textbox_height/0.25'],
    ['vn/gui/a/big', M, 'gui value for "a" must be a number'],
    ['vn/scene', M, 'scene directive needs background id'],
    ['vn/show', M, 'show directive needs a character'],
    ['vn/show/a/b/c/spin', M, 'Unknown show modifier "spin" (expected flip or vflip)'],
    ['vn/hide', M, 'hide directive needs a character'],
    ['vn/play/music', M, 'play directive needs a channel and a file, e.g. vn/play/music/"theme.ogg"'],
    ['vn/play/music/a.ogg/loud', M, 'Unknown play modifier "loud" (use loop, noloop, fadein=<sec>, volume=<0..1>)'],
    ['vn/stop', M, 'stop directive needs a channel, e.g. vn/stop/music'],
    ['vn/stop/music/now', M, 'Unknown stop modifier "now" (use fadeout=<sec>)'],
    ['vn/var/a', M, 'vn/var needs a name and an initial value'],
    ['vn/var/1a/2', M, 'Invalid variable name "1a"'],
    ['vn/set', M, 'vn/set needs an assignment'],
    ['vn/set/score == 2', M, 'Invalid assignment "score == 2"'],
    ['vn/set/score = (1', M, 'Invalid expression in "score = (1": Expected closing parenthesis'],
    ['vn/if', M, 'vn/if needs a condition'],
    ['vn/if/a = 1', M, 'Invalid condition "a = 1": Unexpected character "=" in expression: a = 1'],
    ['vn/while/top', M, 'vn/while needs a target node id and a condition'],
    ['vn/while//a', M, 'vn/while needs a target node id'],
    ['vn/while/top/a <', M, 'Invalid loop condition "a <": Unexpected token in expression'],
    ['vn/glue/wide', M, 'Unknown glue spacing: wide'],
    ['vn/say/ava/hi', U, 'say directives are consumed as content blocks'],
    ['vn/dance', U, 'Unknown play command: dance'],
  ])('%s is refused', (tag, reason, message) => {
    expect(parsePlayTag(tag, 'vn')).toEqual({ kind: 'unknown', unknown: { raw: tag, reason, message } });
  });

  it('keeps the example texts in "vn" whatever the namespace', () => {
    expect(parsePlayTag('story/stop', 'story')).toMatchObject({ unknown: { message: 'stop directive needs a channel, e.g. vn/stop/music' } });
  });
});

describe('parsePlayTags', () => {
  it('sorts a card\'s tags in tag order', () => {
    const sorted = parsePlayTags(
      ['story', 'vn/scene/a', 'vn/var/x/1', 'vn/set/x = 2', 'vn/if/x', 'vn/while/t/x', 'vn/glue', 'vn/bogus', 'vn/show/b'],
      'vn',
    );
    expect(sorted.remaining).toEqual(['story']);
    expect(sorted.directives.map((d) => d.type)).toEqual(['scene', 'show']);
    expect(sorted.declarations).toHaveLength(1);
    expect([sorted.mutations.length, sorted.guards.length, sorted.loops.length, sorted.glues.length]).toEqual([1, 1, 1, 1]);
    expect(sorted.unknown.map((u) => u.raw)).toEqual(['vn/bogus']);
    expect(sorted.notices).toEqual([]);
  });

  it.each([
    ['volume=7', 1],
    ['volume=-0.5', 0],
  ])('clamps %s with a notice', (modifier, volume) => {
    const tag = `vn/play/music/a.ogg/${modifier}`;
    const sorted = parsePlayTags([tag], 'vn');
    expect(sorted.directives[0]).toMatchObject({ type: 'play', volume });
    expect(sorted.notices).toEqual([{ raw: tag, reason: 'play-malformed-directive', message: expect.stringContaining('outside 0…1') }]);
  });
});

describe('classifyImageFile', () => {
  it.each([
    ['bg_park.png', { kind: 'background', id: 'bg_park' }],
    ['images/BCK_night.JPG', { kind: 'background', id: 'BCK_night' }],
    ['cg_end.webp', { kind: 'background', id: 'cg_end' }],
    ['char_Ava_Happy.png', { kind: 'sprite', character: 'ava', expression: 'happy' }],
    ['a\\b\\sprite_bo_sad_2.gif', { kind: 'sprite', character: 'bo', expression: 'sad_2' }],
    ['art/Characters/ava_smile.png', { kind: 'sprite', character: 'ava', expression: 'smile' }],
    ['backgrounds/Rainy Street.jpg', { kind: 'background', id: 'Rainy Street' }],
    ['icon_bg_x.png', null],
    ['bg_park.svg', null],
    ['photo.png', null],
    ['bg_a.b.png', null],
  ])('%s', (path, expected) => {
    expect(classifyImageFile(path)).toEqual(expected);
  });
});

describe('cutText', () => {
  it('cuts by code points and never inside a surrogate pair', () => {
    const text = `${'a'.repeat(38)}😀😀😀`;
    const cut = cutText(text, 40);
    expect(cut).toBe(`${'a'.repeat(38)}😀…`);
    expect(JSON.parse(JSON.stringify(cut))).toBe(cut);
    expect(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])/.test(cut)).toBe(false);
  });
  it('keeps short texts and trims before the ellipsis', () => {
    expect(cutText('short', 40)).toBe('short');
    expect(cutText(`${'a'.repeat(30)}         bbbbbb`, 40)).toBe(`${'a'.repeat(30)}…`);
  });
});
