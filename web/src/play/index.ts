// Play mode: Story Health, the player rules, the visual-novel player and its comments.
export * from './storyHealth';
export * from './StoryHealthCopyButton';
export * from './playerState';
export * from './navigation';
export { RenpyPlayer, type RenpyPlayerProps, type PlayerComments } from './player/RenpyPlayer';
export { defaultPlayMedia, type PlayMedia } from './player/playMedia';
