import { bench, describe } from 'vitest';
import { estimateTokens } from '../src/ai/budget/estimate';
import { previewSnapshot, type BuildMessages } from '../src/ai/budget/snapshot';
import { allCardsSource, instructionSource, outlineSource } from '../src/ai/context/catalogue';
import { memoised } from '../src/ai/context/memo';
import { StoryContextIndex } from '../src/ai/context/storyIndex';
import { createDefaultBoardSettings, createDefaultDocumentSettings, serializeBoardDocument, type Board, type Card } from '../src/document';
import { Samples } from './samples';
import { sequence } from './random';

// The token estimate of a long mixed-script document against a bare pass over the same UTF-16
// code units, and a preview snapshot rebuilt for one instruction keystroke (outline and all-cards
// sources of a 5,000-card document) against one write of that document. Each pair runs in the
// same process and prints its ratio.
const env = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env;
const smoke = Boolean(env?.BENCH_SMOKE);
const WORDS = smoke ? 2000 : 200_000;
const CARDS = smoke ? 50 : 5000;
const timing = smoke
  ? { time: 0, iterations: 2, warmupTime: 0, warmupIterations: 0 }
  : { time: 3000, iterations: 10, warmupTime: 0, warmupIterations: 2 };

const next = sequence(7);
const VOCABULARY = [
  ['Anna', 'walks', 'into', 'the', 'quiet', 'room', 'and', 'sees', 'a', 'letter', 'café', 'Straße'],
  ['Анна', 'входит', 'в', 'тихую', 'комнату', 'и', 'видит', 'письмо', 'на', 'столе'],
  ['安娜', '走进', '安静的', '房间', '看见', '桌上', '一封信', '雨夜'],
];
const paragraph = (script: string[], n: number) => Array.from({ length: n }, () => script[Math.floor(next() * script.length)]!).join(' ');

// Paragraphs of 50 words, cycling Latin, Cyrillic and CJK.
const paragraphs: string[] = [];
for (let words = 0, i = 0; words < WORDS; words += 50, i++) paragraphs.push(paragraph(VOCABULARY[i % 3]!, 50));
const documentText = paragraphs.join('\n\n');

const card = (i: number): Card => ({ id: `c${i}`, text: `${paragraph(VOCABULARY[0]!, 6)}\n${paragraph(VOCABULARY[0]!, 30)}`, important: 0, dueDate: null, tags: [], kind: 'card', groupId: null });
const boards: Board[] = Array.from({ length: 5 }, (_, b) => ({
  id: `b${b}`,
  name: `Board ${b + 1}`,
  settings: createDefaultBoardSettings(),
  columns: Array.from({ length: 10 }, (_, c) => ({
    id: `b${b}c${c}`,
    name: `Column ${c + 1}`,
    isArchive: false,
    tint: null,
    items: Array.from({ length: CARDS / 50 }, (_, k) => card(b * 1000 + c * 100 + k)),
  })),
}));
const settings = createDefaultDocumentSettings();
const index = new StoryContextIndex(boards, 0);
const documentState = { boards };
const fixed = [outlineSource(index), allCardsSource(index)].map((s) => memoised(documentState, s));
const messages: BuildMessages = (sources) => [{ role: 'user', content: sources.map((s) => `### ${s.source.label}\n${s.text}`).join('\n\n') }];
const instruction = 'Suggest a stronger opening for the second act';
let keystroke = 0;
const first = previewSnapshot([instructionSource('Your request', instruction), ...fixed], null, messages);
if (!first.messages[0]!.content.includes(`[card:c${CARDS / 50 - 1}]`)) throw new Error('the all-cards source lacks the cards');

const samples = new Samples();
function measured<R>(name: string, pair: [string, string], label: string, run: () => R) {
  return samples.measure(name, run, timing, () => samples.reportPair(pair, label));
}

let sink = 0;
const estimateLabel = `token estimate of ${WORDS} words (Latin, Cyrillic, CJK), ${documentText.length} code units`;
const estimatePair: [string, string] = ['pass', 'estimate'];
describe(estimateLabel, () => {
  bench('baseline: a pass over the code units', ...measured('pass', estimatePair, estimateLabel, () => {
    let sum = 0;
    for (let i = 0; i < documentText.length; i++) sum += documentText.charCodeAt(i);
    sink ^= sum;
  }));
  bench('estimateTokens', ...measured('estimate', estimatePair, estimateLabel, () => {
    sink ^= estimateTokens(documentText);
  }));
});

const snapshotLabel = `preview snapshot per instruction keystroke, outline and all cards of ${CARDS} cards`;
const snapshotPair: [string, string] = ['write', 'snapshot'];
describe(snapshotLabel, () => {
  bench('baseline: one document write', ...measured('write', snapshotPair, snapshotLabel, () => {
    sink ^= serializeBoardDocument(boards, settings).length;
  }));
  bench('previewSnapshot after a keystroke', ...measured('snapshot', snapshotPair, snapshotLabel, () => {
    keystroke++;
    const typed = instruction + 'x'.repeat(keystroke % 8);
    sink ^= previewSnapshot([instructionSource('Your request', typed), ...fixed], null, messages).inputTokens;
  }));
});

if (sink === 0.5) console.log(sink);
