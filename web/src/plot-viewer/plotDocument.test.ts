import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { parsePlotDocument, plotColor, repairPlotIndentation, validatePlotDocument, type PlotDocument } from './plotDocument';
import { compilePlotExpression, evaluateAt } from './plotExpressions';

function parsed(code: string): PlotDocument {
  const result = parsePlotDocument(code);
  if (!result.ok) throw new Error(result.error);
  return result.document;
}

function checked(code: string): string | null {
  const result = parsePlotDocument(code);
  if (!result.ok) return result.error;
  const valid = validatePlotDocument(result.document);
  return valid.ok ? null : valid.error;
}

const TEAL_PARABOLA = { kind: 'of-x', expression: 'x^2', color: 'teal' };

describe('reading plot code', () => {
  it.each([
    { name: 'a bare expression', code: 'sin(x)', plots: [{ kind: 'of-x', expression: 'sin(x)' }] },
    { name: 'y = in any case', code: 'Y  =  x + 1', plots: [{ kind: 'of-x', expression: 'x + 1' }] },
    { name: 'x = a function of y', code: 'x = y^2', plots: [{ kind: 'of-y', expression: 'y^2' }] },
    { name: 'plain lines with comments', code: '# waves\n\nsin(x)\n  cos(x)  ', plots: [{ kind: 'of-x', expression: 'sin(x)' }, { kind: 'of-x', expression: 'cos(x)' }] },
    { name: 'a YAML list', code: 'plots:\n  - y: x^2\n    color: teal', plots: [TEAL_PARABOLA] },
    { name: 'a YAML list with its items flush', code: 'plots:\n- y: x^2\n  color: teal', plots: [TEAL_PARABOLA] },
    {
      name: 'a YAML list that only reads once repaired',
      code: 'plots:\n- y: x^2\ncolor: teal\n- y: -x\ncolor: red',
      plots: [TEAL_PARABOLA, { kind: 'of-x', expression: '-x', color: 'red' }],
    },
    { name: 'a single YAML plot', code: 'plots:\n  y: x^3\n  label: "  cube "', plots: [{ kind: 'of-x', expression: 'x^3', label: 'cube' }] },
    { name: 'a top-level list of texts', code: '- y = x\n- x = y', plots: [{ kind: 'of-x', expression: 'x' }, { kind: 'of-y', expression: 'y' }] },
    { name: 'a function of y with a domain', code: 'plots:\n  - x: sin(y)\n    domain: [-1, 1]', plots: [{ kind: 'of-y', expression: 'sin(y)', domain: [-1, 1] }] },
    { name: 'an invalid domain is dropped', code: 'plots:\n  - y: x\n    domain: [3, 1]', plots: [{ kind: 'of-x', expression: 'x' }] },
    {
      name: 'a parametric curve without a domain',
      code: 'plots:\n  - x: cos(t)\n    y: sin(t)',
      plots: [{ kind: 'parametric', xExpression: 'cos(t)', yExpression: 'sin(t)', domain: [0, 2 * Math.PI] }],
    },
    {
      name: 'a nested parametric curve with its range in t',
      code: 'plots:\n  - parametric:\n      x: t\n      y: t^2\n      t: [-1, "2*pi"]',
      plots: [{ kind: 'parametric', xExpression: 't', yExpression: 't^2', domain: [-1, 2 * Math.PI] }],
    },
  ])('$name', ({ code, plots }) => {
    expect(parsed(code).plots).toEqual(plots);
  });

  it.each([
    { name: 'defaults', code: 'sin(x)', view: { x: [-10, 10], y: [-10, 10] }, height: 260 },
    { name: 'ranges as expressions', code: 'view:\n  x: [0, 2*pi]\n  y: [-1, 1]\nplots: [sin(x)]', view: { x: [0, 2 * Math.PI], y: [-1, 1] }, height: 260 },
    { name: 'a view written flush', code: 'view:\nx: [-2, 2]\nplots:\n- y: x\ncolor: red\n- y: -x', view: { x: [-2, 2], y: [-10, 10] }, height: 260 },
    { name: 'a reversed range is ignored', code: 'view:\n  x: [5, 1]\nplots: [x]', view: { x: [-10, 10], y: [-10, 10] }, height: 260 },
    { name: 'a height over the limit', code: 'height: 1000\nplots: [x]', view: { x: [-10, 10], y: [-10, 10] }, height: 720 },
    { name: 'a height under the limit', code: 'height: 20*2\nplots: [x]', view: { x: [-10, 10], y: [-10, 10] }, height: 160 },
    { name: 'a height that is no number', code: 'height: tall\nplots: [x]', view: { x: [-10, 10], y: [-10, 10] }, height: 260 },
  ])('the view and height: $name', ({ code, view, height }) => {
    const document = parsed(code);
    expect(document.view).toEqual(view);
    expect(document.height).toBe(height);
  });

  it('repairs only the lines left flush under view and plots', () => {
    expect(repairPlotIndentation('view:\nx: [0, 1]\nplots:\n- y: x\ncolor: red\n# note\nheight: 300')).toBe(
      'view:\n  x: [0, 1]\nplots:\n  - y: x\n    color: red\n# note\n    height: 300',
    );
    expect(repairPlotIndentation('title: a\nx: 1')).toBe('title: a\nx: 1');
  });

  it.each([
    { name: 'only comments', code: '# one\n# two', error: 'No plot expressions found.' },
    { name: 'an empty block', code: '   \n', error: 'No plot expressions found.' },
    { name: 'a YAML object without plots', code: 'view:\n  x: [0, 1]', error: 'No plot expressions found.' },
    { name: 'an unknown name', code: 'y = x + z', error: 'Unsupported variable: z' },
    { name: 'two unknown names', code: 'y = a * x + b', error: 'Unsupported variable: a, b' },
    { name: 't in a function of x', code: 'y = t', error: 'Use only "x" in this expression.' },
    { name: 'x in a function of y', code: 'x = x + y', error: 'Use only "y" in this expression.' },
    { name: 'x in a parametric part', code: 'plots:\n  - parametric:\n      x: cos(t)\n      y: x', error: 'Use only "t" in this expression.' },
  ])('refuses $name', ({ code, error }) => {
    expect(checked(code)).toBe(error);
  });

  it.each([
    { name: 'member access', code: 'y = x.constructor' },
    { name: 'function definition', code: 'y = (f(a) = a)' },
    { name: 'assignment', code: 'y = (x = 3)' },
    { name: 'a name of the page', code: 'y = x + window' },
    { name: 'list helpers that take functions', code: 'y = map(sin, [x])' },
    { name: 'string concatenation', code: 'y = "a" || "b"' },
    { name: 'a comparison', code: 'y = x > 1' },
    { name: 'the conditional operator', code: 'y = x > 1 ? 1 : 0' },
  ])('never evaluates $name', ({ code }) => {
    expect(checked(code)).not.toBeNull();
  });

  it('never throws on any text', () => {
    fc.assert(
      fc.property(fc.string({ unit: 'binary', maxLength: 200 }), (code) => {
        const result = parsePlotDocument(code);
        if (result.ok) validatePlotDocument(result.document);
      }),
      { numRuns: 300 },
    );
    fc.assert(
      fc.property(fc.array(fc.constantFrom('view:', 'plots:', '- ', 'x: ', 'y: ', '[1, 2]', 'sin(x)', ' ', '\n', '{', ':', '"'), { maxLength: 30 }), (parts) => {
        parsePlotDocument(parts.join(''));
      }),
    );
  });
});

