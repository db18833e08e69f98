import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { parseBoardDocument, serializeBoardDocument, type Board } from '../../document';
import { applyMapActions } from '../../editing';
import { analyzeNarrative } from '../../story';
import { run } from './testState';
import { renormalise } from './work';

function hasCycle(state: StoryEngineState): boolean {
  const { nodes, links } = renormalise(state, 'play');
  const indegree = new Map(nodes.map((n) => [n.nodeId, (links.incoming.get(n.nodeId) ?? []).length]));
  const queue = [...indegree].filter(([, n]) => n === 0).map(([id]) => id);
  while (queue.length > 0) {
    const id = queue.shift()!;
    indegree.delete(id);
    for (const next of links.outgoing.get(id) ?? []) {
      if (!indegree.has(next)) continue;
      indegree.set(next, indegree.get(next)! - 1);
      if (indegree.get(next) === 0) queue.push(next);
    }
  }
  return indegree.size > 0;
}
import type { StoryCommand, StoryEngineState } from './types';

const TAGS = ['', ' #story', ' #story #type/ending', ' #story #type/choice', ' #story #route/side', ' #author-only'];

function documentText(cards: { text: string; tags: number }[], split: number): string {
  const lines = ['# Tale', '', '## Act', ''];
  cards.forEach((c, i) => {
    if (i === split) lines.push('', '## Act two', '');
    lines.push(`* ${c.text}${TAGS[c.tags]}`);
  });
  return [...lines, '', '## Archive', ''].join('\n');
}

function positions(boards: readonly Board[]): Map<string, string> {
  const out = new Map<string, string>();
  boards.forEach((b, bi) => b.columns.forEach((c, ci) => c.items.forEach((card, i) => out.set(card.id, `${bi}.${ci}.${i}`))));
  return out;
}

function edgesByPlace(state: { boards: Board[]; settings: StoryEngineState['settings'] }): string[] {
  const at = positions(state.boards);
  const { edges } = analyzeNarrative(state.boards, 0, state.settings, { scope: 'map' });
  return edges.map((e) => `${at.get(e.source)}>${at.get(e.target)}:${e.kind}:${e.outcomeId ?? ''}:${e.label}`).sort();
}

const story = fc.record({
  cards: fc.array(fc.record({ text: fc.constantFrom('Gate', 'Hall', 'Door', 'Well', 'Tower', 'Road'), tags: fc.nat(TAGS.length - 1) }), { minLength: 2, maxLength: 7 }),
  split: fc.nat(7),
});

const pick = fc.nat(20);
const commandOf = fc.oneof(
  fc.record({ type: fc.constant('connect'), a: pick, b: pick }),
  fc.record({ type: fc.constant('disconnect'), a: pick, b: pick }),
  fc.record({ type: fc.constant('createConnected'), a: pick, b: pick }),
  fc.record({ type: fc.constant('setType'), a: pick, b: fc.nat(4) }),
  fc.record({ type: fc.constant('setStart'), a: pick, b: fc.nat(1) }),
  fc.record({ type: fc.constant('addScene'), a: pick, b: pick }),
  fc.record({ type: fc.constant('addOutcome'), a: pick, b: pick }),
  fc.record({ type: fc.constant('connectSequence'), a: pick, b: pick }),
  fc.record({ type: fc.constant('rejoin'), a: pick, b: pick }),
  fc.record({ type: fc.constant('setRoute'), a: pick, b: fc.nat(1) }),
  fc.record({ type: fc.constant('editConnection'), a: pick, b: pick }),
);

function toCommand(raw: { type: string; a: number; b: number }, ids: string[], state: StoryEngineState): StoryCommand {
  const a = ids[raw.a % ids.length]!;
  const b = ids[raw.b % ids.length]!;
  switch (raw.type) {
    case 'connect': return { type: 'connect', id: a, targetId: b };
    case 'disconnect': return { type: 'disconnect', id: a, targetId: b };
    case 'createConnected': return { type: 'createConnected', sourceId: a, text: 'New passage' };
    case 'setType': return { type: 'setType', id: a, value: ['standard', 'scene', 'choice', 'ending', 'note'][raw.b]! };
    case 'setStart': return { type: 'setStart', id: a, value: raw.b === 1 };
    case 'addScene': return { type: 'addScene', text: 'Added', afterId: a };
    case 'addOutcome': return { type: 'addOutcome', id: a, text: 'Option', destination: { id: b } };
    case 'connectSequence': return { type: 'connectSequence', ids: [a, b, ids[(raw.a + 1) % ids.length]!] };
    case 'rejoin': return { type: 'rejoin', ids: [a, ids[(raw.a + 1) % ids.length]!], destination: { id: b } };
    case 'editConnection': {
      const edges = analyzeNarrative(state.boards, 0, state.settings, { scope: 'map' }).edges;
      const edge = edges[raw.a % Math.max(1, edges.length)];
      if (!edge) return { type: 'disconnect', id: a, targetId: b };
      return raw.b % 3 === 0 ? { type: 'editConnection', edge, sourceId: b } : raw.b % 3 === 1 ? { type: 'editConnection', edge, destination: { id: b } } : { type: 'editConnection', edge };
    }
    default: return { type: 'setRoute', ids: [a], value: raw.b === 1 ? 'side' : '' };
  }
}

describe('story commands over generated stories', () => {
  it('either refuse without a trace or replay exactly and survive a save', () => {
    const applied = new Set<string>();
    fc.assert(
      fc.property(story, fc.array(commandOf, { minLength: 1, maxLength: 4 }), ({ cards, split }, raws) => {
        const document = parseBoardDocument(documentText(cards, split));
        let state: StoryEngineState = {
          boards: document.boards,
          activeBoard: 0,
          focusedColumnIndex: 0,
          settings: document.settings,
          readOnly: false,
          fileConflict: null,
          documentHandle: { kind: 'path', path: '/stories/tale.md' },
          undoStack: [],
        };
        for (const raw of raws) {
          const ids = state.boards.flatMap((b) => b.columns.filter((c) => !c.isArchive).flatMap((c) => c.items.map((item) => item.id)));
          const command = toCommand(raw, ids, state);
          const before = JSON.stringify(state);
          let result;
          try {
            result = run(state, command);
          } catch (error) {
            expect(error).toBeInstanceOf(Error);
            expect(JSON.stringify(state)).toBe(before);
            continue;
          }
          const doc = { boards: state.boards, settings: state.settings, fileOpen: true, hasWelcomeScreenSettings: false };
          const replayed = applyMapActions(doc, result.actions, state.boards, state.settings);
          if (result.actions.length > 0) {
            expect(replayed.applied).toBe(true);
            expect(replayed.document.boards).toEqual(result.state.boards);
            expect(replayed.document.settings).toEqual(result.state.settings);
          }
          expect(JSON.stringify(state)).toBe(before);
          const tags = result.state.boards.flatMap((b) => b.columns.flatMap((c) => c.items.flatMap((item) => item.tags)));
          expect(tags.filter((tag) => tag.includes('__c'))).toEqual([]);
          const reread = parseBoardDocument(serializeBoardDocument(result.state.boards, result.state.settings, true));
          expect(edgesByPlace(reread)).toEqual(edgesByPlace(result.state));
          expect(hasCycle(result.state)).toBe(false);
          if (result.actions.length > 0) applied.add(command.type);
          state = result.state;
        }
      }),
      { numRuns: 80, seed: 31 },
    );
    // The run must have exercised real edits, not only refusals.
    expect([...applied]).toEqual(expect.arrayContaining(['connect', 'createConnected', 'setType', 'addScene', 'editConnection']));
  });
});
