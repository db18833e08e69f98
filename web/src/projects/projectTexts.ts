// The texts a duplicate or rename writes: the copied document without its "open" mark, session
// files pointing at the new paths, and the renamed document's references to itself.
import { isAlias, isMap, isScalar, parseDocument, type Node as YamlNode } from 'yaml';
import type { DuplicatePlan, RenamePlan } from '../bridge/projectTypes';
import { assetUrlOfPath } from '../asset-access/assetUrl';
import { documentFolderName } from '../card-content/folderNames';
import { rewriteMarkdownReferences } from './markdownReferences';
import { resolveReference, rewriteReference, type PathMap } from './paths';

const FRONT_MATTER = /^(\uFEFF?---\r?\n)((?:[^]*?\r?\n)??)---(?:\r?\n|$)/;

/** `file_open: true` in the front matter made `file_open: false`; nothing else changes. */
export function clearFileOpenFlag(text: string): string {
  const match = FRONT_MATTER.exec(text);
  if (!match) return text;
  const offset = match[1]!.length;
  const inner = match[2]!;
  let doc;
  try {
    doc = parseDocument(inner);
  } catch {
    return text;
  }
  if (doc.errors.length > 0 || !isMap(doc.contents)) return text;
  const pair = doc.contents.items.find((p) => isScalar(p.key) && p.key.value === 'file_open');
  const value = pair?.value as YamlNode | null | undefined;
  if (!value || !value.range) return text;
  let resolved: unknown = value;
  if (isAlias(value)) {
    try {
      resolved = value.resolve(doc);
    } catch {
      return text;
    }
  }
  if (!isScalar(resolved) || resolved.value !== true) return text;
  const [start, valueEnd] = value.range;
  return text.slice(0, offset + start) + 'false' + text.slice(offset + valueEnd);
}

const SESSION_TYPE = 'markdown-kanban-session';
const PATH_FIELDS = new Set(['documentPath', 'sourceDocumentPath', 'filePath']);

/**
 * A session file's paths rewritten for its new place and the documents and folders that moved.
 * The text comes back byte for byte when nothing changed.
 */
export function rewriteSessionPaths(text: string, oldSession: string, newSession: string, documents: PathMap, folders: PathMap = {}): string {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return text;
  }
  if (!parsed || typeof parsed !== 'object' || Array.isArray(parsed) || (parsed as { type?: unknown }).type !== SESSION_TYPE) return text;
  let changed = false;
  const rewrite = (reference: string) => {
    const next = rewriteReference(reference, oldSession, newSession, documents, folders);
    if (next !== reference) changed = true;
    return next;
  };
  // `field` is the name of the field that holds the value; `holder` that of the object around it.
  const rebuild = (value: unknown, field: string, holder: string): unknown => {
    if (typeof value === 'string') {
      if (PATH_FIELDS.has(field) || (field === 'path' && holder === 'files')) return rewrite(value);
      if (field === 'documentKey' && value.startsWith('path:')) return `path:${rewrite(value.slice(5))}`;
      return value;
    }
    if (Array.isArray(value)) return value.map((element) => rebuild(element, field, holder));
    if (value && typeof value === 'object') {
      const source = value as Record<string, unknown>;
      const out: Record<string, unknown> = {};
      for (const [key, inner] of Object.entries(source)) out[key] = rebuild(inner, key, field);
      if ('src' in out && typeof out.filePath === 'string' && out.filePath !== source.filePath)
        out.src = assetUrlOfPath(resolveReference(newSession, out.filePath));
      return out;
    }
    return value;
  };
  const rebuilt = rebuild(parsed, '', '');
  return changed ? `${JSON.stringify(rebuilt, null, 2)}\n` : text;
}

/** The document's asset folder: its folder, "assets" and "doc-" with the slug of its name. */
export function documentAssetFolderPath(documentPath: string): string {
  const separator = documentPath.includes('\\') ? '\\' : '/';
  const cut = Math.max(documentPath.lastIndexOf('/'), documentPath.lastIndexOf('\\'));
  const folder = cut === -1 ? '.' : documentPath.slice(0, cut);
  return `${folder}${separator}assets${separator}${documentFolderName(documentPath)}`;
}

/** The plan's texts rewritten for the copies: references, the open mark and session paths. */
export function prepareDuplicatePlan(plan: DuplicatePlan): DuplicatePlan {
  const folders: Record<string, string> = {};
  for (const [source, target] of Object.entries(plan.documents)) folders[documentAssetFolderPath(source)] = documentAssetFolderPath(target);
  for (const entry of plan.entries) if (entry.directory) folders[entry.source] = entry.target;
  const entries = plan.entries.map((entry) => {
    if (entry.content === null) return entry;
    if (/\.md$/i.test(entry.source))
      return { ...entry, content: clearFileOpenFlag(rewriteMarkdownReferences(entry.content, entry.source, entry.target, plan.documents)) };
    if (/\.session\.json$/i.test(entry.source))
      return { ...entry, content: rewriteSessionPaths(entry.content, entry.source, entry.target, plan.documents, folders) };
    return entry;
  });
  return { ...plan, entries };
}

const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** The renamed document's references to itself and to its asset folder, pointed at the new name. */
export function rewriteRenamedDocument(text: string, oldPath: string, newPath: string): string {
  const selfLinks = rewriteMarkdownReferences(text, oldPath, newPath, { [oldPath]: newPath });
  const oldFolder = documentFolderName(oldPath);
  const newFolder = documentFolderName(newPath);
  if (oldFolder === newFolder) return selfLinks;
  const pattern = new RegExp(`(?<![A-Za-z0-9_.\\-])(assets[\\\\/])${escapeRegExp(oldFolder)}(?=[\\\\/])`, 'gi');
  return selfLinks.replace(pattern, (_whole, prefix: string) => prefix + newFolder);
}

export interface RenameContents {
  document: string | null;
  session: string | null;
}

/** The document and session texts sent with a rename; null where nothing changes. */
export function renameContents(plan: RenamePlan, updatePaths: boolean): RenameContents {
  let document: string | null = null;
  if (updatePaths && plan.documentContent !== null) {
    const next = rewriteRenamedDocument(plan.documentContent, plan.sourcePath, plan.targetPath);
    document = next === plan.documentContent ? null : next;
  }
  let session: string | null = null;
  const sessionMove = plan.moves.find((m) => m.kind === 'session' && m.source !== plan.sourcePath);
  if (sessionMove && plan.sessionContent !== null) {
    const assets = plan.moves.find((m) => m.kind === 'assets');
    const next = rewriteSessionPaths(
      plan.sessionContent,
      sessionMove.source,
      sessionMove.target,
      { [plan.sourcePath]: plan.targetPath },
      assets ? { [assets.source]: assets.target } : {},
    );
    session = next === plan.sessionContent ? null : next;
  }
  return { document, session };
}
