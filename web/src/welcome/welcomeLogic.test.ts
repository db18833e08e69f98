import { describe, expect, it } from 'vitest';
import type { DocumentHandle } from '../bridge';
import { DEFAULT_WELCOME_SCREEN } from '../document';
import { pathHandle } from '../document-handle';
import { recentMenuKey, type RecentMenuState } from './recentMenuKeys';
import { mostRecentFile, shownRecentList, sortRecentList } from './recentList';
import { DARK_TEXT, LIGHT_TEXT, READ_ONLY_BACKGROUND, textColourOn, welcomePalette } from './welcomeColours';
import { welcomeControlForKey } from './welcomeKeys';

const bookmark = (displayName: string, lastKnownPath = ''): DocumentHandle => ({
  kind: 'bookmark',
  bookmarkData: 'b',
  displayName,
  lastKnownPath,
});
const paths = (list: DocumentHandle[]) => list.map((h) => (h.kind === 'path' ? h.path : `bookmark:${h.displayName}`));

describe('the shown recent list', () => {
  it.each([
    { name: 'paths differing only in case', list: [pathHandle('/D/Novel.md'), pathHandle('/d/novel.md')], shown: ['/D/Novel.md'] },
    { name: 'blanks around a path', list: [pathHandle('/d/a.md'), pathHandle(' /d/a.md ')], shown: ['/d/a.md'] },
    { name: 'a bookmark and the path it last had', list: [bookmark('a.md', '/d/a.md'), pathHandle('/d/A.md')], shown: ['bookmark:a.md'] },
    { name: 'a bookmark known by its name only', list: [bookmark('Novel'), bookmark('novel')], shown: ['bookmark:Novel'] },
    { name: 'an entry without any name', list: [bookmark(''), pathHandle('/d/b.md')], shown: ['/d/b.md'] },
    { name: 'session files among documents', list: [pathHandle('/d/work.session.json'), pathHandle('/d/b.md'), pathHandle('/d/Work.session.json')], shown: ['/d/work.session.json', '/d/b.md'] },
  ])('lists $name once', ({ list, shown }) => {
    expect(paths(shownRecentList(list))).toEqual(shown);
  });

  it('sorts by name ignoring case and accents, then by folder, and keeps the most recent first of all', () => {
    const shown = shownRecentList(
      ['/x/zeta.md', '/b/Äpfel.md', '/a/apfel.md', '/y/Banana.md', '/c/alpha.md'].map(pathHandle),
    );
    expect(paths(sortRecentList(shown, 'name', 'de'))).toEqual([
      '/c/alpha.md',
      '/a/apfel.md',
      '/b/Äpfel.md',
      '/y/Banana.md',
      '/x/zeta.md',
    ]);
    expect(paths(sortRecentList(shown, 'lastOpened'))).toEqual(paths(shown));
    expect(mostRecentFile(shown)).toEqual(pathHandle('/x/zeta.md'));
    expect(mostRecentFile([])).toBeNull();
  });
});

describe('welcome colours', () => {
  it.each([
    { colour: '#ffffff', text: DARK_TEXT },
    { colour: '#000000', text: LIGHT_TEXT },
    { colour: '#09110d', text: LIGHT_TEXT },
    { colour: '#edf8ef', text: DARK_TEXT },
    { colour: '#239a2b', text: LIGHT_TEXT },
    { colour: '#63d08c', text: DARK_TEXT },
    // Greys on either side of lightness 0.62.
    { colour: '#858585', text: LIGHT_TEXT },
    { colour: '#868686', text: DARK_TEXT },
    { colour: 'not a colour', text: DARK_TEXT },
  ])('$colour carries $text', ({ colour, text }) => {
    expect(textColourOn(colour)).toBe(text);
  });

  it('takes the dark tone it is given and turns amber while read-only', () => {
    expect(textColourOn('#ffffff', '#1e293b')).toBe('#1e293b');
    const light = welcomePalette(DEFAULT_WELCOME_SCREEN.light, false);
    expect(light['--welcome-background']).toBe('#edf8ef');
    expect(light['--welcome-primary-text']).toBe(LIGHT_TEXT);
    expect(light['--welcome-panel-muted']).toBe(`color-mix(in srgb, ${DARK_TEXT} 46%, #ffffff)`);
    expect(light['--welcome-secondary']).toBe('color-mix(in srgb, #f3fbf4 76%, #ffffff)');
    const readOnly = welcomePalette(DEFAULT_WELCOME_SCREEN.dark, true);
    expect(readOnly['--welcome-background']).toBe(READ_ONLY_BACKGROUND);
    expect(readOnly['--welcome-panel']).toContain('#f59e0b');
  });
});

