// The document as a model reads it: card records, routes, neighbours, characters, variables,
// reference entries, the story shape, the outline and every card's text, each cut to a budget.
import type { Board, Card, Column } from '../../document';
import type { DocumentSettings } from '../../document/documentSettingsModel';
import { computeStoryHealth } from '../../play/storyHealth';
import { analyzeNarrativeCached } from '../../story/narrativeClient';
import type { HealthIssue, PlayDocument, PlayNode } from '../../story/playDocument';
import type { NormalizedStory } from '../../story/storyNodes';
import { estimateTokens } from '../budget/estimate';
import { wordSet } from './words';

/** Over this many items the story is not analysed for a request. */
export const STRUCTURAL_ITEM_LIMIT = 5000;
const CUT_RESERVE = 40;

interface Located {
  card: Card;
  board: Board;
  column: Column;
  index: number;
}

const firstLine = (text: string) => (text.split('\n')[0] ?? '').trim();

function emptyPlayDocument(): PlayDocument {
  return {
    schemaVersion: '',
    generator: { name: '', feature: '', appVersion: '' },
    story: { title: '', mode: 'story', entryNodeId: null },
    settings: { directiveNamespace: 'vn', engine: null, storyCues: {}, storyCuePreferences: { showInPlay: false, exportMode: 'comments' } },
    routes: {},
    variables: {},
    characters: {},
    transforms: {},
    gui: {},
    assets: { backgrounds: {}, sprites: {}, audio: {} },
    nodes: [],
    renpyTopLevel: [],
    inkTopLevel: [],
    warnings: [],
  };
}

export function itemCount(boards: readonly Board[]): number {
  let n = 0;
  for (const board of boards) for (const column of board.columns) n += column.items.length;
  return n;
}

/** Takes lines in order while they fit, then ends with the cut note. */
export function cutOutline(lines: readonly string[], budget: number): string {
  let total = 0;
  const kept: string[] = [];
  for (const line of lines) {
    const cost = estimateTokens(line) + 1;
    if (total + cost > budget - CUT_RESERVE) {
      return [...kept, `[outline cut to the context budget: ${kept.length} of ${lines.length} lines]`].join('\n');
    }
    total += cost;
    kept.push(line);
  }
  return kept.join('\n');
}

/** Takes whole records while they fit, skipping those that do not; notes how many were left out. */
export function cutRecords(records: readonly string[], budget: number, separator = '\n\n'): string {
  let total = 0;
  const kept: string[] = [];
  for (const record of records) {
    const cost = estimateTokens(record) + 1;
    if (total + cost > budget - CUT_RESERVE) continue;
    total += cost;
    kept.push(record);
  }
  const text = kept.join(separator);
  const skipped = records.length - kept.length;
  if (skipped === 0) return text;
  const note = `[${skipped} whole card records omitted to fit the context budget; ${kept.length} of ${records.length} sent.]`;
  return text === '' ? note : `${text}\n\n${note}`;
}

export class StoryContextIndex {
  readonly play: PlayDocument;
  private readonly graph: NormalizedStory;
  private readonly located = new Map<string, Located>();
  private readonly nodesById = new Map<string, PlayNode>();
  private readonly nodesByCard = new Map<string, PlayNode>();
  private readonly referenceCards: { card: Card; title: string }[] = [];
  private health: HealthIssue[] | null = null;

  constructor(
    readonly boards: readonly Board[],
    readonly activeBoard: number,
    settings: Pick<DocumentSettings, 'playMode' | 'cardSyntax' | 'storyCues' | 'storyCuePreferences'> | null = null,
  ) {
    if (itemCount(boards) > STRUCTURAL_ITEM_LIMIT || boards.length === 0) {
      this.play = emptyPlayDocument();
      this.graph = { nodes: [], warnings: [] };
    } else {
      const analysis = analyzeNarrativeCached(boards, activeBoard, settings ?? {});
      this.play = analysis.doc;
      this.graph = analysis.graph;
    }
    for (const board of boards) {
      for (const column of board.columns) {
        column.items.forEach((card, index) => this.located.set(card.id, { card, board, column, index }));
        if (column.name === board.settings.refColumnName && !column.isArchive)
          for (const card of column.items) this.referenceCards.push({ card, title: firstLine(card.text) });
      }
    }
    for (const node of this.play.nodes) {
      this.nodesById.set(node.id, node);
      if (!this.nodesByCard.has(node.source.cardId)) this.nodesByCard.set(node.source.cardId, node);
    }
  }

