import { describe, expect, it } from 'vitest';
import { parseMarkup } from './markup';

describe('parseMarkup', () => {
  it.each([
    ['plain', ['plain']],
    ['a **b** c', ['a ', { kind: 'strong', children: ['b'] }, ' c']],
    ['~~gone~~ and <u>under</u>', [{ kind: 'del', children: ['gone'] }, ' and ', { kind: 'u', children: ['under'] }]],
    ['**bold *and italic* here**', [{ kind: 'strong', children: ['bold ', { kind: 'em', children: ['and italic'] }, ' here'] }]],
    ['_soft_ words', [{ kind: 'em', children: ['soft'] }, ' words']],
    // underscores inside a word are the word's own
    ['snake_case_name', ['snake_case_name']],
    // the earliest match wins over a longer rule further on
    ['*x* **y**', [{ kind: 'em', children: ['x'] }, ' ', { kind: 'strong', children: ['y'] }]],
    ['an *open star', ['an *open star']],
  ])('%s', (text, expected) => {
    expect(parseMarkup(text)).toEqual(expected);
  });
});
