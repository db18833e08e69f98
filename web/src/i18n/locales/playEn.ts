// English texts of play mode and Story Health.
export const playEn = {
  storyGraph: {
    healthCopy: 'Copy',
    healthCopied: 'Copied',
    healthCopyTitle_one: 'Copy {{count}} issue as text',
    healthCopyTitle_other: 'Copy all {{count}} issues as text',
  },
};
