import { describe, expect, it } from 'vitest';
import type { DocumentHandle } from '../bridge';
import {
  fileUrlToPath,
  handleDisplayPath,
  handleDocumentKey,
  handleFileName,
  handlePath,
  handleSupportsStoryMap,
  isDocumentHandle,
  sameDocumentHandle,
} from './handles';

const path = (p: string): DocumentHandle => ({ kind: 'path', path: p });
const bookmark = (displayName: string, lastKnownPath: string, bookmarkData = 'tok'): DocumentHandle => ({
  kind: 'bookmark', bookmarkData, displayName, lastKnownPath,
});

describe('isDocumentHandle', () => {
  it.each([
    { name: 'path handle', value: path('/a.md'), expected: true },
    { name: 'extra fields', value: { kind: 'path', path: '/a.md', other: 1 }, expected: true },
    { name: 'blank path', value: path('   '), expected: false },
    { name: 'empty path', value: path(''), expected: false },
    { name: 'path not a string', value: { kind: 'path', path: 3 }, expected: false },
    { name: 'bookmark with empty texts', value: bookmark('', ''), expected: true },
    { name: 'bookmark missing a field', value: { kind: 'bookmark', bookmarkData: 'x', displayName: 'y' }, expected: false },
    { name: 'other kind', value: { kind: 'url', path: '/a' }, expected: false },
    { name: 'null', value: null, expected: false },
    { name: 'a string', value: '/a.md', expected: false },
  ])('$name → $expected', ({ value, expected }) => {
    expect(isDocumentHandle(value)).toBe(expected);
  });
});

describe('handle texts', () => {
  it.each([
    { name: 'unix path', h: path('/Users/me/Story.md'), file: 'Story.md', display: '/Users/me/Story.md', p: '/Users/me/Story.md', key: 'path:/Users/me/Story.md' },
    { name: 'windows path', h: path('C:\\Docs\\Roman.md'), file: 'Roman.md', display: 'C:\\Docs\\Roman.md', p: 'C:\\Docs\\Roman.md', key: 'path:C:\\Docs\\Roman.md' },
    { name: 'bookmark', h: bookmark('Folder/notes.md', '/x/notes.md'), file: 'notes.md', display: 'Folder/notes.md', p: '/x/notes.md', key: 'bookmark:/x/notes.md' },
    { name: 'bookmark without display name', h: bookmark('', '/x/n.md'), file: '', display: '/x/n.md', p: '/x/n.md', key: 'bookmark:/x/n.md' },
    { name: 'bookmark without last path', h: bookmark('notes.md', ''), file: 'notes.md', display: 'notes.md', p: '', key: 'bookmark:notes.md' },
    { name: 'bookmark with nothing', h: bookmark('', ''), file: '', display: '', p: '', key: '' },
    { name: 'no handle', h: null, file: '', display: '', p: '', key: '' },
  ])('$name', ({ h, file, display, p, key }) => {
    expect(handleFileName(h)).toBe(file);
    expect(handleDisplayPath(h)).toBe(display);
    expect(handlePath(h)).toBe(p);
    expect(handleDocumentKey(h)).toBe(key);
  });
});

describe('sameDocumentHandle', () => {
  it.each([
    { name: 'same path', a: path('/a.md'), b: path('/a.md'), expected: true },
    { name: 'other path', a: path('/a.md'), b: path('/A.md'), expected: false },
    { name: 'bookmarks by data', a: bookmark('x', '/1', 'T'), b: bookmark('y', '/2', 'T'), expected: true },
    { name: 'bookmarks with other data', a: bookmark('x', '/1', 'T'), b: bookmark('x', '/1', 'U'), expected: false },
    { name: 'different kinds', a: path('/1'), b: bookmark('x', '/1', '/1'), expected: false },
    { name: 'one missing', a: path('/a.md'), b: undefined, expected: false },
  ])('$name', ({ a, b, expected }) => {
    expect(sameDocumentHandle(a, b)).toBe(expected);
  });
});

describe('fileUrlToPath', () => {
  it.each([
    { name: 'localhost URL decoded', input: 'file://localhost/Users/me/My%20Story.md', expected: '/Users/me/My Story.md' },
    { name: 'triple slash', input: 'file:///Users/me/Caf%C3%A9.md', expected: '/Users/me/Café.md' },
    { name: 'plain path unchanged', input: '/Users/me/x%20y.md', expected: '/Users/me/x%20y.md' },
    { name: 'other case prefix unchanged', input: 'FILE:///x', expected: 'FILE:///x' },
    { name: 'bad escape keeps the rest undecoded', input: 'file:///a/%E0%A4%A.md', expected: '/a/%E0%A4%A.md' },
    { name: 'bad escape after localhost in any case', input: 'file://LOCALHOST/a/%ZZ%E0.md', expected: '/a/%ZZ%E0.md' },
  ])('$name', ({ input, expected }) => {
    expect(fileUrlToPath(input)).toBe(expected);
  });
});

describe('handleSupportsStoryMap', () => {
  it.each([
    { name: 'no handle', h: null, ios: false, expected: false },
    { name: 'desktop path', h: path('/a.md'), ios: false, expected: true },
    { name: 'desktop bookmark', h: bookmark('a', '/a'), ios: false, expected: false },
    { name: 'iOS bookmark', h: bookmark('a', '/a'), ios: true, expected: true },
  ])('$name', ({ h, ios, expected }) => {
    expect(handleSupportsStoryMap(h, { ios })).toBe(expected);
  });
});