  /** Board › column, with the column's role in brackets. */
  columnPlace(board: Board, column: Column): string {
    let place = `${board.name} › ${column.name}`;
    const role = column.isArchive
      ? 'archive'
      : column.name === board.settings.refColumnName
        ? 'reference'
        : column.name === board.settings.doneColumnName
          ? 'done'
          : null;
    if (role) place += ` [${role}]`;
    return place;
  }

  cardPlace(card: Card): string {
    const at = this.located.get(card.id);
    if (!at) return '';
    let place = this.columnPlace(at.board, at.column);
    if (card.kind === 'group') place += ' (Card group)';
    else if (card.groupId) {
      const group = this.located.get(card.groupId)?.card;
      place += ` › ${(group && firstLine(group.text)) || 'Group'}`;
    }
    return place;
  }

  cardContext(cardId: string, text?: string): string {
    const at = this.located.get(cardId);
    if (!at) return '';
    const { card } = at;
    const lines = [`[card:${card.id}] ${this.cardPlace(card)}`, text ?? card.text];
    if (card.tags.length > 0) lines.push(`Tags: ${card.tags.map((tag) => `::#${tag}`).join(' ')}`);
    const node = this.nodesByCard.get(card.id);
    if (node) {
      lines.push(
        `Story node: ${node.id}; route: ${node.route}; incoming: ${node.incoming.join(', ')}; outgoing: ${node.outgoing.join(', ')}`,
        `Choices: ${JSON.stringify(node.choices)}`,
        `Guard: ${JSON.stringify(node.guard ?? null)}; mutations: ${JSON.stringify(node.mutations)}; loop: ${JSON.stringify(node.loop ?? null)}`,
      );
    }
    return lines.filter((line) => line !== '').join('\n');
  }

  nodeByCardId(cardId: string): PlayNode | null {
    return this.nodesByCard.get(cardId) ?? null;
  }

  nodeById(id: string): PlayNode | null {
    return this.nodesById.get(id) ?? null;
  }

  routeContext(route: string): string {
    return this.play.nodes
      .filter((n) => n.route === route)
      .map((n) => this.cardContext(n.source.cardId))
      .filter((r) => r !== '')
      .join('\n\n');
  }

  private walk(cardId: string, depth: number, next: (n: PlayNode) => string[]): PlayNode[] {
    const start = this.nodesByCard.get(cardId);
    if (!start) return [];
    const seen = new Set([start.id]);
    const out: PlayNode[] = [];
    let frontier = [start];
    for (let step = 0; step < depth && frontier.length > 0; step++) {
      const following: PlayNode[] = [];
      for (const node of frontier) {
        for (const id of next(node)) {
          const found = this.nodesById.get(id);
          if (!found || seen.has(id)) continue;
          seen.add(id);
          out.push(found);
          following.push(found);
        }
      }
      frontier = following;
    }
    return out;
  }

  upstreamOf(cardId: string, depth = 1): PlayNode[] {
    return this.walk(cardId, depth, (n) => n.incoming);
  }

  downstreamOf(cardId: string, depth = 1): PlayNode[] {
    return this.walk(cardId, depth, (n) => n.outgoing);
  }

  characterSheetCardId(characterId: string): string | null {
    const id = this.play.characters[characterId]?.sourceCardId;
    return id && this.located.has(id) ? id : null;
  }

  storyHealth(): HealthIssue[] {
    if (this.health === null) {
      try {
        this.health = computeStoryHealth(this.play, this.graph.warnings).issues;
      } catch {
        this.health = [];
      }
    }
    return this.health;
  }

  /** Story Health issues of one card. */
  healthOf(cardId: string): HealthIssue[] {
    return this.storyHealth().filter((issue) => issue.cardId === cardId);
  }

  neighboursOf(cardId: string): { previous: Card | null; next: Card | null } {
    const at = this.located.get(cardId);
    if (!at) return { previous: null, next: null };
    return { previous: at.column.items[at.index - 1] ?? null, next: at.column.items[at.index + 1] ?? null };
  }

  routeOf(cardId: string): { id: string; label: string } | null {
    const node = this.nodesByCard.get(cardId);
    return node ? (this.play.routes[node.route] ?? { id: node.route, label: node.route }) : null;
  }

  charactersMentionedIn(text: string): { id: string; displayName: string }[] {
    const words = wordSet(text);
    return Object.values(this.play.characters).filter(
      (c) => words.has(c.id.toLowerCase()) || [...wordSet(c.displayName)].some((w) => words.has(w)),
    );
  }

  variablesTouchedBy(node: PlayNode): string[] {
    const names = new Set(node.mutations.map((m) => m.name));
    const expressions = wordSet(`${node.guard?.raw ?? ''} ${node.loop?.raw ?? ''}`);
    for (const name of Object.keys(this.play.variables)) if (expressions.has(name.toLowerCase())) names.add(name);
    return [...names];
  }

  variablesMentionedIn(text: string): string[] {
    const words = wordSet(text);
    return Object.keys(this.play.variables).filter((name) => words.has(name.toLowerCase()));
  }

  referenceEntriesMatching(text: string): Card[] {
    const words = wordSet(text);
    return this.referenceCards
      .filter(({ title }) => [...wordSet(title)].some((w) => w.length >= 3 && words.has(w)))
      .map(({ card }) => card);
  }

  cardsByIds(ids: readonly string[]): Card[] {
    const wanted = new Set(ids);
    const out: Card[] = [];
    for (const board of this.boards)
      for (const column of board.columns) for (const card of column.items) if (wanted.has(card.id)) out.push(card);
    return out;
  }

  columnCards(columnName: string, columnId?: string | null): Card[] {
    const cards = (column: Column) => column.items.filter((c) => c.kind !== 'group');
    if (columnId) {
      for (const board of this.boards) {
        const column = board.columns.find((c) => c.id === columnId);
        if (column) return cards(column);
      }
    }
    const column = this.boards[this.activeBoard]?.columns.find((c) => c.name === columnName);
    return column ? cards(column) : [];
  }

  get hasStoryGraph(): boolean {
    return this.play.nodes.length > 0;
  }

  get usesPlayDirectives(): boolean {
    const p = this.play;
    const declared =
      Object.keys(p.characters).length + Object.keys(p.variables).length + Object.keys(p.transforms).length +
      Object.keys(p.assets.backgrounds).length + Object.keys(p.assets.sprites).length + Object.keys(p.assets.audio).length;
    return declared > 0 || p.nodes.some((n) => n.directives.length > 0);
  }

  storyShape(): string {
    if (this.play.nodes.length === 0) return '';
    const entry = this.play.story.entryNodeId;
    const lines = [entry ? `Entry beat: ${entry}` : 'No entry beat is declared.'];
    const routes = new Map<string, PlayNode[]>();
    for (const node of this.play.nodes) {
      const list = routes.get(node.route) ?? [];
      list.push(node);
      routes.set(node.route, list);
    }
    for (const [route, nodes] of routes) {
      const label = this.play.routes[route]?.label || route;
      const choices = nodes.filter((n) => n.type === 'choice').length;
      const endings = nodes.filter((n) => n.type === 'ending').length;
      lines.push(`- ${label}: ${nodes.length} beats, ${choices} choices, ${endings} endings`);
    }
    return lines.join('\n');
  }

  outlineLines(): string[] {
    const lines: string[] = [];
    for (const board of this.boards) {
      for (const column of board.columns) {
        if (lines.length > 0) lines.push('');
        lines.push(`# ${this.columnPlace(board, column)}`);
        if (column.items.length === 0) lines.push('  (no cards)');
        for (const card of column.items) {
          const title = firstLine(card.text);
          if (card.kind === 'group') lines.push(`  - [group:${card.id}] ${title || '(untitled group)'}`);
          else lines.push(`${card.groupId ? '    ' : '  '}- [card:${card.id}] ${title || '(empty card)'}`);
        }
      }
    }
    return lines;
  }

  boardOutline(budget = Infinity): string {
    const lines = this.outlineLines();
    return budget === Infinity ? lines.join('\n') : cutOutline(lines, budget);
  }

  cardRecords(cards: readonly Card[]): string[] {
    return cards.filter((c) => c.kind !== 'group').map((c) => this.cardContext(c.id));
  }

  boardContent(budget = Infinity): string {
    const cards: Card[] = [];
    for (const board of this.boards) for (const column of board.columns) cards.push(...column.items);
    const records = this.cardRecords(cards);
    return budget === Infinity ? records.join('\n\n') : cutRecords(records, budget);
  }
}
