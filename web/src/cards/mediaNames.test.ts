import { describe, expect, it } from 'vitest';
import displayNameCases from '../card-content/fixtures/displayNames.json';
import { sanitizeDisplayName } from '../card-content/folderNames';
import { boardAssetFileName, fileNameSegments } from './boardAssets';
import { makeImportedFileName, mediaKindOfFile } from './mediaNames';

const when = new Date(2026, 2, 14, 9, 30, 5);
const random = 0x3f2a / 0x10000;

describe('imported media names', () => {
  it.each([
    { name: 'umlautsAndQuestionMark', file: { name: 'Über Café?.PNG', type: 'image/png' }, kind: 'image', expected: 'Uber-Cafe-20260314-093005-3f2a.png' },
    { name: 'nothingUsableIsAsset', file: { name: '???.pdf', type: 'application/pdf' }, kind: 'pdf', expected: 'asset-20260314-093005-3f2a.pdf' },
    { name: 'typeGivesTheExtension', file: { name: 'clip', type: 'audio/x-wav' }, kind: 'audio', expected: 'clip-20260314-093005-3f2a.wav' },
    { name: 'kindWordAsLastResort', file: { name: 'scan.raw', type: 'image/x-raw' }, kind: 'image', expected: 'scan-20260314-093005-3f2a.image' },
    { name: 'pathAndDotsAndBlanks', file: { name: 'C:\\pics\\ my  holiday..photo .jpeg', type: '' }, kind: 'image', expected: 'my-holiday..photo-20260314-093005-3f2a.jpeg' },
    { name: 'leadingDotIsAllStem', file: { name: '.hidden', type: 'image/gif' }, kind: 'image', expected: 'hidden-20260314-093005-3f2a.gif' },
  ] as const)('$name', ({ file, kind, expected }) => {
    expect(makeImportedFileName(file, kind, when, random)).toBe(expected);
  });

  it.each([
    { file: { name: 'a.PDF', type: '' }, kind: 'pdf' },
    { file: { name: 'a.opus', type: '' }, kind: 'audio' },
    { file: { name: 'a', type: 'image/heic' }, kind: 'image' },
    { file: { name: 'notes.txt', type: 'text/plain' }, kind: null },
  ])('takes $file.name as $kind', ({ file, kind }) => {
    expect(mediaKindOfFile(file)).toBe(kind);
  });
});

describe('board asset paths', () => {
  it.each([
    { fileName: 'paste.jpg', expected: 'doc-my-novel/boards/board-act-one/paste.jpg' },
    { fileName: './maps\\\\city.png', expected: 'doc-my-novel/boards/board-act-one/maps/city.png' },
    { fileName: 'a//b.png', expected: 'doc-my-novel/boards/board-act-one/a/b.png' },
  ])('$fileName', ({ fileName, expected }) => {
    expect(boardAssetFileName('/Users/ann/My Novel.md', '  Act One ', fileName)).toBe(expected);
  });

  it('drops only one leading ./', () => {
    expect(fileNameSegments('././x.png')).toEqual(['.', 'x.png']);
  });
});

describe('display names agree with the backend', () => {
  it.each(displayNameCases)('$name', ({ input, fallback, output }) => {
    expect(sanitizeDisplayName(input, fallback)).toBe(output);
  });
});
