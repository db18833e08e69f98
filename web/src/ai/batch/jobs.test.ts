import { describe, expect, it } from 'vitest';
import { BATCH_STORAGE_KEY, cardTitleOf, fingerprint, isFinished, jobTitle, pruneJobs, readJobs } from './jobs';
import { job } from './testJobs';

describe('stored batch jobs', () => {
  it('drops unreadable entries and reads the older sent-texts form', () => {
    const { sentCards: _unused, ...older } = job('old');
    const text = JSON.stringify([job('a'), { ...job('b'), createdAt: 'yesterday' }, { ...job('c'), request: null }, 7, { ...older, sentTexts: { k1: '![[map.png]]\nThe keeper wakes', k2: 3 } }]);
    const jobs = readJobs(text);
    expect(jobs.map((j) => j.id)).toEqual(['a', 'old']);
    expect(jobs[1]!.sentCards).toEqual({ k1: { hash: fingerprint('![[map.png]]\nThe keeper wakes'), full: true, title: 'The keeper wakes', board: '', column: '', index: -1 } });
    expect(readJobs('{not json')).toEqual([]);
    expect(readJobs(null)).toEqual([]);
    expect(BATCH_STORAGE_KEY).toBe('tessmarch.ai.batches.v1');
  });

  it('keeps 3 unfinished and the newest 40 of 45 finished jobs, newest first', () => {
    const finished = Array.from({ length: 45 }, (_, i) => job(`f${i}`, { createdAt: i, status: 'completed' }));
    const running = Array.from({ length: 3 }, (_, i) => job(`r${i}`, { createdAt: -10 - i }));
    const kept = pruneJobs([...running, ...finished]);
    expect(kept).toHaveLength(43);
    expect(kept.filter((j) => !isFinished(j)).map((j) => j.id)).toEqual(['r0', 'r1', 'r2']);
    expect(kept.filter(isFinished).map((j) => j.id)).toEqual(Array.from({ length: 40 }, (_, i) => `f${44 - i}`));
  });

  it.each([
    { patch: { status: 'in_progress' }, finished: false },
    { patch: { status: 'expired' }, finished: true },
    { patch: { error: { code: 'no_connection', message: '' } }, finished: true },
    { patch: { result: { text: 'x', finishReason: 'stop', inputTokens: 1, outputTokens: 1, cost: null } }, finished: true },
  ])('a job with $patch is finished: $finished', ({ patch, finished }) => {
    expect(isFinished(job('a', patch))).toBe(finished);
  });

  it('fingerprints in base 36 and titles cut to 60 characters', () => {
    expect(fingerprint('The keeper')).toMatch(/^[0-9a-z]+$/);
    expect(fingerprint('The keeper')).toBe(fingerprint('The keeper'));
    expect(fingerprint('The keeper')).not.toBe(fingerprint('The keeper.'));
    expect(cardTitleOf('x'.repeat(70))).toBe(`${'x'.repeat(59)}…`);
    expect(jobTitle({ instruction: '\n  Make it darker  \nmore' })).toBe('Make it darker');
  });
});
