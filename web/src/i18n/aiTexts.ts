// The AI assistance texts of each language, kept apart from the interface table and merged into it
// at start. The AI workspace fills these records.
import type { Language } from './language';

export type TextTree = { [key: string]: string | TextTree };

export interface AiTexts {
  dialogs: TextTree;
  settings: TextTree;
  categories: TextTree;
}

export const aiTexts: Record<Language, AiTexts> = {
  en: { dialogs: {}, settings: {}, categories: {} },
  de: { dialogs: {}, settings: {}, categories: {} },
};
