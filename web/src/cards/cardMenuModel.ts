// The card menu as a page of sections: what it offers for a card (or the selection it belongs
// to), with the shortcuts that also act while it is open.
import { TINT_NAMES, type BlurMode, type Board, type Card, type CardSyntax, type DocumentSettings, type TintName } from '../document';
import { matchesShortcut, shortcutKeysById, shortcutLabel, type Translate } from '../shortcuts';
import { i18n } from '../i18n';
import type { MenuChoiceGroup, MenuEntryItem, MenuPage, MenuSection } from '../ui';
import { cardTitle } from '../workspace-commands';

export type CardCommand =
  | { id: 'select' | 'edit' | 'cut' | 'copyText' | 'copyCard' | 'copyLink' | 'copyInstance' | 'convertToCopy' }
  | { id: 'pasteTop' | 'pasteAbove' | 'pasteBelow' | 'pasteBottom' }
  | { id: 'duplicateTop' | 'duplicateAbove' | 'duplicateBelow' | 'duplicateBottom' }
  | { id: 'moveTo'; columnIndex: number }
  | { id: 'aiRewrite' | 'aiEdit' | 'aiAsk' }
  | { id: 'play'; value: boolean | null }
  | { id: 'group' | 'ungroup' | 'removeFromGroup' | 'toggleContentCollapsed' | 'merge' }
  | { id: 'addToGroup'; groupIndex: number }
  | { id: 'addTop' | 'addAbove' | 'addBelow' | 'addBottom' }
  | { id: 'importance'; value: number }
  | { id: 'syntax'; value: CardSyntax | null }
  | { id: 'tint'; value: TintName | null }
  | { id: 'blur'; value: BlurMode | null }
  | { id: 'delete' | 'archive' };

export type CardCommandId = CardCommand['id'];

/** What still acts while the document is read-only or in conflict. */
export const READ_ONLY_COMMANDS: ReadonlySet<CardCommandId> = new Set<CardCommandId>(['select', 'copyText', 'copyCard', 'aiAsk']);

export interface CardMenuContext {
  t: Translate;
  apple: boolean;
  card: Card;
  board: Board;
  columnIndex: number;
  itemIndex: number;
  settings: DocumentSettings;
  readOnly: boolean;
  touch: boolean;
  clipboardHasCards: boolean;
  /** The selected cards when the menu acts on the card's selection. */
  selection: Card[] | null;
  aiAvailable: boolean;
  hasInstanceEmbed: boolean;
  run: (command: CardCommand) => void;
}

function entry(ctx: CardMenuContext, command: CardCommand, label: string, extra: Partial<MenuEntryItem> = {}): MenuEntryItem {
  const disabled = ctx.readOnly && !READ_ONLY_COMMANDS.has(command.id);
  const id = 'value' in command ? `${command.id}:${String(command.value)}` : 'columnIndex' in command ? `moveTo:${command.columnIndex}` : 'groupIndex' in command ? `addToGroup:${command.groupIndex}` : command.id;
  return { id, label, disabled, onSelect: () => ctx.run(command), ...extra, ...(disabled ? { disabled: true } : {}) };
}

// Key labels come from the whole shortcut catalogue, which is costly to build for every menu.
const labelCache = new Map<string, { labels: string[]; first: string }>();

function labelsOf(ctx: CardMenuContext, shortcutId: string): { labels: string[]; first: string } {
  const key = `${i18n.language}:${ctx.apple}:${shortcutId}`;
  let found = labelCache.get(key);
  if (!found) {
    found = { labels: shortcutKeysById(ctx.t, shortcutId, ctx.apple) ?? [], first: shortcutLabel(ctx.t, shortcutId, ctx.apple) };
    labelCache.set(key, found);
  }
  return found;
}

function keyed(ctx: CardMenuContext, shortcutId: string, index = 0): Pick<MenuEntryItem, 'shortcut' | 'matchesKey'> {
  const { labels, first } = labelsOf(ctx, shortcutId);
  const text = index === 0 ? first : (labels[index] ?? '');
  const shown = ctx.apple ? text.replace(/Cmd\+/g, '⌘').replace(/Option\+/g, '⌥').replace(/Shift\+/g, '⇧') : text;
  // A shortcut of several arrow keys acts for the entry only with the arrow this entry shows.
  const key = /Arrow(Up|Down|Left|Right)$/.exec(labels[index] ?? '')?.[0];
  return {
    shortcut: shown || undefined,
    matchesKey: (e) => matchesShortcut(e, shortcutId, { apple: ctx.apple }) && (key === undefined || e.key === key),
  };
}

function page(id: string, title: string, entries: MenuEntryItem[]): MenuPage {
  return { id, title, sections: [{ id: `${id}-entries`, items: entries }] };
}