describe('evaluating a plot', () => {
  it.each([
    { source: 'x^2', at: 3, value: 9 },
    { source: '1/x', at: 0, value: Number.NaN },
    { source: 'sqrt(x)', at: -1, value: Number.NaN },
    { source: 'log(x)', at: 0, value: Number.NaN },
    { source: '2*pi + PI + e - x', at: 0, value: 3 * Math.PI + Math.E },
  ])('$source at $at', ({ source, at, value }) => {
    const compiled = compilePlotExpression(source, 'x');
    if (!compiled.ok) throw new Error(compiled.error);
    expect(evaluateAt(compiled.expression, 'x', at)).toBe(value);
  });
});

describe('plot colours', () => {
  const theme = ['blue', 'red', 'green'];
  it.each([
    { color: 'teal', index: 0, shown: '#0ca678' },
    { color: 'Grey', index: 0, shown: '#495057' },
    { color: '#123456', index: 0, shown: '#123456' },
    { color: 'rebeccapurple', index: 0, shown: 'rebeccapurple' },
    { color: undefined, index: 1, shown: 'red' },
    { color: undefined, index: 4, shown: 'red' },
  ])('$color at $index', ({ color, index, shown }) => {
    expect(plotColor(color, index, theme)).toBe(shown);
  });
});