describe('the recent list’s keys', () => {
  const start: RecentMenuState = { highlighted: 0, focusedOption: 'lastOpened', sortOrder: 'lastOpened', openInNewWindow: false };
  const run = (keys: Array<string | [string, boolean]>, offersNewWindow = true, rows = 3) => {
    let state = start;
    let effect = null as unknown;
    for (const k of keys) {
      const [key, shiftKey] = Array.isArray(k) ? k : [k, false];
      const result = recentMenuKey(state, { key, shiftKey }, { rows, offersNewWindow });
      if (result) ({ state, effect } = result);
      else effect = null;
    }
    return { state, effect };
  };

  it.each([
    { name: 'down wraps past the last row', keys: ['ArrowDown', 'ArrowDown', 'ArrowDown'], highlighted: 0 },
    { name: 'up wraps to the last row', keys: ['ArrowUp'], highlighted: 2 },
    { name: 'End and Home', keys: ['End'], highlighted: 2 },
  ])('$name', ({ keys, highlighted }) => {
    expect(run(keys).state.highlighted).toBe(highlighted);
  });

  it('cycles the options, a sort option also sorting and going back to the first row', () => {
    const right = run(['ArrowDown', 'ArrowRight']);
    expect(right.state).toMatchObject({ focusedOption: 'name', sortOrder: 'name', highlighted: 0 });
    expect(run(['ArrowRight', 'ArrowRight']).state).toMatchObject({ focusedOption: 'newWindow', sortOrder: 'name' });
    expect(run(['ArrowRight', 'ArrowRight', 'Tab']).state.focusedOption).toBe('lastOpened');
    expect(run([['Tab', true]]).state.focusedOption).toBe('newWindow');
    expect(run(['ArrowLeft'], false).state.focusedOption).toBe('name');
  });

  it('leaves the new-window option out where it is not offered', () => {
    expect(run(['ArrowRight', 'ArrowRight'], false).state.focusedOption).toBe('lastOpened');
    expect(run(['ArrowRight', 'ArrowRight', ' '], false)).toMatchObject({ effect: null, state: { openInNewWindow: false } });
  });

  it('toggles the new window with Space and opens the highlighted row with Enter', () => {
    const here = run(['ArrowDown', 'Enter']);
    expect(here.effect).toEqual({ kind: 'open', index: 1, newWindow: false });
    const there = run(['ArrowRight', 'ArrowRight', ' ', 'ArrowDown', 'Enter']);
    expect(there.state.openInNewWindow).toBe(true);
    expect(there.effect).toEqual({ kind: 'open', index: 1, newWindow: true });
    expect(run(['Escape']).effect).toEqual({ kind: 'close' });
    expect(run([['F10', true]]).effect).toEqual({ kind: 'actions', index: 0 });
  });
});

describe('moving between the welcome buttons', () => {
  it.each([
    { key: 'ArrowRight', current: -1, next: 0 },
    { key: 'Home', current: -1, next: 0 },
    { key: 'ArrowUp', current: -1, next: 4 },
    { key: 'End', current: -1, next: 4 },
    { key: 'ArrowDown', current: 4, next: 0 },
    { key: 'ArrowLeft', current: 0, next: 4 },
    { key: 'ArrowRight', current: 1, next: 2 },
    { key: 'End', current: 1, next: 4 },
    { key: 'Enter', current: 1, next: null },
  ])('$key from $current goes to $next', ({ key, current, next }) => {
    expect(welcomeControlForKey(key, current, 5)).toBe(next);
  });
});