function choiceGroup<T>(
  ctx: CardMenuContext,
  id: string,
  label: string,
  options: Array<{ value: T; label: string; swatch?: string }>,
  valueOf: (card: Card) => T,
  command: (value: T) => CardCommand,
  hint?: string,
): MenuChoiceGroup {
  const cards = ctx.selection ?? [ctx.card];
  const values = cards.map(valueOf);
  const mixed = values.some((v) => v !== values[0]);
  return {
    kind: 'choices',
    id,
    label,
    detail: mixed ? ctx.t('cardMenu.mixed') : undefined,
    hint,
    choices: options.map((o) => ({
      id: String(o.value),
      label: o.label,
      swatch: o.swatch,
      checked: !mixed && values[0] === o.value,
      disabled: ctx.readOnly,
      onSelect: () => ctx.run(command(o.value)),
    })),
  };
}

export function buildCardMenu(ctx: CardMenuContext): MenuPage {
  const { t, card, board, columnIndex } = ctx;
  const items = board.columns[columnIndex]?.items ?? [];
  const isHead = card.kind === 'group';
  const isMember = card.groupId !== null;
  const onSelection = ctx.selection !== null && ctx.selection.length > 1;

  const pastePage = page('paste', t('cardMenu.pastePage'), [
    entry(ctx, { id: 'pasteTop' }, t('cardMenu.pasteTop')),
    entry(ctx, { id: 'pasteAbove' }, t('cardMenu.pasteAbove')),
    entry(ctx, { id: 'pasteBelow' }, t('cardMenu.pasteBelow')),
    entry(ctx, { id: 'pasteBottom' }, t('cardMenu.pasteBottom')),
  ]);
  const duplicatePage = page('duplicate', t('cardMenu.duplicatePage'), [
    entry(ctx, { id: 'duplicateTop' }, t('cardMenu.duplicateTop')),
    entry(ctx, { id: 'duplicateAbove' }, t('cardMenu.duplicateAbove'), keyed(ctx, 'duplicateCardVertical', 0)),
    entry(ctx, { id: 'duplicateBelow' }, t('cardMenu.duplicateBelow'), keyed(ctx, 'duplicateCardVertical', 1)),
    entry(ctx, { id: 'duplicateBottom' }, t('cardMenu.duplicateBottom')),
  ]);
  const movePage = page(
    'move',
    t('cardMenu.movePage'),
    board.columns.flatMap((column, index) => (index === columnIndex ? [] : [entry(ctx, { id: 'moveTo', columnIndex: index }, column.name)])),
  );
  const links: MenuEntryItem[] = [
    entry(ctx, { id: 'copyLink' }, t('cardMenu.copyLink'), keyed(ctx, 'copyCardLink')),
    entry(ctx, { id: 'copyInstance' }, t('cardMenu.copyInstance')),
  ];
  if (ctx.hasInstanceEmbed) links.push(entry(ctx, { id: 'convertToCopy' }, t('cardMenu.convertToCopy')));

  const cardSection: MenuEntryItem[] = [];
  if (ctx.touch) cardSection.push(entry(ctx, { id: 'select' }, t('cardMenu.selectCard')));
  cardSection.push(
    entry(ctx, { id: 'edit' }, t('cardMenu.editText'), { shortcut: 'Enter' }),
    entry(ctx, { id: 'cut' }, t('cardMenu.cut'), keyed(ctx, 'cutCards')),
    entry(ctx, { id: 'copyText' }, t('cardMenu.copyText')),
    entry(ctx, { id: 'copyCard' }, t('cardMenu.copyCard'), keyed(ctx, 'copySelection')),
    {
      id: 'paste',
      label: t('cardMenu.pastePage'),
      page: pastePage,
      disabled: ctx.readOnly || !ctx.clipboardHasCards,
      detail: ctx.clipboardHasCards ? undefined : t('cardMenu.pasteEmpty'),
    },
    { id: 'duplicate', label: t('cardMenu.duplicatePage'), page: duplicatePage, disabled: ctx.readOnly },
    { id: 'move', label: t('cardMenu.movePage'), page: movePage, disabled: ctx.readOnly || movePage.sections[0]!.items.length === 0 },
    { id: 'links', label: t('cardMenu.linksPage'), page: page('links', t('cardMenu.linksPage'), links) },
  );
  if (ctx.aiAvailable) {
    const aiPage = page('ai', t('cardMenu.aiPage'), [
      entry(ctx, { id: 'aiRewrite' }, t('cardMenu.aiRewrite')),
      entry(ctx, { id: 'aiEdit' }, t('cardMenu.aiEdit')),
      entry(ctx, { id: 'aiAsk' }, t('cardMenu.aiAsk')),
    ]);
    cardSection.push({ id: 'ai', label: t('cardMenu.aiPage'), page: aiPage });
  }

  const story = choiceGroup<boolean | null>(
    ctx,
    'play',
    t('cardMenu.playMode'),
    [
      { value: true, label: t('cardMenu.playOn') },
      { value: false, label: t('cardMenu.playOff') },
      { value: null, label: t('cardMenu.inherit') },
    ],
    (c) => c.play ?? null,
    (value) => ({ id: 'play', value }),
  );

  const structure: MenuEntryItem[] = [];
  if (!isHead && !isMember) structure.push(entry(ctx, { id: 'group' }, t('cardMenu.group'), keyed(ctx, 'groupOrUngroup')));
  if (isHead) structure.push(entry(ctx, { id: 'ungroup' }, t('cardMenu.ungroup'), keyed(ctx, 'groupOrUngroup')));
  if (isMember) structure.push(entry(ctx, { id: 'removeFromGroup' }, t('cardMenu.removeFromGroup')));
  structure.push(entry(ctx, { id: 'toggleContentCollapsed' }, card.contentCollapsed ? t('cardMenu.expandText') : t('cardMenu.collapseText')));
  const otherGroups = items.flatMap((c, index) => (c.kind === 'group' && c.id !== card.id && c.id !== card.groupId ? [{ c, index }] : []));
  if (!isHead && otherGroups.length > 0) {
    const groups = otherGroups.map(({ c, index }) => entry(ctx, { id: 'addToGroup', groupIndex: index }, cardTitle(c.text) || t('cardMenu.group')));
    structure.push({ id: 'addToGroup', label: t('cardMenu.addToGroupPage'), page: page('add-to-group', t('cardMenu.addToGroupPage'), groups), disabled: ctx.readOnly });
  }
  const mergeable = onSelection && ctx.selection!.every((c) => c.kind === 'card' && c.groupId === null);
  if (mergeable) structure.push(entry(ctx, { id: 'merge' }, t('cardMenu.merge')));
  const addPage = page('add', t('cardMenu.addPage'), [
    entry(ctx, { id: 'addTop' }, t('cardMenu.addTop'), keyed(ctx, 'addCardAbove')),
    entry(ctx, { id: 'addAbove' }, t('cardMenu.addAbove'), keyed(ctx, 'insertCardAbove')),
    entry(ctx, { id: 'addBelow' }, t('cardMenu.addBelow'), keyed(ctx, 'insertCardBelow')),
    entry(ctx, { id: 'addBottom' }, t('cardMenu.addBottom'), keyed(ctx, 'addCardBelow')),
  ]);
  structure.push({ id: 'add', label: t('cardMenu.addPage'), page: addPage, disabled: ctx.readOnly });

  const properties = [
    choiceGroup<number>(
      ctx,
      'importance',
      t('cardMenu.importance'),
      [0, 1, 2, 3].map((value) => ({ value, label: value === 0 ? t('cardMenu.none') : '!'.repeat(value) })),
      (c) => c.important,
      (value) => ({ id: 'importance', value }),
    ),
    choiceGroup<CardSyntax | null>(
      ctx,
      'syntax',
      t('cardMenu.syntax'),
      [
        { value: 'markdown', label: t('cardMenu.markdown') },
        { value: 'fountain', label: t('cardMenu.fountain') },
        { value: 'raw', label: t('cardMenu.raw') },
        { value: null, label: t('cardMenu.inherit') },
      ],
      (c) => c.syntax ?? null,
      (value) => ({ id: 'syntax', value }),
    ),
    choiceGroup<TintName | null>(
      ctx,
      'tint',
      t('cardMenu.tint'),
      [
        { value: null, label: t('cardMenu.tintDefault') },
        ...TINT_NAMES.map((name) => ({ value: name, label: t(`cardMenu.tints.${name}`), swatch: ctx.settings.tintingColours[name] })),
      ],
      (c) => c.tint ?? null,
      (value) => ({ id: 'tint', value }),
    ),
    choiceGroup<BlurMode | null>(
      ctx,
      'blur',
      t('cardMenu.blur'),
      [
        { value: null, label: t('cardMenu.blurOff') },
        { value: 'always', label: t('cardMenu.blurAlways') },
        { value: 'focus', label: t('cardMenu.blurFocus') },
        { value: 'focus_h1', label: t('cardMenu.blurFocusH1') },
        { value: 'leitner', label: t('cardMenu.blurLeitner') },
      ],
      (c) => c.blur ?? null,
      (value) => ({ id: 'blur', value }),
      t('cardMenu.blurHint'),
    ),
  ];

  const sections: MenuSection[] = [
    { id: 'card', title: t('cardMenu.sectionCard'), items: cardSection },
    { id: 'story', title: t('cardMenu.sectionStory'), items: [story] },
    { id: 'structure', title: t('cardMenu.sectionStructure'), items: structure },
    { id: 'properties', title: t('cardMenu.sectionProperties'), items: properties },
  ];
  return {
    id: 'card-menu',
    title: cardTitle(card.text) || t('cardMenu.defaultTitle'),
    context: onSelection ? t('cardMenu.contextSelection') : isHead ? t('cardMenu.contextGroup') : t('cardMenu.contextCard'),
    note: ctx.readOnly ? t('cardMenu.readOnlyNote') : undefined,
    sections,
    footer: entry(ctx, { id: 'delete' }, t('cardMenu.delete'), { ...keyed(ctx, 'deleteCardPermanent'), destructive: true }),
  };
}
