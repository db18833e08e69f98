import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  defaultStoryExportPreferences,
  readStoryExportPreferences,
  STORY_EXPORT_PREFERENCES_EVENT,
  storyExportPreferencesKey,
  subscribeStoryExportPreferences,
  withStoryExportDestination,
  writeStoryExportPreferences,
} from './storyExportPreferences';

const PATH = '/stories/tale.md';

afterEach(() => localStorage.clear());

describe('story export preferences', () => {
  it.each([
    ['not JSON', '{oops'],
    ['an array', '[1,2]'],
    ['a number', '7'],
    ['null', 'null'],
  ])('read stored %s as the defaults', (_label, raw) => {
    localStorage.setItem(storyExportPreferencesKey(PATH), raw);
    expect(readStoryExportPreferences(PATH)).toEqual(defaultStoryExportPreferences());
  });

  it('falls back field by field', () => {
    localStorage.setItem(
      storyExportPreferencesKey(PATH),
      JSON.stringify({
        renpy: { directory: '   ', includeMedia: 'yes', mediaOverwrite: 'keep' },
        ink: { directory: '/out/ink', includeMedia: false, mediaOverwrite: 'sometimes' },
        json: 'broken',
      }),
    );
    expect(readStoryExportPreferences(PATH)).toEqual({
      renpy: { directory: null, includeMedia: true, mediaOverwrite: 'keep' },
      ink: { directory: '/out/ink', includeMedia: false, mediaOverwrite: 'ask' },
      json: { directory: null, includeMedia: true, mediaOverwrite: 'ask' },
    });
  });

  it('writes normalised values under the document path and tells listeners', () => {
    const heard = vi.fn();
    const stop = subscribeStoryExportPreferences(heard);
    const prefs = withStoryExportDestination(defaultStoryExportPreferences(), 'ink', { directory: '/out', mediaOverwrite: 'replace' });
    expect(writeStoryExportPreferences(PATH, { ...prefs, json: { directory: '', includeMedia: false, mediaOverwrite: 'keep' } })).toBe(true);
    expect(heard).toHaveBeenCalledTimes(1);
    expect(readStoryExportPreferences(PATH).ink).toEqual({ directory: '/out', includeMedia: true, mediaOverwrite: 'replace' });
    expect(readStoryExportPreferences(PATH).json.directory).toBeNull();
    expect(readStoryExportPreferences('/stories/other.md')).toEqual(defaultStoryExportPreferences());
    window.dispatchEvent(new StorageEvent('storage', { key: storyExportPreferencesKey(PATH) }));
    window.dispatchEvent(new StorageEvent('storage', { key: 'unrelated' }));
    expect(heard).toHaveBeenCalledTimes(2);
    stop();
    window.dispatchEvent(new CustomEvent(STORY_EXPORT_PREFERENCES_EVENT));
    expect(heard).toHaveBeenCalledTimes(2);
  });

  it('keeps nothing for a never-saved document and reports a failing store', () => {
    expect(writeStoryExportPreferences(null, defaultStoryExportPreferences())).toBe(true);
    expect(readStoryExportPreferences(null)).toEqual(defaultStoryExportPreferences());
    const full = { setItem: () => { throw new Error('quota'); }, getItem: () => null } as unknown as Storage;
    expect(writeStoryExportPreferences(PATH, defaultStoryExportPreferences(), full)).toBe(false);
  });
});
