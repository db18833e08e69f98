// German texts of play mode and Story Health.
export const playDe = {
  storyGraph: {
    healthCopy: 'Kopieren',
    healthCopied: 'Kopiert',
    healthCopyTitle_one: '{{count}} Problem als Text kopieren',
    healthCopyTitle_other: 'Alle {{count}} Probleme als Text kopieren',
  },
};
