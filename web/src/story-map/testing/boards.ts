// Small documents for the map's tests and benchmarks, built directly as board models.
import type { Board, Card, Column } from '../../document/model';

let counter = 0;
export function testId(prefix = 'n'): string {
  counter += 1;
  return `${prefix}${counter.toString(36)}`;
}

export function card(text: string, extra: Partial<Card> = {}): Card {
  return { id: testId('c'), text, important: 0, dueDate: null, tags: [], kind: 'card', groupId: null, ...extra };
}

export function column(name: string, items: Card[]): Column {
  return { id: testId('k'), name, isArchive: false, items, tint: null };
}

export function board(name: string, columns: Column[]): Board {
  return { id: testId('b'), name, settings: {} as Board['settings'], columns };
}

/** `cards` cards spread over boards of up to 4 columns of up to 50 cards. */
export function documentOf(cards: number, prefix = 'Scene'): Board[] {
  const boards: Board[] = [];
  let made = 0;
  let b = 0;
  while (made < cards) {
    const columns: Column[] = [];
    for (let c = 0; c < 4 && made < cards; c++) {
      const items: Card[] = [];
      for (let i = 0; i < 50 && made < cards; i++) items.push(card(`${prefix} ${made++}`, { tags: made % 7 === 0 ? ['draft'] : [] }));
      columns.push(column(`Column ${c}`, items));
    }
    boards.push(board(`Board ${b++}`, columns));
  }
  return boards;
}

/** The same document parsed again: equal content, every id new. */
export function reparsed(boards: readonly Board[]): Board[] {
  return boards.map((b) => {
    const columns = b.columns.map((c) => {
      const ids = new Map(c.items.map((i) => [i.id, testId('c')]));
      return { ...c, id: testId('k'), items: c.items.map((i) => ({ ...i, id: ids.get(i.id)!, groupId: i.groupId === null ? null : (ids.get(i.groupId) ?? null) })) };
    });
    return { ...b, id: testId('b'), columns };
  });
}

export function cardCount(boards: readonly Board[]): number {
  return boards.reduce((n, b) => n + b.columns.reduce((m, c) => m + c.items.length, 0), 0);
}
