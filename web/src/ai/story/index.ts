// Story proposals: small structural changes of the interactive story, reviewed before applying.
export * from './storyTypes';
export { parseStoryProposal } from './parseStoryProposal';
export { buildStoryMessages, storySources } from './storyMessages';
export { computeStoryChange, type PendingOf } from './computeStoryChange';
export { storyErrorText } from './storyErrorText';
