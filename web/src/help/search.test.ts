import { afterEach, describe, expect, it } from 'vitest';
import { i18n, initTranslations, switchLanguage, translate } from '../i18n';
import { SHORTCUT_CATALOGUE } from '../shortcuts';
import { searchHelp } from './search';
import { buildHelpTopics, type HelpEntry, type HelpTopic } from './topics';

initTranslations('en');
afterEach(() => switchLanguage('en'));

const entry = (id: string, title: string, description = '', keys: string[] = []): HelpEntry => ({
  id,
  kind: keys.length > 0 ? 'shortcut' : 'note',
  title,
  description,
  keys,
});

// Two topics whose entries hold "column" in different places.
const TOPICS: HelpTopic[] = [
  {
    id: 'first',
    label: 'Basics',
    summary: 'Everyday moves',
    sections: [
      {
        id: 'plain',
        title: 'Plain',
        entries: [
          entry('inDescription', 'Rename', 'Renames the column'),
          entry('noMatch', 'Save', 'Writes the file'),
          entry('inTitle', 'Column width'),
        ],
      },
    ],
  },
  {
    id: 'second',
    label: 'Keys',
    summary: 'Keyboard column tricks',
    sections: [
      { id: 'quiet', title: 'Quiet', entries: [entry('onlyContext', 'Zoom', 'Makes text larger')] },
      { id: 'loud', title: 'Column keys', entries: [entry('inKeys', 'Jump', 'Moves focus', ['Column+1'])] },
    ],
  },
];

const ids = (query: string) =>
  searchHelp(TOPICS, query)?.sections.map((s) => [s.topic.id, s.section.id, s.section.entries.map((e) => e.id)]);

describe('help search', () => {
  it('ranks entries, sections and topics by their best score, highest first', () => {
    // The key entry scores 110+20 for its keys and 32+5+18+2 for its section and topic (187), more
    // than the title entry's 120+24, so its topic comes first.
    expect(ids('column')).toEqual([
      ['second', 'loud', ['inKeys']],
      ['second', 'quiet', ['onlyContext']],
      ['first', 'plain', ['inTitle', 'inDescription']],
    ]);
    const result = searchHelp(TOPICS, 'column')!;
    expect(result.count).toBe(4);
    expect(result.topicsCount).toBe(2);
  });

  it('needs every word of a longer query in the entry itself', () => {
    expect(ids('renames column')).toEqual([['first', 'plain', ['inDescription']]]);
    expect(ids('keyboard zoom')).toEqual([]);
    expect(searchHelp(TOPICS, 'keyboard zoom')).toEqual({ sections: [], count: 0, topicsCount: 0 });
  });

  it('treats case and surrounding blanks alike and a blank query as no search', () => {
    expect(ids('  COLUMN ')).toEqual(ids('column'));
    expect(searchHelp(TOPICS, '   ')).toBeNull();
  });

  it('keeps catalogue order for equal scores', () => {
    expect(ids('zoom')).toEqual([['second', 'quiet', ['onlyContext']]]);
    const sameScore = searchHelp(TOPICS, 'e')!.sections[0]!.section.entries.map((e) => e.id);
    expect(sameScore).toEqual(['inDescription', 'noMatch', 'inTitle']);
  });
});

describe('help search over the catalogue', () => {
  const topics = () => buildHelpTopics(translate, false);

  it('lists every entry of a topic whose summary alone holds a one-word query', () => {
    const navigation = topics().find((t) => t.id === 'navigation')!;
    const listed = searchHelp(topics(), 'archive')!
      .sections.filter((s) => s.topic.id === 'navigation')
      .flatMap((s) => s.section.entries.map((e) => e.id))
      .sort();
    expect(listed).toEqual(navigation.sections.flatMap((s) => s.entries.map((e) => e.id)).sort());
  });

  it('finds a shortcut by its name and by its key label', () => {
    const byName = searchHelp(topics(), 'command palette')!;
    expect(byName.sections[0]!.section.entries[0]!.id).toBe('openCommandPalette');
    const byKey = searchHelp(topics(), 'ctrl+shift+p')!;
    expect(byKey.sections[0]!.section.entries[0]!.keys).toEqual(['Ctrl+Shift+P']);
  });

  it.each(['en', 'de'] as const)('has every catalogue text in %s', async (language) => {
    await switchLanguage(language);
    const missing: string[] = [];
    const check = (key: string) => {
      if (!i18n.exists(key, { lng: language, fallbackLng: [] })) missing.push(key);
    };
    for (const topic of SHORTCUT_CATALOGUE) {
      check(topic.labelKey);
      check(topic.summaryKey);
      for (const section of topic.sections) {
        check(section.titleKey);
        if (section.descriptionKey) check(section.descriptionKey);
        for (const e of section.entries) {
          check(e.titleKey);
          check(e.descriptionKey);
        }
      }
    }
    expect(missing).toEqual([]);
  });

  it('fills the peek modifier into descriptions', () => {
    const note = topics()
      .flatMap((t) => t.sections.flatMap((s) => s.entries))
      .find((e) => e.id === 'collapsePreview')!;
    expect(note.description).toBe('Hold Ctrl while a card is collapsed to preview its content.');
    const apple = buildHelpTopics(translate, true)
      .flatMap((t) => t.sections.flatMap((s) => s.entries))
      .find((e) => e.id === 'collapsePreview')!;
    expect(apple.description).toContain('Hold Cmd');
  });
});
