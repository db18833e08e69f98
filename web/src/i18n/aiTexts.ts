// The AI assistance texts of each language, kept apart from the interface table and merged into it
// at start.
import type { Language } from './language';
import { aiDe } from './locales/aiDe';
import { aiEn } from './locales/aiEn';

export type TextTree = { [key: string]: string | TextTree };

export interface AiTexts {
  dialogs: TextTree;
  settings: TextTree;
  categories: TextTree;
}

export const aiTexts: Record<Language, AiTexts> = {
  en: aiEn,
  de: aiDe,
};
