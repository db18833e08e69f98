// The board's read view in the main area: the cards of the shown columns in reading order.
import { CardContent } from '../card-content';
import type { DocumentWindowState } from '../document-state';
import { visibleItemIndices } from '../filter';

export function BoardReadView({ state }: { state: DocumentWindowState }) {
  const board = state.boards[state.activeBoard];
  if (!board) return null;
  return (
    <div className="board-read-view" role="document">
      {board.columns
        .filter((column) => !column.isArchive)
        .map((column) => (
          <section key={column.id} className="board-read-column">
            <h3>{column.name}</h3>
            {visibleItemIndices(column, state.filter, state.filterMode, state.collapsedGroups).map((i) => {
              const card = column.items[i]!;
              return <CardContent key={card.id} text={card.text} options={{ syntax: card.syntax ?? 'markdown', cardId: card.id }} />;
            })}
          </section>
        ))}
    </div>
  );
}
