// Which language a window speaks, and the remembered choice of the last document or settings change.

export const LANGUAGES = ['en', 'de'] as const;
export type Language = (typeof LANGUAGES)[number];
export const DEFAULT_LANGUAGE: Language = 'en';
export const LANGUAGE_STORAGE_KEY = 'kanban_language';

// Only the bare tags count: "de-AT" is not German here.
export function normaliseLanguage(value: unknown): Language | null {
  if (typeof value !== 'string') return null;
  const tag = value.trim().toLowerCase();
  return (LANGUAGES as readonly string[]).includes(tag) ? (tag as Language) : null;
}

export function bootLanguage(browserLanguage: string | undefined = browserTag()): Language {
  return normaliseLanguage(browserLanguage) ?? DEFAULT_LANGUAGE;
}

function browserTag(): string | undefined {
  return typeof navigator !== 'undefined' ? navigator.language : undefined;
}

export function storedLanguage(): Language | null {
  try {
    return normaliseLanguage(localStorage.getItem(LANGUAGE_STORAGE_KEY));
  } catch {
    return null;
  }
}

export function rememberLanguage(language: Language): void {
  try {
    localStorage.setItem(LANGUAGE_STORAGE_KEY, language);
  } catch {
    // Storage may be full or disabled; the choice is then not remembered.
  }
}

// The starting language of a main or document window before any document is open.
export function initialWorkspaceLanguage(): Language {
  return storedLanguage() ?? bootLanguage();
}
