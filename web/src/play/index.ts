// Play mode: Story Health, the player rules, the visual-novel player and its comments.
export * from './storyHealth';
export * from './StoryHealthCopyButton';
export * from './playerState';
export * from './navigation';
export { RenpyPlayer, type RenpyPlayerProps } from './player/RenpyPlayer';
export { PlayCommentsPanel, type PlayCommentsPanelProps } from './comments/PlayCommentsPanel';
export { handleCommentUpdate, type CommentUpdateRequest, type PlayRequestAnswer } from './comments/commentUpdate';
export { defaultPlayMedia, type PlayMedia } from './player/playMedia';
export { PlayEditor, type PlayEditorProps, type StoryLanguages } from './editor/PlayEditor';
export { buildNodeAuthoring, type AuthoredNode, type NodeAuthoring } from './editor/authoring';
export { cardRawSource } from './editor/cardSource';
export { handleLanguageChange, type LanguageChangeContext } from './editor/languageChange';
export {
  handleSourceUpdate,
  handleTranslationUpdate,
  playEditorError,
  type CardUpdateRequest,
  type StoryTranslationFiles,
} from './editor/cardUpdate';
