import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import {
  evaluateExpression,
  expressionVariables,
  parseExpression,
  parseTransformSpec,
  renderRenpyExpression,
  renderRenpyValue,
  resolvePosition,
  type Expression,
  type StoryValue,
} from '.';

function parse(text: string): Expression {
  const parsed = parseExpression(text);
  if (!parsed.ok) throw new Error(parsed.error);
  return parsed.expr;
}

describe('parseExpression', () => {
  it.each([
    ['', 'Empty expression'],
    ['   ', 'Empty expression'],
    ['1 2', 'Unexpected trailing tokens in expression'],
    ['(1 + 2', 'Expected closing parenthesis'],
    ['1 +', 'Unexpected token in expression'],
    ['a = 1', 'Unexpected character "=" in expression: a = 1'],
    ["'abc", "Unterminated string in expression: 'abc"],
    ['1.', 'Unexpected character "." in expression: 1.'],
  ])('%j fails with %s', (text, error) => {
    expect(parseExpression(text)).toEqual({ ok: false, error });
  });

  it('reads && || ! and words in any case', () => {
    expect(parse('!a && b || C')).toEqual(parse('(not a and b) OR C'));
    expect(parse('True')).toEqual({ type: 'bool', value: true });
  });

  it('takes a backslash in a string literally', () => {
    expect(parse("'it\\'s'")).toEqual({ type: 'str', value: "it's" });
  });

  it('never throws', () => {
    fc.assert(fc.property(fc.string(), (text) => void parseExpression(text)));
  });
});

describe('evaluateExpression', () => {
  const vars = { gold: 5, name: 'Ava', flag: true, empty: '' };
  it.each<[string, StoryValue]>([
    ['1 + 2 * 3', 7],
    ['(1 + 2) * 3', 9],
    ["'a' + 1", 'a1'],
    ["'x' + true", 'xTrue'],
    ['name + 0.5', 'Ava0.5'],
    ["1 == '1'", false],
    ['1 != true', true],
    ['(2 < 3) == true', true],
    ['1 < 2 == true', true],
    ['not gold', false],
    ['not empty', true],
    ['--2', 2],
    ['7 % 4', 3],
    ['1 / 0', Infinity],
    ["'b' > 'a'", true],
    ['gold >= 10 or flag', true],
    ['0 and missing', false],
    ['1 or missing', true],
    ['gold and name', true],
  ])('%s is %j', (text, value) => {
    expect(evaluateExpression(parse(text), vars)).toBe(value);
  });

  it.each([
    ['missing + 1', 'Unknown variable "missing"'],
    ["'a' < 1", 'Cannot compare string with number'],
    ['true < false', 'Cannot compare boolean with boolean'],
    ["'a' - 1", 'Operator "-" requires a number, got string'],
    ['2 * flag', 'Operator "*" requires a number, got boolean'],
    ['-name', 'Operator "-" requires a number, got string'],
    ['true + 1', 'Operator "+" requires a number, got boolean'],
    ['2 < 3 < 1', 'Cannot compare boolean with number'],
  ])('%s throws %s', (text, message) => {
    expect(() => evaluateExpression(parse(text), vars)).toThrow(message);
  });

  it('does not reach inherited properties as variables', () => {
    expect(() => evaluateExpression(parse('toString'), {})).toThrow('Unknown variable "toString"');
  });
});

