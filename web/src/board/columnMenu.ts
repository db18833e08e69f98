// The context menu of a column: its pages of commands, built from what each command can do now.
import { TINT_NAMES, type TintName } from '../document';
import type { MenuEntryItem, MenuPage } from '../ui';
import type { BoardAction } from './boardDispatch';
import { keyLabel } from './keyLabels';
import { columnCommandEnabled, UNAVAILABLE_COLUMN_COMMANDS, type ColumnCommandContext } from './model/columnCommands';

export type Translate = (key: string, values?: Record<string, unknown>) => string;

export interface ColumnMenuHandlers {
  run: (command: string) => void;
  setPlay: (play: boolean) => void;
  setTint: (tint: TintName | null) => void;
}

/** The menu's handlers for a column: commands run through `run`, play and tint are set directly. */
export function columnMenuHandlers(
  run: (command: string) => void,
  dispatch: (action: BoardAction) => void,
  at: { boardIndex: number; columnIndex: number },
): ColumnMenuHandlers {
  return {
    run,
    setPlay: (play) => dispatch({ type: 'SET_COLUMN_PLAY', ...at, play }),
    setTint: (tint) => dispatch({ type: 'SET_COLUMN_TINT', ...at, tint }),
  };
}

export const TINT_SWATCHES: Record<TintName, string> = {
  red: '#e03131',
  orange: '#f08c00',
  yellow: '#f5c400',
  green: '#2f9e44',
  teal: '#0c8599',
  blue: '#1971c2',
  purple: '#7048e8',
  pink: '#d6336c',
  gray: '#868e96',
};

export function buildColumnMenu(ctx: ColumnCommandContext, t: Translate, handlers: ColumnMenuHandlers): MenuPage {
  const column = ctx.board.columns[ctx.columnIndex]!;
  const entry = (id: string, label: string, extra: Partial<MenuEntryItem> = {}): MenuEntryItem => ({
    id,
    label,
    disabled: !columnCommandEnabled(ctx, id),
    onSelect: () => handlers.run(id),
    ...extra,
  });
  const page = (id: string, title: string, entries: MenuEntryItem[], extra: Partial<MenuEntryItem> = {}): MenuEntryItem => ({
    id,
    label: title,
    disabled: entries.every((e) => e.disabled),
    page: { id, title, sections: [{ id: `${id}-entries`, items: entries }] },
    ...extra,
  });
  const editable = !ctx.locked && !column.isArchive;
  const emptyColumnClip = ctx.columnClipboard === null ? t('column.toasts.columnClipboardEmpty') : undefined;
  const emptyCardClip = ctx.cardClipboardCount() === 0 ? t('column.toasts.cardClipboardEmpty') : undefined;

  const columnSection: MenuEntryItem[] = [
    entry('rename', t('column.menu.rename'), { shortcut: 'F2' }),
    entry('cut', t('column.menu.cut')),
    ...(column.isArchive ? [] : [entry('copy', t('column.menu.copy'))]),
    page('pasteColumn', t('column.menu.paste'), [entry('pasteLeft', t('column.menu.left')), entry('pasteRight', t('column.menu.right'))], {
      detail: emptyColumnClip,
    }),
    page('duplicate', t('column.menu.duplicate'), [
      entry('duplicateLeft', t('column.menu.left'), { shortcut: keyLabel({ shift: true, alt: true, key: 'ArrowLeft' }) }),
      entry('duplicateRight', t('column.menu.right'), { shortcut: keyLabel({ shift: true, alt: true, key: 'ArrowRight' }) }),
    ]),
  ];
  // AI actions come with the AI workspace; until then they are shown, disabled.
  columnSection.push(
    page('ai', t('column.menu.ai'), [entry('aiDraft', t('column.menu.aiDraft')), entry('aiAsk', t('column.menu.aiAsk'))], {
      detail: t('column.menu.aiUnavailable'),
    }),
  );

  const playChoice = column.play === true ? 'play' : column.play === false ? 'noPlay' : 'inherit';
  const moves = ['moveLeft', 'moveRight', 'moveFirst', 'moveLast'];
  const tint = column.tint;

  return {
    id: 'column',
    title: column.name,
    context: t(column.isArchive ? 'column.menu.contextArchive' : 'column.menu.context'),
    note: ctx.locked ? t('column.menu.editingUnavailable') : undefined,
    sections: [
      { id: 'column', title: t('column.menu.sectionColumn'), items: columnSection },
      {
        id: 'story',
        title: t('column.menu.sectionStory'),
        items: [
          {
            kind: 'choices',
            id: 'play',
            label: t('column.menu.play'),
            choices: [
              { id: 'play', label: t('column.menu.playOn'), checked: playChoice === 'play', disabled: !editable, onSelect: () => handlers.setPlay(true) },
              { id: 'noPlay', label: t('column.menu.playOff'), checked: playChoice === 'noPlay', disabled: !editable, onSelect: () => handlers.setPlay(false) },
              // The editing actions can set the flag but not take it away again.
              { id: 'inherit', label: t('column.menu.playInherit'), checked: playChoice === 'inherit', disabled: true, onSelect: () => undefined },
            ],
          },
        ],
      },
      {
        id: 'structure',
        title: t('column.menu.sectionStructure'),
        items: [
          page('addCard', t('column.menu.addCard'), [
            entry('addTop', t('column.menu.atTop'), { shortcut: keyLabel({ alt: true, key: 'N' }) }),
            entry('addBottom', t('column.menu.atBottom'), { shortcut: 'N' }),
          ]),
          page('pasteCards', t('column.menu.pasteCards'), [entry('pasteTop', t('column.menu.atTop')), entry('pasteBottom', t('column.menu.atBottom'))], {
            detail: emptyCardClip,
          }),
          page('addColumn', t('column.menu.addColumn'), [
            entry('addLeft', t('column.menu.left'), { shortcut: keyLabel({ shift: true, alt: true, key: 'N' }) }),
            entry('addRight', t('column.menu.right'), { shortcut: keyLabel({ shift: true, key: 'N' }) }),
          ]),
          page(
            'moveColumn',
            t('column.menu.moveColumn'),
            moves.map((id) =>
              entry(id, t(`column.menu.${id}`), {
                shortcut:
                  id === 'moveLeft' ? keyLabel({ alt: true, key: 'ArrowLeft' }) : id === 'moveRight' ? keyLabel({ alt: true, key: 'ArrowRight' }) : undefined,
              }),
            ),
          ),
        ],
      },
      {
        id: 'properties',
        title: t('column.menu.sectionProperties'),
        items: [
          {
            kind: 'choices',
            id: 'tint',
            label: t('column.menu.tint'),
            choices: [
              { id: 'none', label: t('column.menu.tintDefault'), checked: tint === null, disabled: !editable, onSelect: () => handlers.setTint(null) },
              ...TINT_NAMES.map((name) => ({
                id: name,
                label: t(`column.tints.${name}`),
                checked: tint === name,
                swatch: TINT_SWATCHES[name],
                disabled: !editable,
                onSelect: () => handlers.setTint(name),
              })),
            ],
          },
        ],
      },
    ],
    footer: entry('delete', t('column.menu.delete'), {
      destructive: true,
      shortcut: column.items.length === 0 ? keyLabel({ primary: true, key: 'Backspace' }) : undefined,
    }),
  };
}

export { UNAVAILABLE_COLUMN_COMMANDS };
