export type { EditorState } from './editorState';
export { insertLink, toggleInlineCode, toggleUnderline, toggleWrap } from './wrap';
export { lineMoveForKey, moveLines, toggleComment, toggleHeading, toggleLinePrefix } from './lines';
export type { LineDirection } from './lines';
export { appendToken, hasToken, removeTokens, toggleToken } from './tokens';
