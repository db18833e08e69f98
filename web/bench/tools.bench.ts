import { bench, describe } from 'vitest';
import type { Board, Card, Column } from '../src/document';
import { initialDocumentWindowState } from '../src/document-state';
import { builtInCommands } from '../src/command-palette/builtins';
import { listEntries } from '../src/command-palette/commandList';
import { rankEntries } from '../src/command-palette/ranking';
import { testContext } from '../src/command-palette/testing';
import { findMatches } from '../src/find-replace/matches';
import { buildFindPattern } from '../src/find-replace/pattern';
import { planReplacement } from '../src/find-replace/replace';
import { scanSections } from '../src/editing/sections';
import { buildOutlineTree } from '../src/outline/tree';
import { clearHeadingCache } from '../src/outline/headingCache';
import { Samples } from './samples';
import { sequence } from './random';

// The workspace tools against the bare work under them, each pair measured in the same run and
// printed as a ratio: ranking the palette's commands against a substring scan of their titles,
// find and replace against one RegExp pass over the texts, and the outline tree against
// scanSections alone. BENCH_SMOKE keeps the smoke run short.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
const timing = smoke ? { time: 0, iterations: 2, warmupTime: 0, warmupIterations: 0 } : { time: 1500, iterations: 10, warmupTime: 200, warmupIterations: 2 };

const WORDS = ['Anna', 'walks', 'into', 'the', 'quiet', 'room', 'and', 'sees', 'a', 'letter', 'on', 'table', 'Straße', 'garden', 'night', 'rain', 'door', 'café', 'storm', 'lantern'];

const card = (id: string, text: string, tags: string[] = []): Card => ({ id, text, tags, important: 0, dueDate: null, kind: 'card', groupId: null });

function boardsOf(boardCount: number, columnCount: number, cardsPerColumn: number, wordsPerCard: number, headings: boolean): Board[] {
  const next = sequence(7);
  const pick = () => WORDS[Math.floor(next() * WORDS.length)]!;
  const line = (n: number) => Array.from({ length: n }, pick).join(' ');
  let n = 0;
  return Array.from({ length: boardCount }, (_, b) => ({
    id: `b${b}`,
    name: `Board ${b + 1}`,
    settings: { columnWidth: { default: 'normal' }, cardSyntaxColumns: {}, boardCountMode: null, exportIncluded: true } as unknown as Board['settings'],
    columns: Array.from({ length: columnCount }, (_, c): Column => ({
      id: `b${b}k${c}`,
      name: `Column ${c + 1}`,
      isArchive: false,
      tint: null,
      items: Array.from({ length: cardsPerColumn }, () => {
        const id = `c${n++}`;
        const body = line(wordsPerCard);
        const text = headings && n % 2 === 0 ? `# ${line(3)}\n${body}\n## ${line(2)}\n${line(4)}` : body;
        return card(id, text, n % 5 === 0 ? ['draft', 'act-1'] : []);
      }),
    })),
  }));
}

const samples = new Samples();
function measured(group: string, name: string, run: () => void, pair: [string, string]) {
  return samples.measure(`${group}:${name}`, run, timing, () => {
    if (name === pair[1]) samples.reportBaseline(group, pair);
  });
}

// Ranking: every command of a 50-board, 40-column document, sub-commands included, for each key of a query.
{
  const size = smoke ? { boards: 3, columns: 4 } : { boards: 50, columns: 40 };
  const boards = boardsOf(size.boards, size.columns, 1, 3, false);
  const ctx = testContext({ ...initialDocumentWindowState(), boards, documentHandle: { kind: 'path', path: '/x.md' }, focusedItemIndex: 0 });
  const query = 'move card to column 3';
  const prefixes = Array.from({ length: query.length }, (_, i) => query.slice(0, i + 1));
  const entries = listEntries({ builtIns: builtInCommands(ctx), contributed: [], hasDocument: true, subMenu: null, query: 'x', ctx, sectionLabel: (s) => s });
  const titles = entries.map((e) => e.command.title);
  const group = `palette ranking (${entries.length} commands)`;
  const pair: [string, string] = ['substring scan', 'rankEntries'];
  describe(group, () => {
    bench('baseline: case-insensitive substring scan of the titles', ...measured(group, pair[0], () => {
      for (const p of prefixes) {
        const q = p.toLowerCase();
        titles.filter((t) => t.toLowerCase().includes(q));
      }
    }, pair));
    bench('rankEntries for each key typed', ...measured(group, pair[1], () => {
      for (const p of prefixes) rankEntries(entries, p, { view: 'board', recent: [] });
    }, pair));
  });
}

// Find and replace: a 200,000-word, 5,000-card document.
{
  const size = smoke ? { columns: 2, cards: 20, words: 40 } : { columns: 10, cards: 500, words: 40 };
  const boards = boardsOf(1, size.columns, size.cards, size.words, false);
  const texts = boards.flatMap((b) => b.columns.flatMap((c) => c.items.flatMap((i) => [i.text, ...i.tags])));
  const pattern = buildFindPattern('the', { caseSensitive: false, wholeWord: true, regex: false });
  const regex = pattern.kind === 'pattern' ? pattern.regex : /the/giu;
  const group = `find and replace (${size.columns * size.cards} cards, ${size.columns * size.cards * size.words} words)`;
  const pair: [string, string] = ['RegExp pass', 'find and plan replace all'];
  describe(group, () => {
    bench('baseline: one RegExp pass over the texts', ...measured(group, pair[0], () => {
      const re = new RegExp(regex.source, regex.flags);
      let count = 0;
      for (const text of texts) {
        re.lastIndex = 0;
        while (re.exec(text)) count++;
      }
      return void count;
    }, pair));
    bench('findMatches and planReplacement', ...measured(group, pair[1], () => void planReplacement(boards, findMatches(boards, regex), 'a'), pair));
  });
}

// The outline: the tree of 5,000 cards against scanSections alone.
{
  const size = smoke ? { columns: 2, cards: 20 } : { columns: 10, cards: 500 };
  const boards = boardsOf(1, size.columns, size.cards, 12, true);
  const texts = boards.flatMap((b) => b.columns.flatMap((c) => c.items.map((i) => i.text)));
  const settings = { cardSyntax: 'markdown', storyCues: {} } as unknown as Parameters<typeof buildOutlineTree>[0]['settings'];
  const group = `outline tree (${size.columns * size.cards} cards)`;
  const pair: [string, string] = ['scanSections', 'buildOutlineTree'];
  describe(group, () => {
    bench('baseline: scanSections over the texts', ...measured(group, pair[0], () => void texts.map(scanSections), pair));
    bench('buildOutlineTree, cache empty', ...measured(group, pair[1], () => {
      clearHeadingCache();
      buildOutlineTree({ boards, settings, scope: 'all', activeBoardId: 'b0', cardEntries: true, budgetMs: Number.POSITIVE_INFINITY });
    }, pair));
  });
}
