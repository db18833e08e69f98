import { describe, expect, it } from 'vitest';
import { board, card, column } from '../story/testBoards';
import { exportRenpyFiles } from './renpyExport';
import { exportRenpyProject } from './renpyProject';
import { planStoryMedia } from './storyMedia';
import { analyseStory, TEST_STORIES } from './testStories';

const story = (...cards: ReturnType<typeof card>[]) => analyseStory([board('b1', 'Tale', [column('c1', 'Scenes', cards)])]);
const script = (...cards: ReturnType<typeof card>[]) => exportRenpyFiles(story(...cards))[0]!.content;
/** The lines of one label, up to the blank line after it. */
function labelOf(text: string, label: string): string[] {
  const lines = text.split('\n');
  const start = lines.indexOf(`label ${label}:`);
  expect(start, `label ${label}`).toBeGreaterThanOrEqual(0);
  const end = lines.indexOf('', start);
  return lines.slice(start + 1, end === -1 ? undefined : end);
}

describe('the exported Ren\'Py files', () => {
  it.each(TEST_STORIES)('of "$name" match their golden files', async (fixture) => {
    const doc = analyseStory(fixture.boards);
    const languages = Object.entries(fixture.translations ?? {});
    const files =
      languages.length > 0
        ? exportRenpyProject(doc, languages.map(([lang, t]) => ({ lang, doc: analyseStory(fixture.boards, t) }))).files
        : exportRenpyFiles(doc);
    const folder = fixture.name.replace(/[^a-z0-9]+/g, '-');
    for (const file of files) await expect(file.content).toMatchFileSnapshot(`./golden/${folder}/${file.path}`);
    expect(files.map((f) => f.path)).toMatchSnapshot();
  });

  it('label the entry "start" and move a node named start aside', () => {
    const text = script(card('k1', 'Go.', ['story', 'story/start', 'id/start']), card('k2', 'Gone.', ['story', 'id/next', 'type/ending']));
    expect(text).toContain('label start:\n    jump start_2\n\nlabel start_2:\n    "Go."\n    jump next\n');
  });

  it('give a node the label it asks for unless another node asks for it too', () => {
    const asked = script(
      card('k1', 'A', ['story', 'story/start', 'id/a', 'renpy/label/"intro"']),
      card('k2', 'B', ['story', 'id/b', 'renpy/label/shared']),
      card('k3', 'C', ['story', 'id/c', 'type/ending', 'renpy/label/shared']),
    );
    expect(asked).toContain('label intro:');
    expect(asked).toContain('label b:');
    expect(asked).toContain('label c:');
    expect(asked).toContain('jump intro');
  });

  it('jump straight to the first unguarded way of an automatic branch and to nothing else', () => {
    const text = script(
      card('k1', 'Fork.', ['story', 'story/start', 'id/fork', 'choice/a/left/Left', 'choice/b/right/Right']),
      card('k2', 'L', ['story', 'id/left', 'type/ending']),
      card('k3', 'R', ['story', 'id/right', 'type/ending', 'from/fork']),
    );
    expect(labelOf(text, 'fork')).toEqual(['    "Fork."', '    jump left']);
  });

  it('test guarded ways in order and end the story when none holds', () => {
    const text = script(
      card('k1', 'Fork.', ['story', 'story/start', 'id/fork', 'vn/var/n/1', 'choice/a/left/Left', 'choice/b/right/Right']),
      card('k2', 'L', ['story', 'id/left', 'type/ending', 'vn/if/n > 2']),
      card('k3', 'R', ['story', 'id/right', 'type/ending', 'from/fork', 'renpy/if/"n == 1"']),
    );
    expect(labelOf(text, 'fork')).toEqual([
      '    "Fork."',
      '    if n > 2:',
      '        jump left',
      '    elif n == 1:',
      '        jump right',
      '    else:',
      '        return',
    ]);
  });

  it('register every channel but Ren\'Py\'s own, by the name play and stop use', () => {
    const text = script(
      card('k1', 'Sounds.', [
        'story',
        'story/start',
        'id/m',
        'type/ending',
        'vn/play/Ambient Loop/rain.ogg/loop',
        'vn/play/sound/hit.wav',
        'vn/play/audio/x.wav',
        'vn/stop/ambient loop',
        'vn/stop/crowd/fadeout=1',
      ]),
    );
    expect(text).toContain(
      [
        'init python:',
        '    if not renpy.music.channel_defined("ambient_loop"):',
        '        renpy.music.register_channel("ambient_loop", mixer="music", loop=True)',
        '    if not renpy.music.channel_defined("crowd"):',
        '        renpy.music.register_channel("crowd", mixer="sfx", loop=False)',
        '',
      ].join('\n'),
    );
    expect(text).not.toMatch(/register_channel\("(sound|audio)"/);
    expect(labelOf(text, 'm')).toEqual([
      '    play ambient_loop "audio/ambient_loop/rain.ogg" loop',
      '    play sound "audio/sfx/hit.wav"',
      '    play audio "audio/audio/x.wav"',
      '    stop ambient_loop',
      '    stop crowd fadeout 1.0',
      '    "Sounds."',
      '    return',
    ]);
  });

  it('play a cue from its planned file with its fade-in', () => {
    const text = script(card('k1', 'Music.', ['story', 'story/start', 'id/m', 'type/ending', 'vn/play/music/theme.ogg/fadein=2']));
    expect(labelOf(text, 'm')).toContain('    play music "audio/music/theme.ogg" fadein 2.0');
  });

  it('name the speaker store apart from a variable and leave it out without a shown character', () => {
    const shown = script(
      card('k1', 'Ava: Hi.', ['story', 'story/start', 'id/s', 'type/ending', 'vn/character/ava/Ava', 'vn/var/tessmarch_speaker/1', 'vn/show/ava']),
    );
    expect(shown).toContain('init python in tessmarch_speaker_2:');
    expect(labelOf(shown, 's')).toEqual([
      '    show ava neutral at center, tessmarch_speaker_2.focus("ava")',
      '    $ tessmarch_speaker_2.active = "ava"',
      '    ava "Hi."',
      '    $ tessmarch_speaker_2.active = None',
      '    return',
    ]);
    const unseen = script(card('k1', 'Ava: Hi.', ['story', 'story/start', 'id/s', 'type/ending', 'vn/character/ava/Ava']));
    expect(unseen).not.toContain('tessmarch_speaker');
  });

  it('mark each line for translation with the label and its place', () => {
    const files = exportRenpyFiles(story(card('k1', 'One.\n![[pic.png]]\nTwo.', ['story', 'story/start', 'id/s', 'type/ending'])), {
      translatable: true,
    });
    expect(labelOf(files[0]!.content, 's')).toEqual([
      '    "One." id s_t0',
      '    # image: images/content/pic.png',
      '    "Two." id s_t1',
      '    return',
    ]);
  });
});

describe('the media plan', () => {
  it('keeps destinations unique ignoring case and sorts each kind by id', () => {
    const plan = planStoryMedia(
      story(
        card('k1', '![[scene.png]]\n![[scene.png]]\n![[other/scene.png]]', [
          'story',
          'story/start',
          'id/s',
          'vn/asset/bg/forest/b.jpg',
          'vn/asset/bg/Forest/a.JPG',
          'vn/play/ambient loop/rain.ogg',
          'vn/play/sound/hit.wav',
          'vn/asset/sprite/ava/happy/x.png',
        ]),
      ),
    );
    expect(plan.copies.map((c) => [c.sourceFile, c.destRelPath])).toEqual([
      ['a.JPG', 'images/bg/Forest.jpg'],
      ['b.jpg', 'images/bg/forest_2.jpg'],
      ['x.png', 'images/sprites/ava/happy.png'],
      ['hit.wav', 'audio/sfx/hit.wav'],
      ['rain.ogg', 'audio/ambient_loop/rain.ogg'],
      ['scene.png', 'images/content/scene.png'],
      ['other/scene.png', 'images/content/scene_2.png'],
    ]);
    expect(plan.copies[0]).toMatchObject({ boardName: 'Tale', documentPath: '/stories/tale.md' });
    expect(plan.sprites['ava/happy']).toBe('images/sprites/ava/happy.png');
    expect(plan.audio['rain.ogg']).toBe('audio/ambient_loop/rain.ogg');
  });
});

describe('a translated Ren\'Py project', () => {
  const source = story(
    card('k1', 'Ava: Hello.\nThe end?', ['story', 'story/start', 'id/a', 'type/choice', 'vn/character/ava/Ava', 'choice/x/b/Yes', 'choice/y/c/No']),
    card('k2', 'Yes.', ['story', 'id/b', 'type/ending']),
    card('k3', 'No.', ['story', 'id/c', 'type/ending', 'from/a']),
  );

  it.each(['de/at', 'e n', '1x', '', 'ü'])('refuses the language code %j', (code) => {
    expect(() => exportRenpyProject(source, [{ lang: code, doc: source }])).toThrow(`Invalid Ren'Py language code: ${code}`);
  });

  it('drops languages equal to the source or to an earlier one', () => {
    const { files } = exportRenpyProject(source, [
      { lang: 'EN', doc: source },
      { lang: 'pt-BR', doc: source },
      { lang: 'pt_br', doc: source },
    ]);
    expect(files.map((f) => f.path)).toEqual(['script.rpy', 'tl/pt_br/translations.rpy', 'tessmarch_languages.rpy']);
    const languages = files[2]!.content;
    expect(languages).toContain('        textbutton "English (en)" action Language(None)\n');
    expect(languages).toMatch(/ {8}textbutton "Português \(Brasil\) \(pt_br\)" action Language\("pt_br"\)\n/);
  });

  it('warns of missing nodes, changed line types, extra lines and strings translated two ways', () => {
    const translated = story(
      card('k1', 'Hallo.\nDas Ende?\nNoch was.', ['story', 'story/start', 'id/a', 'type/choice', 'vn/character/ava/Ava', 'choice/x/b/Ja', 'choice/y/c/Ja!']),
      card('k2', 'Ja.', ['story', 'id/b', 'type/ending']),
      card('k4', 'Nein.', ['story', 'id/elsewhere', 'type/ending']),
      card('k3', 'Nein.', ['story', 'id/c', 'type/ending', 'from/a']),
    );
    const collision = story(
      card('k0', 'Gone.', ['story', 'story/start', 'id/gone']),
      card('k1', 'Ava: Hello.\nThe end?', ['story', 'id/a', 'type/choice', 'vn/character/ava/Ava', 'choice/x/b/Same', 'choice/y/c/Same']),
      card('k2', 'Yes.', ['story', 'id/b', 'type/ending']),
      card('k3', 'No.', ['story', 'id/c', 'type/ending', 'from/a']),
    );
    const { warnings, files } = exportRenpyProject(collision, [{ lang: 'de', doc: translated }]);
    expect(warnings).toEqual([
      { code: 'translation-missing-node', language: 'de', nodeId: 'gone', message: 'No translated node for "gone" — its lines fall back to source.' },
      { code: 'translation-line-type-mismatch', language: 'de', nodeId: 'a', message: 'Line 1 of "a" is say in source but narration in "de" — left untranslated.' },
      {
        code: 'translation-surplus-lines',
        language: 'de',
        nodeId: 'a',
        message: '"a" has 1 more line(s) in "de" than the source — the extras are ignored. Mirror the source\'s line breaks.',
      },
      { code: 'translation-string-collision', language: 'de', message: 'String "Same" (menu choice) has conflicting translations in "de"; kept "Ja".' },
    ]);
    expect(files[1]!.content).toContain('translate de a_t1:\n    # "The end?"\n    "Das Ende?"\n');
  });

  it('names the language file apart from a script of the same name', () => {
    const routed = analyseStory([
      board('b1', 'One', [column('c1', 'S', [card('k1', 'A', ['story', 'story/start', 'id/a'])])]),
      board('b2', 'Two', [column('c2', 'S', [card('k2', 'B', ['story', 'id/b', 'type/ending', 'from/a'])])], { renpyFile: 'Tessmarch_Languages.rpy' }),
    ]);
    const { files } = exportRenpyProject(routed, [{ lang: 'de', doc: routed }]);
    expect(files.map((f) => f.path)).toEqual(['script.rpy', 'Tessmarch_Languages.rpy', 'tl/de/translations.rpy', 'tessmarch_languages_2.rpy']);
  });
});
