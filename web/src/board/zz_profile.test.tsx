import { act, fireEvent, render } from '@testing-library/react';
import { Profiler } from 'react';
import { afterEach, beforeEach, it } from 'vitest';
import { AppProvider } from '../document-state';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { BoardSurface } from './BoardSurface';
import { CardRendererProvider, ItemCardView, type CardRenderer } from './cardView';

function doc(cards: number, columns = 10) {
  const lines = ['---', 'file_open: false', 'language: en', 'auto_save: false', '---', '', '# Saga', ''];
  const per = Math.ceil(cards / columns);
  let made = 0;
  for (let c = 0; c < columns; c++) {
    lines.push(`## Chapter ${c + 1}`, '');
    for (let i = 0; i < per && made < cards; i++) {
      made++;
      lines.push(`* Scene ${made}: the tide turns at the harbour ::#draft`, `  Mara counts ${made} gulls and writes the number in the margin.`, '  She **never** tells anyone why.');
    }
    lines.push('');
  }
  lines.push('## Archive', '');
  return lines.join('\n') + '\n';
}

let h: Harness;
let drawn: Map<string, number>;
let commits: Array<{ phase: string; d: number }>;
beforeEach(async () => {
  h = createHarness();
  const t0 = performance.now();
  await openIn(h, doc(5000));
  console.log('open', performance.now() - t0);
  drawn = new Map();
  commits = [];
});
afterEach(() => h.dispose());

const countingRenderer: CardRenderer = (props) => (
  <Profiler id={props.card.id} onRender={(id) => drawn.set(id, (drawn.get(id) ?? 0) + 1)}>
    <ItemCardView {...props} />
  </Profiler>
);

it('profiles', () => {
  let t0 = performance.now();
  render(
    <Profiler id="root" onRender={(_id, phase, d) => commits.push({ phase, d })}>
      <AppProvider session={h.session}>
        <CardRendererProvider value={countingRenderer}>
          <BoardSurface />
        </CardRendererProvider>
      </AppProvider>
    </Profiler>,
  );
  console.log('render', performance.now() - t0, 'cards drawn', drawn.size, 'dom cards', document.querySelectorAll('[data-card-root]').length, commits);
  const card = document.querySelectorAll<HTMLElement>('[data-card-root]')[5]!;
  drawn.clear(); commits = [];
  t0 = performance.now();
  act(() => { card.focus(); });
  console.log('focus', performance.now() - t0, drawn.size, commits.map((c) => c.d));
  drawn.clear(); commits = [];
  t0 = performance.now();
  fireEvent.keyDown(card, { key: 'Enter' });
  console.log('enter', performance.now() - t0, drawn.size, commits.map((c) => c.d));
  const field = card.querySelector('textarea')!;
  for (let i = 0; i < 3; i++) {
    drawn.clear(); commits = [];
    t0 = performance.now();
    fireEvent.keyDown(field, { key: 'a' });
    fireEvent.change(field, { target: { value: field.value + 'a' } });
    fireEvent.keyUp(field, { key: 'a' });
    console.log('key', performance.now() - t0, drawn.size, commits.map((c) => c.d));
  }
});
