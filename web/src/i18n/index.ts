import i18next, { type i18n as I18n, type TOptions } from 'i18next';
import { initReactI18next } from 'react-i18next';
import { aiTexts } from './aiTexts';
import { assembleResource } from './assemble';
import { bootLanguage, DEFAULT_LANGUAGE, type Language, rememberLanguage } from './language';
import { de } from './locales/de';
import { en } from './locales/en';

export * from './language';

export const i18n: I18n = i18next.createInstance();

export function initTranslations(language: Language = bootLanguage()): I18n {
  if (i18n.isInitialized) return i18n;
  void i18n.use(initReactI18next).init({
    resources: {
      en: { translation: assembleResource(en, aiTexts.en) },
      de: { translation: assembleResource(de, aiTexts.de) },
    },
    lng: language,
    fallbackLng: DEFAULT_LANGUAGE,
    supportedLngs: ['en', 'de'],
    // Resources are bundled: initialise synchronously so the first render already has texts.
    initAsync: false,
    interpolation: { escapeValue: false },
    returnNull: false,
  });
  return i18n;
}

// For code outside components: reducers, save flows, toasts raised by plain functions.
export function translate(key: string, values?: TOptions): string {
  return i18n.t(key, values) as string;
}

// Changes this window's language and the page's lang attribute; other windows keep theirs.
export async function switchLanguage(language: Language): Promise<void> {
  if (typeof document !== 'undefined') document.documentElement.lang = language;
  if (i18n.language !== language) await i18n.changeLanguage(language);
}

// A loaded document or a settings change decides the language, and the next window starts with it.
export async function adoptDocumentLanguage(language: Language): Promise<void> {
  rememberLanguage(language);
  await switchLanguage(language);
}
