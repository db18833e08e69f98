// Story translation files beside the document: `<base>_<language>_v<NNN>.json`, one file per
// version, the latest one read, a new version written next to it.
import { saveFileDialog } from '../bridge/dialogs';

export interface TranslationFileName {
  base: string;
  language: string;
  version: number;
}

const NAME = /^(.*)_([A-Za-z]{2,3}(?:-[A-Za-z0-9]+)*)_v(\d{3,})\.json$/;

export function parseTranslationFileName(fileName: string): TranslationFileName | null {
  const m = NAME.exec(fileName);
  if (!m || m[1] === '') return null;
  return { base: m[1]!, language: m[2]!.toLowerCase(), version: Number(m[3]) };
}

export function translationFileName(base: string, language: string, version: number): string {
  return `${base}_${language.toLowerCase()}_v${String(version).padStart(3, '0')}.json`;
}

/** The highest version among the folder's files for this base and language, or 0. */
export function latestTranslationVersion(fileNames: readonly string[], base: string, language: string): { version: number; fileName: string | null } {
  let best = { version: 0, fileName: null as string | null };
  const wanted = language.toLowerCase();
  for (const name of fileNames) {
    const parsed = parseTranslationFileName(name);
    if (parsed && parsed.base === base && parsed.language === wanted && parsed.version > best.version) best = { version: parsed.version, fileName: name };
  }
  return best;
}

export function nextTranslationFileName(fileNames: readonly string[], base: string, language: string): { fileName: string; version: number } {
  const version = latestTranslationVersion(fileNames, base, language).version + 1;
  return { fileName: translationFileName(base, language, version), version };
}

export interface StoryTranslationDoc {
  schemaVersion: number;
  documentTitle: string;
  sourceLanguage: string;
  targetLanguage: string;
  createdAt: string;
  updatedAt: string;
  characters: Record<string, unknown>;
  variables: Record<string, unknown>;
  cards: Record<string, unknown>;
}

const isObject = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);
const EPOCH = new Date(0).toISOString();

export function readTranslationDoc(value: unknown): StoryTranslationDoc | null {
  if (!isObject(value) || typeof value.schemaVersion !== 'number' || typeof value.targetLanguage !== 'string' || !isObject(value.cards) || !isObject(value.characters)) return null;
  return {
    schemaVersion: value.schemaVersion,
    documentTitle: typeof value.documentTitle === 'string' ? value.documentTitle : '',
    sourceLanguage: typeof value.sourceLanguage === 'string' ? value.sourceLanguage : 'en',
    targetLanguage: value.targetLanguage,
    createdAt: typeof value.createdAt === 'string' ? value.createdAt : EPOCH,
    updatedAt: typeof value.updatedAt === 'string' ? value.updatedAt : EPOCH,
    characters: value.characters,
    variables: isObject(value.variables) ? value.variables : {},
    cards: value.cards,
  };
}

export function translationFileText(doc: StoryTranslationDoc): string {
  return `${JSON.stringify(doc, null, 2)}\n`;
}

const join = (folder: string, name: string) => `${folder.replace(/[\\/]+$/, '')}/${name}`;

export interface FolderAccess {
  list(folder: string): Promise<string[]>;
  read(path: string): Promise<{ content: string; revision?: unknown }>;
  write(path: string, content: string): Promise<void>;
}

export async function readLatestStoryTranslation(access: FolderAccess, folder: string, base: string, language: string) {
  let fileName: string | null = null;
  try {
    const latest = latestTranslationVersion(await access.list(folder), base, language);
    fileName = latest.fileName;
    if (!fileName) return null;
    const read = await access.read(join(folder, fileName));
    const doc = readTranslationDoc(JSON.parse(read.content));
    if (!doc) throw new Error('not a story translation');
    return { doc, version: latest.version, fileName, revision: read.revision };
  } catch (error) {
    console.warn('Failed to read translation sidecar', fileName ?? '', error);
    return null;
  }
}

export async function writeStoryTranslationVersion(access: FolderAccess, folder: string, base: string, language: string, doc: StoryTranslationDoc) {
  const { fileName, version } = nextTranslationFileName(await access.list(folder), base, language);
  const path = join(folder, fileName);
  await access.write(path, translationFileText(doc));
  return { path, fileName, version };
}

export async function exportStoryTranslation(access: Pick<FolderAccess, 'write'>, base: string, language: string, doc: StoryTranslationDoc) {
  const fileName = translationFileName(base, language, 1);
  const path = await saveFileDialog({ defaultPath: fileName, filters: [{ name: 'JSON', extensions: ['json'] }] });
  if (!path) return null;
  await access.write(path, translationFileText(doc));
  const chosen = path.split(/[\\/]/).pop() ?? fileName;
  return { path, fileName: chosen, version: parseTranslationFileName(chosen)?.version ?? 1 };
}
