// External includes for play mode and exports: the boards of other documents pulled in by
// `::#include/…` tags, followed depth-first, each document once.
import { resolveReferencePath, type Board } from '../document';

export type IncludeErrorCode = 'include-invalid-path' | 'include-root-unsaved' | 'include-read-failed' | 'include-invalid-document' | 'include-cycle';

export interface IncludeResolutionError {
  code: IncludeErrorCode;
  message: string;
  sourceDocumentPath: string | null;
  targetDocumentPath: string | null;
  chain: string[];
}

export interface IncludeDiagnostic {
  code: 'include-duplicate';
  message: string;
  path: string;
}

export interface IncludedBoard {
  board: Board;
  sourceDocumentPath: string;
}

export type IncludeResult =
  | { ok: true; boards: IncludedBoard[]; documentPaths: string[]; diagnostics: IncludeDiagnostic[] }
  | { ok: false; error: IncludeResolutionError };

/** Reads another document's boards; throws when it cannot be read. */
export type IncludeReader = (path: string) => Promise<readonly Board[]>;

type Directive = { kind: 'valid'; path: string } | { kind: 'invalid'; tag: string };

const QUOTE_PAIRS: Array<[string, string]> = [['"', '"'], ['“', '”'], ['„', '”'], ['«', '»']];

/** A tag read as an include directive; null when the tag is no include at all. */
export function readIncludeDirective(tag: string): Directive | null {
  const bare = (tag.startsWith('::#') ? tag.slice(3) : tag.startsWith('#') ? tag.slice(1) : tag).trim();
  const lower = bare.toLowerCase();
  if (lower !== 'include' && !lower.startsWith('include/')) return null;
  let rest = bare.slice('include/'.length).trim();
  for (const [open, close] of QUOTE_PAIRS) {
    if (rest.length >= 2 && rest.startsWith(open) && rest.endsWith(close)) {
      rest = rest.slice(open.length, rest.length - close.length);
      break;
    }
  }
  const path = rest.replace(/\\/g, '/').trim();
  const valid =
    lower !== 'include' &&
    path !== '' &&
    !path.includes('\0') &&
    !/^[A-Za-z][A-Za-z0-9+.-]*:\/\//.test(path) &&
    !path.startsWith('//') &&
    !path.startsWith('/') &&
    !/^[A-Za-z]:\//.test(path) &&
    /\.md$/i.test(path);
  return valid ? { kind: 'valid', path } : { kind: 'invalid', tag };
}

function directivesOf(boards: readonly Board[]): Directive[] {
  const out: Directive[] = [];
  for (const board of boards)
    for (const column of board.columns)
      for (const card of column.items)
        for (const tag of card.tags) {
          const directive = readIncludeDirective(tag);
          if (directive) out.push(directive);
        }
  return out;
}

const carriesDirective = (card: { tags: readonly string[] }) => card.tags.some((t) => readIncludeDirective(t) !== null);

function withoutDirectiveCards(board: Board): Board {
  return { ...board, columns: board.columns.map((c) => ({ ...c, items: c.items.filter((card) => !carriesDirective(card)) })) };
}

const invalidMessage = (tag: string) => `Invalid include directive "${tag}". Use ::#include/"relative/path.md".`;

function error(code: IncludeErrorCode, message: string, source: string | null, target: string | null, chain: string[]): IncludeResult {
  return { ok: false, error: { code, message, sourceDocumentPath: source, targetDocumentPath: target, chain } };
}

export async function resolveExternalIncludes(root: { documentPath: string | null; boards: readonly Board[] }, read: IncludeReader): Promise<IncludeResult> {
  const rootDirectives = directivesOf(root.boards);
  const invalid = rootDirectives.find((d) => d.kind === 'invalid');
  if (invalid && invalid.kind === 'invalid') return error('include-invalid-path', invalidMessage(invalid.tag), root.documentPath, null, []);
  const combined: IncludedBoard[] = root.boards.map((board) => ({ board: withoutDirectiveCards(board), sourceDocumentPath: root.documentPath ?? '' }));
  if (rootDirectives.length === 0) return { ok: true, boards: combined, documentPaths: root.documentPath ? [root.documentPath] : [], diagnostics: [] };
  if (!root.documentPath) return error('include-root-unsaved', 'Save the root Tessmarch document before using external includes.', null, null, []);
  const documentPaths = [root.documentPath];
  const diagnostics: IncludeDiagnostic[] = [];

  const follow = async (from: string, directives: Directive[], chain: string[]): Promise<IncludeResult | null> => {
    for (const directive of directives) {
      if (directive.kind !== 'valid') continue;
      const target = resolveReferencePath(directive.path, from);
      if (target === from || directive.path.trim() === '')
        return error('include-invalid-path', `Include path "${directive.path}" does not identify another Markdown file.`, from, target, chain);
      if (chain.includes(target)) {
        const cycle = [...chain, target];
        return error('include-cycle', `External include cycle: ${cycle.join(' -> ')}`, from, target, cycle);
      }
      if (documentPaths.includes(target)) {
        diagnostics.push({ code: 'include-duplicate', message: `Skipped duplicate include: ${target}`, path: target });
        continue;
      }
      let boards: readonly Board[];
      try {
        boards = await read(target);
      } catch {
        return error('include-read-failed', `Could not read included Tessmarch file: ${target}`, from, target, [...chain, target]);
      }
      if (boards.length === 0)
        return error('include-invalid-document', `Included Markdown file contains no Tessmarch boards: ${target}`, from, target, [...chain, target]);
      const own = directivesOf(boards);
      const bad = own.find((d) => d.kind === 'invalid');
      if (bad && bad.kind === 'invalid') return error('include-invalid-path', `${invalidMessage(bad.tag)} (${target})`, target, null, [...chain, target]);
      documentPaths.push(target);
      for (const board of boards) {
        // Included boards count as included in play unless they say otherwise.
        const settings = board.settings.playIncluded === undefined ? { ...board.settings, playIncluded: true } : board.settings;
        combined.push({ board: withoutDirectiveCards({ ...board, settings }), sourceDocumentPath: target });
      }
      const nested = await follow(target, own, [...chain, target]);
      if (nested) return nested;
    }
    return null;
  };

  const failed = await follow(root.documentPath, rootDirectives, [root.documentPath]);
  if (failed) return failed;
  if (diagnostics.length > 0) console.info('External include diagnostics', diagnostics);
  return { ok: true, boards: combined, documentPaths, diagnostics };
}
