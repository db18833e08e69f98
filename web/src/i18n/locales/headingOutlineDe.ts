// German texts of a board's heading outline settings.
import type { headingOutlineEn } from './headingOutlineEn';

export const headingOutlineDe: typeof headingOutlineEn = {
  title: 'Überschriften-Gliederung',
  hint: 'Zeigt die Markdown-Überschriften in Karten als Gliederung mit eigenen Bezeichnungen und Farben.',
  enabled: 'Gliederung anzeigen',
  indent: 'Nach Ebene einrücken',
  colors: 'Nach Ebene einfärben',
  showInPlay: 'Im Play-Modus zeigen',
  export: 'Überschriften in Exporten',
  keep: 'Behalten',
  omit: 'Weglassen',
  level: 'Ebene {{level}}',
  levelColor: 'Farbe der Ebene {{level}}',
  levelLabel: 'Bezeichnung der Ebene {{level}}',
};
