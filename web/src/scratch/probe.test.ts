import { readBoardDocument } from '../document';
import { unified } from 'unified';
import remarkParse from 'remark-parse';
import { REMARK_PLUGINS } from '../card-content/markdown/pipeline';

function time(label: string, f: () => unknown) {
  const t = performance.now();
  f();
  console.log(label, Math.round(performance.now() - t), 'ms');
}
const proc = unified().use(remarkParse).use(REMARK_PLUGINS);
const md = (text: string) => proc.runSync(proc.parse(text));
const plain = unified().use(remarkParse);
it('probe', () => {
  for (const n of [] as number[]) {
    const line = 'word '.repeat(n / 5);
    time(`plain md ${n}`, () => plain.parse(line));
    time(`card md ${n}`, () => md(line));
  }
  for (const d of [] as number[]) {
    const nestList = Array.from({ length: d }, (_, i) => ' '.repeat(i * 2) + '- x').join('\n');
    time(`md ${d} lists`, () => md(nestList));
    const nest2 = Array.from({ length: d }, (_, i) => '  '.repeat(i) + '* x').join('\n');
  }
  for (const d of [3000]) {
    time(`md ${d} quotes`, () => md('>'.repeat(d) + ' x'));
    time(`md ${d} brackets`, () => md('['.repeat(d) + 'x' + ']'.repeat(d)));
    time(`md ${d} stars`, () => md('*'.repeat(d) + 'x' + '*'.repeat(d)));
    time(`md ${d} _`, () => md('_'.repeat(d) + 'x' + '_'.repeat(d)));
  }
}, 600000);
