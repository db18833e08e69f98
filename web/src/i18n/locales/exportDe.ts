// German texts of the export files.
import type { exportEn } from './exportEn';

export const exportDe: typeof exportEn = {
  replaceStylesheet: {
    title: 'Stylesheet ersetzen?',
    message: '„{{name}}“ liegt bereits neben der Seite. Ersetzen?',
    replace: 'Ersetzen',
  },
};
