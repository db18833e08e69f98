import { describe, expect, it } from 'vitest';
import { parsePlayTag } from '../../story';
import { changeTag, conditionTag } from './logicTags';

const variables = { gold: { init: 5 }, has_key: { init: false }, mood: { init: 'calm' } };

describe('condition tags', () => {
  it.each([
    ['a number comparison', 'gold', '>=', ' 3 ', { tag: 'vn/if/gold >= 3' }],
    ['a boolean', 'has_key', '==', 'true', { tag: 'vn/if/has_key == true' }],
    ['a text as a quoted value', 'mood', '!=', 'very "sad"', { tag: 'vn/if/mood != "very \\"sad\\""' }],
    ['a name that is no variable', '2x', '==', '1', { error: 'conditionVariable' }],
    ['an undeclared variable', 'silver', '==', '1', { error: 'conditionVariable' }],
    ['an ordering on a text', 'mood', '<', 'x', { error: 'conditionVariable' }],
    ['a number that is not finite', 'gold', '==', 'NaN', { error: 'finiteNumber' }],
    ['a boolean that is neither', 'has_key', '==', 'yes', { error: 'trueOrFalse' }],
  ] as const)('%s', (_, variable, op, value, expected) => {
    expect(conditionTag('vn', variables, variable, op, value)).toEqual(expected);
  });

  it('writes tags the play reader takes as conditions and changes', () => {
    const guard = conditionTag('vn', variables, 'mood', '==', 'a / b');
    expect(parsePlayTag((guard as { tag: string }).tag, 'vn')?.kind).toBe('guard');
    const change = changeTag('vn', variables, 'gold', '-=', '2');
    expect(parsePlayTag((change as { tag: string }).tag, 'vn')).toMatchObject({ kind: 'mutation', mutation: { name: 'gold', op: '-=' } });
  });
});

describe('variable change tags', () => {
  it.each([
    ['increase a number', 'gold', '+=', '2', { tag: 'vn/set/gold += 2' }],
    ['set a text', 'mood', '=', 'glad', { tag: 'vn/set/mood = "glad"' }],
    ['increase a text', 'mood', '+=', '1', { error: 'needsNumber' }],
    ['decrease a boolean', 'has_key', '-=', '1', { error: 'needsNumber' }],
    ['an undeclared variable', 'silver', '=', '1', { error: 'changeVariable' }],
  ] as const)('%s', (_, variable, op, value, expected) => {
    expect(changeTag('vn', variables, variable, op, value)).toEqual(expected);
  });
});
