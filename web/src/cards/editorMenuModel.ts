// The context menu of a card editor: AI, edit, card editing (format, Tessmarch tokens, split)
// and insert entries.
import type { Translate } from '../shortcuts';
import type { MenuEntryItem, MenuPage } from '../ui';
import { FORMAT_COMMANDS, TOKEN_COMMANDS, type FormatCommand, type TokenCommand } from './editorCommands';

export type EditorCommand =
  | { id: 'aiRewrite' | 'aiAsk' | 'undo' | 'redo' | 'cut' | 'copy' | 'paste' | 'selectAll' | 'split' }
  | { id: 'insertLink' | 'insertInstance' | 'copySection' | 'insertAudio' }
  | { id: 'format'; format: FormatCommand }
  | { id: 'token'; token: TokenCommand };

export interface EditorMenuContext {
  t: Translate;
  hasSelection: boolean;
  aiAvailable: boolean;
  canUndo: boolean;
  canRedo: boolean;
  hasCopiedLink: boolean;
  hasCopiedInstance: boolean;
  canCopySection: boolean;
  audioAvailable: boolean;
  run: (command: EditorCommand) => void;
}

export function buildEditorMenu(ctx: EditorMenuContext): MenuPage {
  const { t } = ctx;
  const e = (command: EditorCommand, label: string, disabled = false): MenuEntryItem => ({
    id: command.id === 'format' ? `format:${command.format}` : command.id === 'token' ? `token:${command.token}` : command.id,
    label,
    disabled,
    onSelect: () => ctx.run(command),
  });
  const formatPage: MenuPage = {
    id: 'format',
    title: t('cardEditor.format'),
    sections: [{ id: 'formats', items: FORMAT_COMMANDS.map((format) => e({ id: 'format', format }, t(`cardEditor.formats.${format}`))) }],
  };
  const tokenPage: MenuPage = {
    id: 'tokens',
    title: t('cardEditor.commands'),
    sections: [{ id: 'tokens', items: TOKEN_COMMANDS.map((token) => e({ id: 'token', token }, t(`cardEditor.tokens.${token}`))) }],
  };
  const sections: MenuPage['sections'] = [];
  if (ctx.aiAvailable) {
    sections.push({
      id: 'ai',
      title: t('cardEditor.sectionAi'),
      items: [
        e({ id: 'aiRewrite' }, ctx.hasSelection ? t('cardEditor.rewriteSelection') : t('cardEditor.rewrite')),
        e({ id: 'aiAsk' }, ctx.hasSelection ? t('cardEditor.askSelection') : t('cardEditor.askCard')),
      ],
    });
  }
  sections.push(
    {
      id: 'edit',
      title: t('cardEditor.sectionEdit'),
      items: [
        e({ id: 'undo' }, t('cardEditor.undo'), !ctx.canUndo),
        e({ id: 'redo' }, t('cardEditor.redo'), !ctx.canRedo),
        e({ id: 'cut' }, t('cardEditor.cut'), !ctx.hasSelection),
        e({ id: 'copy' }, t('cardEditor.copy'), !ctx.hasSelection),
        e({ id: 'paste' }, t('cardEditor.paste')),
        e({ id: 'selectAll' }, t('cardEditor.selectAll')),
      ],
    },
    {
      id: 'card-editing',
      title: t('cardEditor.sectionCardEditing'),
      items: [
        { id: 'format', label: t('cardEditor.format'), page: formatPage },
        { id: 'tokens', label: t('cardEditor.commands'), page: tokenPage },
        e({ id: 'split' }, ctx.hasSelection ? t('cardEditor.extract') : t('cardEditor.split')),
      ],
    },
    {
      id: 'insert',
      title: t('cardEditor.sectionInsert'),
      items: [
        e({ id: 'insertLink' }, t('cardEditor.insertLink'), !ctx.hasCopiedLink),
        e({ id: 'insertInstance' }, t('cardEditor.insertInstance'), !ctx.hasCopiedInstance),
        e({ id: 'copySection' }, t('cardEditor.copySection'), !ctx.canCopySection),
        e({ id: 'insertAudio' }, t('cardEditor.insertAudio'), !ctx.audioAvailable),
      ],
    },
  );
  return { id: 'editor-menu', title: t('cardEditor.title'), sections };
}
