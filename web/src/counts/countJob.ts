// Counting a whole document a slice at a time: a board of many thousands of columns takes longer
// than a frame to count, so the work is done in pieces with the page answering between them.
import type { Board, Card } from '../document';
import { countCard, type CountOptions } from './countCard';
import { filterVisibleItems } from './visibleItems';
import { addCounts, NO_COUNTS, type Counts } from './countText';

export interface DocumentCounts {
  /** Counts of the boards that asked for them, by board id. */
  perBoard: Map<string, Counts>;
  total: Counts;
}

export interface CountJobInput {
  boards: readonly Board[];
  options: CountOptions;
  /** Whether a board's own count is shown. */
  shown: (board: Board) => boolean;
  /** Whether the document's total is shown; boards not shown are then still counted. */
  totalShown: boolean;
}

/** Boards counted the last time with the same options are taken as they were. */
type BoardMemo = WeakMap<Board, { options: CountOptions; counts: Counts }>;

/** Whether two option sets count a board alike; the boards matter only to instance expansion. */
export function sameCounting(a: CountOptions, b: CountOptions): boolean {
  return (
    a.filter === b.filter &&
    a.filterMode === b.filterMode &&
    a.cardSyntax === b.cardSyntax &&
    a.includeInstances === b.includeInstances &&
    a.documentPath === b.documentPath &&
    a.storyCues === b.storyCues &&
    (!a.includeInstances || a.boards === b.boards)
  );
}

export class DocumentCountJob {
  private boardIndex = 0;
  private columnIndex = 0;
  private boardTotal: Counts = NO_COUNTS;
  /** Whether the board in hand is shown, asked once per board. */
  private wanted: boolean | null = null;
  /** The cards of the column in hand that the filter leaves, and how many are counted. */
  private cards: readonly Card[] | null = null;
  private cardIndex = 0;
  private readonly counts: DocumentCounts = { perBoard: new Map(), total: NO_COUNTS };
  done = false;

  constructor(
    private readonly input: CountJobInput,
    private readonly memo: BoardMemo = new WeakMap(),
    private readonly now: () => number = () => performance.now(),
  ) {}

  /** Counts until the document is done or `budgetMs` has passed; answers whether it is done. */
  step(budgetMs: number): boolean {
    const { boards, options, shown, totalShown } = this.input;
    const until = this.now() + budgetMs;
    while (!this.done) {
      const board = boards[this.boardIndex];
      if (!board) {
        this.done = true;
        break;
      }
      const wanted = (this.wanted ??= shown(board));
      if (!wanted && !totalShown) {
        this.nextBoard();
        continue;
      }
      const known = this.columnIndex === 0 ? this.memo.get(board) : undefined;
      if (known && sameCounting(known.options, options)) {
        this.finishBoard(board, known.counts, wanted);
        continue;
      }
      const column = board.columns[this.columnIndex];
      if (column) {
        // A column may hold thousands of cards: the budget is asked after each card.
        this.cards ??= column.items.length === 0 ? [] : filterVisibleItems(column, options.filter ?? '', options.filterMode ?? 'text');
        const card = this.cards[this.cardIndex];
        if (card) {
          this.boardTotal = addCounts(this.boardTotal, countCard(card, column, board, options));
          this.cardIndex++;
        } else {
          this.columnIndex++;
          this.cards = null;
          this.cardIndex = 0;
          continue;
        }
      } else {
        this.memo.set(board, { options, counts: this.boardTotal });
        this.finishBoard(board, this.boardTotal, wanted);
      }
      if (this.now() >= until) break;
    }
    return this.done;
  }

  get result(): DocumentCounts {
    return this.counts;
  }

  private finishBoard(board: Board, counts: Counts, wanted: boolean): void {
    if (wanted) this.counts.perBoard.set(board.id, counts);
    this.counts.total = addCounts(this.counts.total, counts);
    this.nextBoard();
  }

  private nextBoard(): void {
    this.boardIndex++;
    this.columnIndex = 0;
    this.boardTotal = NO_COUNTS;
    this.wanted = null;
    this.cards = null;
    this.cardIndex = 0;
  }
}
