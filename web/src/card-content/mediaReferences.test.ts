import { describe, expect, it } from 'vitest';
import { boardFolderName, documentFolderName, sanitizeDisplayName } from './folderNames';
import { isPlayableAudio, mediaKindOf, pathStem, svgEmbedsImages } from './mediaKinds';
import { absoluteAssetPath, assetRelativePath, withRevision } from './mediaPaths';
import {
  collectMediaReferences,
  embedsToOlderForm,
  findMediaReferences,
  rewriteMediaReferences,
  tagMediaFiles,
} from './mediaReferences';

describe('finding references', () => {
  it.each([
    { name: 'plain embed', text: '![[cover.png]]', expected: [['embed', 'cover.png', null, null]] },
    { name: 'width only', text: '![[cover.png|300]]', expected: [['embed', 'cover.png', 300, null]] },
    { name: 'width and height', text: 'x ![[a b/c.jpeg|30x40]] y', expected: [['embed', 'a b/c.jpeg', 30, 40]] },
    { name: 'upper-case extension is not an embed', text: '![[cover.PNG]]', expected: [] },
    { name: 'no media extension', text: '![[notes.txt]]', expected: [] },
    { name: 'path starting with #', text: '![[#a.png]]', expected: [] },
    { name: 'quote inside', text: '![[a"b.png]]', expected: [] },
    { name: 'older form', text: 'see ::./maps/city.png|10x20 here', expected: [['older', './maps/city.png', 10, 20]] },
    { name: 'older form must stand alone', text: 'a::b.png', expected: [] },
    { name: 'older form tag is not media', text: '::#a.png', expected: [] },
    { name: 'audio and pdf', text: '![[s.opus]] ![[d.pdf]]', expected: [['embed', 's.opus', null, null], ['embed', 'd.pdf', null, null]] },
    { name: 'inside a fence', text: '```\n![[a.png]]\n```\n![[b.png]]', expected: [['embed', 'b.png', null, null]] },
    { name: 'unclosed fence hides the rest', text: '~~~\n![[a.png]]', expected: [] },
  ])('$name', ({ text, expected }) => {
    expect(findMediaReferences(text).map((r) => [r.form, r.path, r.width, r.height])).toEqual(expected);
  });
});

describe('file kinds', () => {
  it.each([
    ['a.PNG', 'image', false], ['b.pdf', 'pdf', false], ['c.ogg', 'audio', true],
    ['d.opus', 'audio', false], ['e.txt', null, false], ['noext', null, false],
  ])('%s', (path, kind, playable) => {
    expect(mediaKindOf(path)).toBe(kind);
    expect(isPlayableAudio(path)).toBe(playable);
  });

  it.each([
    ['dir/photo.final.png', 'photo.final'], ['C:\\x\\.png', '.png'], ['plain', 'plain'],
  ])('stem of %s', (path, stem) => expect(pathStem(path)).toBe(stem));

  it.each([
    { text: '<svg><image href="x.png"/></svg>', embeds: true },
    { text: '  <!DOCTYPE svg><svg xlink:href="#a"/>', embeds: true },
    { text: '<svg><rect/></svg>', embeds: false },
    { text: '<image>', embeds: false },
  ])('svg $text', ({ text, embeds }) => expect(svgEmbedsImages(text)).toBe(embeds));
});

describe('folder names', () => {
  it.each([
    ['Act One', 'board-act-one'], ['Ärger & Co.', 'board-aerger-co'], ['  ', 'board-untitled-board'],
    ['Café Straße', 'board-cafe-strasse'], ['--x--y--', 'board-x-y'],
  ])('board %s', (name, folder) => expect(boardFolderName(name)).toBe(folder));

  it.each([
    ['/home/w/My Novel.md', 'doc-my-novel'], ['C:\\w\\Draft.v2.md', 'doc-draft-v2'], ['/w/.md', 'doc-untitled-document'],
  ])('document %s', (path, folder) => expect(documentFolderName(path)).toBe(folder));

  it.each([
    ['  a:b  ', 'a-b'], ['doc-old.  ', 'doc-old'], ['...', 'Untitled Board'], ['x\u0001y|z', 'x-y-z'],
  ])('display name %j', (name, cleaned) => expect(sanitizeDisplayName(name, 'Untitled Board')).toBe(cleaned));
});

