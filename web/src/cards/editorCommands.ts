// The editor's formatting and Tessmarch-token commands, as changes of the editor's text and
// selection.
import {
  appendToken,
  insertLink,
  removeTokens,
  toggleComment,
  toggleHeading,
  toggleInlineCode,
  toggleLinePrefix,
  toggleToken,
  toggleUnderline,
  toggleWrap,
  type EditorState,
} from '../card-content';

export type FormatCommand =
  | 'bold'
  | 'italic'
  | 'underline'
  | 'strikethrough'
  | 'comment'
  | 'inlineCode'
  | 'link'
  | 'quote'
  | 'bulletList'
  | 'heading1'
  | 'heading2'
  | 'heading3';

export const FORMAT_COMMANDS: readonly FormatCommand[] = [
  'bold', 'italic', 'underline', 'strikethrough', 'comment', 'inlineCode', 'link', 'quote', 'bulletList', 'heading1', 'heading2', 'heading3',
];

export function applyFormat(state: EditorState, command: FormatCommand): EditorState {
  switch (command) {
    case 'bold':
      return toggleWrap(state, '**');
    case 'italic':
      return toggleWrap(state, '_');
    case 'underline':
      return toggleUnderline(state);
    case 'strikethrough':
      return toggleWrap(state, '~~');
    case 'comment':
      return toggleComment(state);
    case 'inlineCode':
      return toggleInlineCode(state);
    case 'link':
      return insertLink(state);
    case 'quote':
      return toggleLinePrefix(state, '> ');
    case 'bulletList':
      return toggleLinePrefix(state, '- ');
    case 'heading1':
      return toggleHeading(state, 1);
    case 'heading2':
      return toggleHeading(state, 2);
    case 'heading3':
      return toggleHeading(state, 3);
  }
}

export type TokenCommand =
  | 'addTag'
  | 'importance1'
  | 'importance2'
  | 'importance3'
  | 'collapse'
  | 'showCounts'
  | 'hideCounts'
  | 'includePlay'
  | 'excludePlay'
  | 'markdown'
  | 'fountain'
  | 'raw';

export const TOKEN_COMMANDS: readonly TokenCommand[] = [
  'addTag', 'importance1', 'importance2', 'importance3', 'collapse', 'showCounts', 'hideCounts', 'includePlay', 'excludePlay',
  'markdown', 'fountain', 'raw',
];

const IMPORTANCE_WORDS = ['!', '!!', '!!!', '::!', '::!!', '::!!!'];
const SYNTAX_WORDS = ['::md', '::markdown', '::fnt', '::fountain', '::raw'];

/** The token a command sets and the words it replaces. */
const TOKEN_RULES: Record<Exclude<TokenCommand, 'addTag' | 'collapse'>, { token: string; replaces: string[] }> = {
  importance1: { token: '::!', replaces: IMPORTANCE_WORDS },
  importance2: { token: '::!!', replaces: IMPORTANCE_WORDS },
  importance3: { token: '::!!!', replaces: IMPORTANCE_WORDS },
  showCounts: { token: '::count_view', replaces: ['::count_view', '::no_count_view'] },
  hideCounts: { token: '::no_count_view', replaces: ['::count_view', '::no_count_view'] },
  includePlay: { token: '::play', replaces: ['::play', '::no_play'] },
  excludePlay: { token: '::no_play', replaces: ['::play', '::no_play'] },
  markdown: { token: '::md', replaces: SYNTAX_WORDS },
  fountain: { token: '::fnt', replaces: SYNTAX_WORDS },
  raw: { token: '::raw', replaces: SYNTAX_WORDS },
};

function atEnd(text: string): EditorState {
  return { text, selectionStart: text.length, selectionEnd: text.length };
}

export function applyTokenCommand(state: EditorState, command: TokenCommand): EditorState {
  if (command === 'addTag') return atEnd(appendToken(state.text, '::#'));
  if (command === 'collapse') {
    const text = toggleToken(state.text, '::collapse');
    return { text, selectionStart: Math.min(state.selectionStart, text.length), selectionEnd: Math.min(state.selectionEnd, text.length) };
  }
  const rule = TOKEN_RULES[command];
  return atEnd(appendToken(removeTokens(state.text, rule.replaces), rule.token));
}

/** Text inserted over the selection, the caret after it. */
export function insertText(state: EditorState, inserted: string): EditorState {
  const from = Math.min(state.selectionStart, state.selectionEnd);
  const to = Math.max(state.selectionStart, state.selectionEnd);
  const text = state.text.slice(0, from) + inserted + state.text.slice(to);
  const caret = from + inserted.length;
  return { text, selectionStart: caret, selectionEnd: caret };
}
