import { describe, expect, it } from 'vitest';
import { MemoryStorage } from '../../test/memoryStorage';
import { createRecentStore, RECENT_KEY } from './recentStore';

function setUp(initial?: string) {
  const storage = new MemoryStorage();
  if (initial !== undefined) storage.setItem(RECENT_KEY, initial);
  let clock = 1000;
  let n = 0;
  const events = new EventTarget();
  const store = createRecentStore({ storage: () => storage, now: () => clock++, newId: () => `id-${++n}`, events: events as unknown as Window });
  return { storage, store, events };
}

describe('recent instructions', () => {
  it.each([
    ['not JSON', '{oops'],
    ['another version', JSON.stringify({ version: 2, entries: [] })],
    ['entries not a list', JSON.stringify({ version: 1, entries: {} })],
  ])('reads %s as an empty list and keeps new entries', (_name, text) => {
    const { store } = setUp(text);
    expect(store.loadRecent()).toEqual([]);
    expect(store.rememberRecent({ text: 'Make it darker', family: 'rewrite', documentPath: null })).toBe(true);
    expect(store.loadRecent().map((e) => e.text)).toEqual(['Make it darker']);
  });

  it('keeps the valid entries of a partly broken list', () => {
    const good = { id: 'a', text: 'Tighten it', family: 'story.bridge', usedAt: 5, documentPath: '/s.md', operationId: 'tighten' };
    const broken = [
      { ...good, id: 1 },
      { ...good, text: ' ok ' },
      { ...good, family: 'story.dance' },
      { ...good, usedAt: '5' },
      { ...good, documentPath: 3 },
      { ...good, operationLabel: 7 },
    ];
    const { store } = setUp(JSON.stringify({ version: 1, entries: [...broken, good] }));
    expect(store.loadRecent()).toEqual([good]);
  });

  it('remembers only what is worth keeping, once per family, prompt and text, newest first', () => {
    const { store } = setUp();
    expect(store.rememberRecent({ text: ' ok ', family: 'answer' })).toBe(false);
    expect(store.rememberRecent({ text: 'Tighten this.', family: 'rewrite', prefilled: ' Tighten this. ' })).toBe(false);
    store.rememberRecent({ text: 'Who knew?', family: 'answer', documentPath: '/a.md' });
    store.rememberRecent({ text: 'Darker', family: 'rewrite', operationId: 'tighten', operationLabel: 'Tighten' });
    store.rememberRecent({ text: ' Who knew? ', family: 'answer', documentPath: '/b.md' });
    store.rememberRecent({ text: 'Darker', family: 'rewrite' });
    expect(store.loadRecent().map((e) => [e.id, e.text, e.operationId ?? null, e.documentPath])).toEqual([
      ['id-3', 'Darker', null, null],
      ['id-1', 'Who knew?', null, '/b.md'],
      ['id-2', 'Darker', 'tighten', null],
    ]);
  });

  it('drops the oldest at the 21st', () => {
    const { store } = setUp();
    for (let i = 1; i <= 21; i++) store.rememberRecent({ text: `Instruction ${i}`, family: 'cards' });
    const list = store.loadRecent();
    expect(list).toHaveLength(20);
    expect(list[0]!.text).toBe('Instruction 21');
    expect(list.at(-1)!.text).toBe('Instruction 2');
  });

  it('answers false on a failed write and keeps what was stored; clearing removes the key', () => {
    const { store, storage } = setUp();
    store.rememberRecent({ text: 'Keep me', family: 'edit' });
    storage.full = true;
    expect(store.rememberRecent({ text: 'Lost?', family: 'edit' })).toBe(false);
    expect(store.loadRecent().map((e) => e.text)).toEqual(['Keep me']);
    storage.full = false;
    expect(store.clearRecent()).toBe(true);
    expect(storage.getItem(RECENT_KEY)).toBeNull();
  });

  it('tells listeners of its own writes and of other windows’ writes', () => {
    const { store, events, storage } = setUp();
    const heard: number[] = [];
    const stop = store.subscribeRecent(() => heard.push(store.loadRecent().length));
    store.rememberRecent({ text: 'First one', family: 'answer' });
    storage.setItem(RECENT_KEY, JSON.stringify({ version: 1, entries: [] }));
    events.dispatchEvent(Object.assign(new Event('storage'), { key: RECENT_KEY }));
    stop();
    store.rememberRecent({ text: 'Unheard', family: 'answer' });
    expect(heard).toEqual([1, 0]);
  });
});
