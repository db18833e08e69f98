import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { isAbsoluteProjectPath, normalizeProjectPath, relativeReference, resolveReference, rewriteReference, toForwardSlashes } from './paths';

describe('path forms', () => {
  it.each([
    ['C:\\Books\\Novel.md', 'C:/Books/Novel.md'],
    ['\\\\?\\UNC\\server\\share\\a.md', '//server/share/a.md'],
    ['\\\\?\\D:\\x.md', 'D:/x.md'],
    ['/home/a/b.md', '/home/a/b.md'],
  ])('toForwardSlashes(%s)', (input, output) => expect(toForwardSlashes(input)).toBe(output));

  it.each([
    ['/Books/./Saga//Novel.md', '/Books/Saga/Novel.md'],
    ['/Books/Saga/../Novel.md', '/Books/Novel.md'],
    ['../../a.md', '../../a.md'],
    ['a/../../b.md', '../b.md'],
    ['C:\\Books\\Novel.MD', 'c:/books/novel.md'],
    ['//Server/Share/X.md', '//server/share/x.md'],
    ['/Users/Ann/Novel.md', '/Users/Ann/Novel.md'],
  ])('normalizeProjectPath(%s)', (input, output) => expect(normalizeProjectPath(input)).toBe(output));

  it('normalising twice gives the same form', () => {
    const segment = fc.constantFrom('a', 'B', '.', '..', '', 'c d', 'É');
    const path = fc.tuple(fc.constantFrom('', '/', '//', 'C:/', '\\\\?\\'), fc.array(segment, { maxLength: 8 }), fc.constantFrom('/', '\\'));
    fc.assert(
      fc.property(path, ([root, segments, sep]) => {
        const once = normalizeProjectPath(root + segments.join(sep));
        expect(normalizeProjectPath(once)).toBe(once);
      }),
    );
  });

  it.each([
    ['/a', true],
    ['\\a', true],
    ['C:\\a', true],
    ['c:/a', true],
    ['C:a', false],
    ['a/b', false],
  ])('isAbsoluteProjectPath(%s) is %s', (input, output) => expect(isAbsoluteProjectPath(input)).toBe(output));

  it('resolves against the folder of the holding file', () => {
    expect(resolveReference('/books/saga/Novel.md', './boards/../chapter.md')).toBe('/books/saga/chapter.md');
    expect(resolveReference('/books/saga/Novel.md', '/other/x.md')).toBe('/other/x.md');
    expect(resolveReference('C:\\Books\\Novel.md', 'Chapter.md')).toBe('c:/books/chapter.md');
  });

  it.each([
    ['/books/saga/Novel.md', '/books/saga/Chapter.md', 'Chapter.md'],
    ['/books/saga/Novel.md', '/books/other/Chapter.md', '../other/Chapter.md'],
    ['/books/Novel.md', '/books/saga/deep/Chapter.md', 'saga/deep/Chapter.md'],
    ['C:/Books/Novel.md', 'C:/Books/Sub/Chapter.md', 'Sub/Chapter.md'],
    ['C:/Books/Novel.md', 'D:/Books/Chapter.md', 'D:/Books/Chapter.md'],
  ])('relativeReference(%s, %s)', (file, target, output) => expect(relativeReference(file, target)).toBe(output));
});

describe('rewriteReference', () => {
  const documents = { '/books/saga/Novel.md': '/books/saga/Novel copy.md', '/books/saga/Chapter.md': '/books/saga/Chapter copy.md' };
  const folders = { '/books/saga/assets/doc-novel': '/books/saga/assets/doc-novel-copy' };

  it.each([
    ['a document that moved, relative', 'Chapter.md', '/books/saga/Novel.md', '/books/saga/Novel copy.md', 'Chapter copy.md'],
    ['an absolute reference stays absolute', '/books/saga/Chapter.md', '/books/saga/Novel.md', '/books/x/Novel.md', '/books/saga/Chapter copy.md'],
    ['relative to the new file', 'Chapter.md', '/books/saga/s.session.json', '/books/other/s.session.json', '../saga/Chapter copy.md'],
    ['backslashes are kept', 'sub\\..\\Chapter.md', '/books/saga/Novel.md', '/books/saga/Novel.md', 'Chapter copy.md'],
    ['below a moved folder the tail is kept', 'assets/doc-novel/board-a/Img One.PNG', '/books/saga/Novel.md', '/books/saga/Novel copy.md', 'assets/doc-novel-copy/board-a/Img One.PNG'],
    ['backslashed below a folder', 'assets\\doc-novel\\x.png', '/books/saga/s.session.json', '/books/saga/s copy.session.json', 'assets\\doc-novel-copy\\x.png'],
    ['nothing moved', 'Other.md', '/books/saga/Novel.md', '/books/saga/Novel copy.md', 'Other.md'],
    ['a folder name that only begins the same', 'assets/doc-novelette/x.png', '/books/saga/Novel.md', '/books/saga/Novel copy.md', 'assets/doc-novelette/x.png'],
  ])('%s', (_name, reference, oldFile, newFile, output) => expect(rewriteReference(reference, oldFile, newFile, documents, folders)).toBe(output));
});
