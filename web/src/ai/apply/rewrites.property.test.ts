import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { createDefaultDocumentSettings, type Card } from '../../document';
import { AiFailure } from './failure';
import { replaceProse } from './proseOnly';

const settings = createDefaultDocumentSettings();
const line = fc.constantFrom('The rain.', 'She waits.', 'A door.', 'Night falls.', '', 'He runs.');

const commentedCard = fc
  .array(line, { minLength: 1, maxLength: 8 })
  .filter((lines) => lines.some((l) => l !== ''))
  .chain((lines) =>
    fc.record({
      lines: fc.constant(lines),
      comments: fc.dictionary(fc.integer({ min: 0, max: lines.length - 1 }).map(String), fc.constantFrom('check', 'why?', 'later')),
    }),
  );

type Edit = { kind: 'insert' | 'delete' | 'change'; at: number; text: string };
const edits = fc.array(
  fc.record({ kind: fc.constantFrom<'insert' | 'delete' | 'change'>('insert', 'delete', 'change'), at: fc.nat(10), text: line }),
  { maxLength: 4 },
);

function rewrite(lines: readonly string[], changes: readonly Edit[]): string[] {
  const out = [...lines];
  for (const e of changes) {
    const at = out.length === 0 ? 0 : e.at % (out.length + (e.kind === 'insert' ? 1 : 0));
    if (e.kind === 'insert') out.splice(at, 0, e.text);
    else if (e.kind === 'delete' && out.length > 0) out.splice(at, 1);
    else if (out.length > 0) out[at] = `${out[at]} ${e.text}`.trim();
  }
  return out;
}

describe('rewrites of commented cards', () => {
  it('never leave a comment on a changed line, and keep every comment they accept', () => {
    fc.assert(
      fc.property(commentedCard, edits, ({ lines, comments }, changes) => {
        const card: Card = {
          id: 'c', text: lines.join('\n').trimEnd(), important: 0, dueDate: null, tags: [], kind: 'card', groupId: null,
          lineComments: Object.fromEntries(Object.entries(comments).filter(([k]) => Number(k) < lines.join('\n').trimEnd().split('\n').length).map(([k, v]) => [Number(k), v])),
        };
        const replacement = rewrite(card.text.split('\n'), changes).join('\n');
        let next: Card;
        try {
          next = replaceProse(card, replacement, settings);
        } catch (error) {
          expect(error).toBeInstanceOf(AiFailure);
          expect(['ai.feedback.commentedLine', 'ai.feedback.cardRequired', 'ai.feedback.proseOnly']).toContain((error as Error).message);
          return;
        }
        const oldLines = card.text.split('\n');
        const newLines = next.text.split('\n');
        const kept = Object.entries(next.lineComments ?? {});
        expect(kept.length).toBe(Object.keys(card.lineComments ?? {}).length);
        for (const [at, comment] of kept) {
          const line = newLines[Number(at)];
          const source = Object.entries(card.lineComments!).some(([i, c]) => c === comment && oldLines[Number(i)] === line);
          expect(source, `comment "${comment}" sits on the unchanged line it was written on`).toBe(true);
        }
      }),
      { numRuns: 300 },
    );
  });
});
