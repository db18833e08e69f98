import { describe, expect, it } from 'vitest';
import { aiTexts } from './aiTexts';

function keyPaths(tree: object, prefix = ''): string[] {
  return Object.entries(tree).flatMap(([k, v]) => (typeof v === 'string' ? [`${prefix}${k}`] : keyPaths(v as object, `${prefix}${k}.`)));
}

describe('AI texts', () => {
  it('German has the English key tree, with no empty text', () => {
    expect(keyPaths(aiTexts.de).sort()).toEqual(keyPaths(aiTexts.en).sort());
    for (const language of ['en', 'de'] as const) {
      for (const path of keyPaths(aiTexts[language])) {
        const text = path.split('.').reduce<any>((node, k) => node[k], aiTexts[language]) as string;
        expect(text.trim(), path).not.toBe('');
      }
    }
  });
});