describe('paths', () => {
  const doc = '/home/w/My Novel.md';
  it.each([
    { ref: './maps/city.png', rel: 'doc-my-novel/maps/city.png', abs: '/home/w/assets/doc-my-novel/maps/city.png' },
    { ref: 'city.png', rel: 'doc-my-novel/boards/board-act-one/city.png', abs: '/home/w/assets/doc-my-novel/boards/board-act-one/city.png' },
    { ref: 'sub\\\\a.png', rel: 'doc-my-novel/boards/board-act-one/sub/a.png', abs: '/home/w/assets/doc-my-novel/boards/board-act-one/sub/a.png' },
    { ref: '../../secret.png', rel: '', abs: null },
    { ref: './', rel: '', abs: null },
  ])('$ref', ({ ref, rel, abs }) => {
    expect(assetRelativePath(doc, 'Act One', ref)).toBe(rel);
    expect(absoluteAssetPath(doc, 'Act One', ref)).toBe(abs);
  });

  it('uses the separator of the document path, and . without a folder', () => {
    expect(absoluteAssetPath('C:\\w\\n.md', 'B', './a.png')).toBe('C:\\w\\assets\\doc-n\\a.png');
    expect(absoluteAssetPath('n.md', 'B', 'a.png')).toBe('./assets/doc-n/boards/board-b/a.png');
  });

  it('appends the revision as a query parameter', () => {
    expect(withRevision('asset://localhost/x', '12-34')).toBe('asset://localhost/x?v=12-34');
    expect(withRevision('asset://localhost/x?a=1', 'a b')).toBe('asset://localhost/x?a=1&v=a%20b');
    expect(withRevision('asset://localhost/x', undefined)).toBe('asset://localhost/x');
  });
});

describe('rewriting', () => {
  it('keeps forms and size suffixes and reports a change', () => {
    const text = 'a ![[x.png|10x20]] b\n::y.png|5\n```\n![[x.png]]\n```';
    const result = rewriteMediaReferences(text, (p) => `./n/${p}`);
    expect(result).toEqual({ changed: true, text: 'a ![[./n/x.png|10x20]] b\n::./n/y.png|5\n```\n![[x.png]]\n```' });
  });

  it('reports no change when the mapping keeps every path', () => {
    expect(rewriteMediaReferences('![[x.png]]', (p) => p)).toEqual({ text: '![[x.png]]', changed: false });
  });

  it('turns embeds into the older form', () => {
    expect(embedsToOlderForm('![[a.png|3x4]] and ![[./b.mp3]]')).toBe('::a.png|3x4 and ::./b.mp3');
  });
});

describe('tags and collection', () => {
  it.each([
    { tags: ['vn/bg/forest.png'], files: ['forest.png'] },
    { tags: ['vn/bg/"night sky.JPG"'], files: ['night sky.JPG'] },
    { tags: ['vn/bg/„a\\/b.png“'], files: ['a/b.png'] },
    { tags: ['vn/bg/https:x.png'], files: [] },
    { tags: ['plain', 'vn/sprite/'], files: [] },
  ])('$tags', ({ tags, files }) => expect(tagMediaFiles(tags)).toEqual(files));

  it('collects distinct asset paths of all boards, sorted, skipping fenced code', () => {
    const boards = [
      { name: 'B', columns: [{ items: [{ text: '![[z.png]] ![[./a.pdf]]\n```\n![[q.png]]\n```', tags: ['vn/bg/z.png'] }] }] },
      { name: 'A', columns: [{ items: [{ text: '::./a.pdf', tags: [] }] }] },
    ];
    expect(collectMediaReferences(boards, '/w/n.md')).toEqual(['doc-n/a.pdf', 'doc-n/boards/board-b/z.png']);
  });
});
