// Runs the reader and the card renderer once on a small sample while the page waits for the
// writer's file. Their code is compiled on its first run, which otherwise fell inside the first
// render of the board: drawing three cards took longer than reading them.
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { CardContent } from '../card-content';
import { readBoardDocument } from '../document';
import { untimed } from '../timing/userTiming';
import { runInIdleSteps } from './idleSteps';

const SAMPLE_CARDS = [
  '* Scene: the tide turns at the harbour ::#draft\n  Mara counts the gulls and writes the number in the margin.\n  She **never** tells anyone why.',
  '* A [link](https://example.org), `code`, *emphasis* and ~~gone~~ ::!! 2024-05-01',
  '* ## Plan\n\n  1. one\n  2. two\n\n  > quoted // a comment',
];
const SAMPLE_DOCUMENT = ['---', 'auto_save: false', '---', '', '# Sample', '', '## Ideas', '', ...Array.from({ length: 40 }, (_, i) => SAMPLE_CARDS[i % SAMPLE_CARDS.length]!), '', '## Archive', ''].join('\n');

let warmed = false;
let stop: (() => void) | null = null;

function drawOnce(text: string): void {
  const root = createRoot(document.createElement('div'));
  flushSync(() => root.render(<CardContent text={text} options={{ syntax: 'markdown' }} />));
  root.unmount();
}

/**
 * Once per page; what it draws is never attached to the document. In steps of one card each,
 * in idle time: a file chosen meanwhile is answered and read first, rather than behind the
 * whole warm-up.
 */
export function warmBoardCode(): void {
  // Under a test's act environment there is nothing to gain, and a root drawn outside act warns.
  const testing = (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT === true;
  if (warmed || testing || typeof document === 'undefined') return;
  warmed = true;
  stop = runInIdleSteps([
    (then) => {
      const read = untimed(() => readBoardDocument(SAMPLE_DOCUMENT));
      const cards = read.document.boards[0]?.columns[0]?.items.slice(0, SAMPLE_CARDS.length) ?? [];
      then(...cards.map((card) => () => untimed(() => drawOnce(card.text))));
    },
  ]);
}

/** A board is being drawn: it compiles the same code itself, and what is left would only hold
 * up its first frame. */
export function stopWarmingBoardCode(): void {
  warmed = true;
  stop?.();
}