describe('Ren\'Py rendering', () => {
  it.each([
    ['1 + 2 * 3', '1 + 2 * 3'],
    ['(1 + 2) * 3', '(1 + 2) * 3'],
    ['not (a and b)', 'not (a and b)'],
    ['not a and b', 'not a and b'],
    ['a - (b - c)', 'a - (b - c)'],
    ['a - b - c', 'a - b - c'],
    ['a < b < c', '(a < b) < c'],
    ['a < (b < c)', 'a < (b < c)'],
    ['a + b < c * 2', 'a + b < c * 2'],
    ['-(a + b)', '-(a + b)'],
    ['a or b and c', 'a or b and c'],
    ['(a or b) and c', '(a or b) and c'],
    ["!done && name == 'x'", 'not done and name == "x"'],
    ['flag == true', 'flag == True'],
  ])('%s → %s', (text, rendered) => {
    expect(renderRenpyExpression(parse(text))).toBe(rendered);
  });

  it('renders values', () => {
    expect([true, false, 2.5, 10, 'say "hi"'].map((v) => renderRenpyValue(v))).toEqual(['True', 'False', '2.5', '10', '"say \\"hi\\""']);
  });

  it('renders what play mode evaluates', () => {
    const atom = fc.oneof(fc.constantFrom('a', 'b', 'c'), fc.integer({ min: 0, max: 9 }).map(String));
    const ops = ['or', 'and', '==', '!=', '<', '<=', '>', '>=', '+', '-', '*'];
    const expr: fc.Arbitrary<string> = fc.letrec((tie) => ({
      e: fc.oneof(
        { depthSize: 'small' },
        atom,
        fc.tuple(tie('e'), fc.constantFrom(...ops), tie('e')).map(([l, op, r]) => `(${l} ${op} ${r})`),
        tie('e').map((e) => `(not (${e}))`),
      ),
    })).e as fc.Arbitrary<string>;
    const vars = { a: 1, b: 2, c: 3 };
    fc.assert(
      fc.property(expr, (text) => {
        const tree = parse(text);
        const again = parse(renderRenpyExpression(tree));
        let first: unknown;
        let second: unknown;
        try { first = evaluateExpression(tree, vars); } catch (e) { first = (e as Error).message; }
        try { second = evaluateExpression(again, vars); } catch (e) { second = (e as Error).message; }
        expect(second).toEqual(first);
      }),
    );
  });
});

describe('expressionVariables', () => {
  it('collects every variable once', () => {
    expect([...expressionVariables(parse('a + b * a > c or not d'))]).toEqual(['a', 'b', 'c', 'd']);
  });
});

describe('positions', () => {
  it.each([
    ['pos(0.7, 1.0) anchor(1.0, 1.0)', { pos: ['0.7', '1.0'], anchor: ['1.0', '1.0'] }],
    ['ALIGN(.5,-1)', { align: ['.5', '-1'] }],
    ['pos(0.7)', null],
    ['pos(0.7, 1.0) zoom(2)', null],
    ['pos(0.7, 1.0) x', null],
    ['', null],
  ])('spec %j', (spec, record) => {
    expect(parseTransformSpec(spec)).toEqual(record);
  });

  const center = { position: { x: 0.5, y: 1 }, anchor: { x: 0.5, y: 1 }, offset: { x: 0, y: 0 } };
  it.each([
    ['', center, { kind: 'named', name: 'center' }, true],
    ['Left', { position: { x: 0, y: 1 }, anchor: { x: 0, y: 1 }, offset: { x: 0, y: 0 } }, { kind: 'named', name: 'left' }, true],
    ['centered', { position: { x: 0.5, y: 0.5 }, anchor: { x: 0.5, y: 0.5 }, offset: { x: 0, y: 0 } }, { kind: 'named', name: 'truecenter' }, true],
    ['topcenter', { position: { x: 0.5, y: 0 }, anchor: { x: 0.5, y: 0 }, offset: { x: 0, y: 0 } }, { kind: 'named', name: 'top' }, true],
    [
      'xycenter(0.2, 0.3) offset(10, -5)',
      { position: { x: 0.2, y: 0.3 }, anchor: { x: 0.5, y: 0.5 }, offset: { x: 10, y: -5 } },
      { kind: 'inline', spec: 'xycenter(0.2, 0.3) offset(10, -5)' },
      true,
    ],
    ['align(1, 1) pos(0.2, 0.2)', { position: { x: 0.2, y: 0.2 }, anchor: { x: 1, y: 1 }, offset: { x: 0, y: 0 } }, { kind: 'inline', spec: 'align(1, 1) pos(0.2, 0.2)' }, true],
    ['zoom(2)', center, { kind: 'named', name: 'center' }, false],
    ['new_right', { position: { x: 0.7, y: 1 }, anchor: { x: 1, y: 1 }, offset: { x: 0, y: 0 } }, { kind: 'named', name: 'new_right' }, true],
    ['New_Right', center, { kind: 'named', name: 'New_Right' }, false],
    ['offstage', center, { kind: 'named', name: 'offstage' }, false],
  ])('%j', (text, geometry, renpy, valid) => {
    const transforms = { new_right: parseTransformSpec('pos(0.7, 1.0) anchor(1.0, 1.0)') };
    expect(resolvePosition(text, transforms)).toEqual({ geometry, renpy, valid });
  });
});
