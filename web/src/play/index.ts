// Play mode: Story Health, the player rules and the card audio player.
export * from './storyHealth';
export * from './StoryHealthCopyButton';
export * from './playerState';
export * from './navigation';
