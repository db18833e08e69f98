// The document's translation record (`document_translation`).
import { cleanBool, pick, type RawRecord } from './values';

export interface DocumentTranslation {
  sourceLanguage: string;
  targetLanguages: string[];
  autoAssignLinkIds: boolean;
}

export const DEFAULT_DOCUMENT_TRANSLATION: Readonly<DocumentTranslation> = Object.freeze({
  sourceLanguage: 'en',
  targetLanguages: [],
  autoAssignLinkIds: false,
}) as DocumentTranslation;

const languageCode = /^[a-z]{2,3}(?:-[a-z0-9]{2,8})*$/;

/** A language code trimmed and lower-cased, or null when it is not one. */
export function cleanLanguageCode(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const code = value.trim().toLowerCase();
  return languageCode.test(code) ? code : null;
}

export function normalizeDocumentTranslation(
  raw: unknown,
  fallback: DocumentTranslation = DEFAULT_DOCUMENT_TRANSLATION,
): DocumentTranslation {
  const source = cleanLanguageCode(pick(raw, 'source_language', 'sourceLanguage')) ?? fallback.sourceLanguage;
  const rawTargets = pick(raw, 'target_languages', 'targetLanguages');
  const candidates = Array.isArray(rawTargets) ? rawTargets : fallback.targetLanguages;
  const targets: string[] = [];
  for (const candidate of candidates) {
    const code = cleanLanguageCode(candidate);
    if (code !== null && code !== source && !targets.includes(code)) targets.push(code);
  }
  return {
    sourceLanguage: source,
    targetLanguages: targets,
    autoAssignLinkIds: cleanBool(
      pick(raw, 'auto_assign_link_ids', 'autoAssignLinkIds'),
      fallback.autoAssignLinkIds,
    ),
  };
}

/** Only the keys that differ from the defaults; null when none does. */
export function documentTranslationToYaml(value: DocumentTranslation): RawRecord | null {
  const out: RawRecord = {};
  if (value.sourceLanguage !== DEFAULT_DOCUMENT_TRANSLATION.sourceLanguage) {
    out.source_language = value.sourceLanguage;
  }
  if (value.targetLanguages.length > 0) out.target_languages = [...value.targetLanguages];
  if (value.autoAssignLinkIds !== DEFAULT_DOCUMENT_TRANSLATION.autoAssignLinkIds) {
    out.auto_assign_link_ids = value.autoAssignLinkIds;
  }
  return Object.keys(out).length > 0 ? out : null;
}
