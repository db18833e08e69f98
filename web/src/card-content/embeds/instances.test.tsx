import { screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { flattenInstances } from '../flatten';
import { fakeServices, renderCard } from '../testing';
import type { InstanceResolution } from '../types';

// A tiny document: card id → text; targets name cards as `#^mk-<id>`.
function resolverFor(cards: Record<string, string>) {
  return (target: string): InstanceResolution => {
    const id = /#\^mk-(\w+)/.exec(target)?.[1];
    if (id === 'far') return { status: 'missing', reason: 'cross-file-loading' };
    if (!id || !(id in cards)) return { status: 'missing', reason: 'source-not-found' };
    return { status: 'found', content: cards[id]!, sourceId: id, sourceTitle: `Title ${id}`, sourceSyntax: 'markdown' };
  };
}

describe('card instances', () => {
  it.each([
    { name: 'a card embedding itself', cards: { a: 'A ![](#^mk-a)' }, circular: 1 },
    { name: 'a chain back to the first card', cards: { a: 'A ![](#^mk-b)', b: 'B ![](#^mk-a)' }, circular: 1 },
    { name: 'a longer chain', cards: { a: '![](#^mk-b)', b: '![](#^mk-c)', c: '![](#^mk-a)' }, circular: 1 },
    { name: 'the same card twice side by side is no cycle', cards: { a: '![](#^mk-b) ![](#^mk-b)', b: 'leaf' }, circular: 0 },
  ] as Array<{ name: string; cards: Record<string, string>; circular: number }>)('$name', ({ cards, circular }) => {
    const services = fakeServices({ resolveInstance: resolverFor(cards) });
    renderCard(cards.a!, { cardId: 'a' }, services);
    expect(screen.queryAllByText('Circular instance reference')).toHaveLength(circular);
  });

  it('frames the source content with its label and the source title as fallback', () => {
    const services = fakeServices({ resolveInstance: resolverFor({ b: '**bold** body' }) });
    renderCard('![](#^mk-b)\n\n![Named](#^mk-b)', { cardId: 'a' }, services);
    const frame = screen.getByRole('region', { name: 'Card instance: Title b' });
    expect(within(frame).getByText('bold').tagName).toBe('STRONG');
    expect(screen.getByRole('region', { name: 'Card instance: Named' })).toBeInTheDocument();
  });

  it.each([
    { target: '#^mk-none', text: 'Instance source not found' },
    { target: 'other.md#^mk-far', text: 'Loading cross-file source…' },
  ])('explains a missing source $target', ({ target, text }) => {
    renderCard(`![](${target})`, { cardId: 'a' }, fakeServices({ resolveInstance: resolverFor({}) }));
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  it('flattens instances once per path and resolves inline values', () => {
    const resolveInstance = resolverFor({ a: 'A ![](#^mk-b)', b: 'B ![](#^mk-a) ![](#^mk-c)', c: 'C' });
    const text = flattenInstances('A ![](#^mk-b) {{ #^mk-c }} {{ #^mk-x }}', {
      resolveInstance,
      resolveInlineValue: (target) => (target === '#^mk-c' ? { status: 'found', value: 'Title C' } : { status: 'missing' }),
    }, ['a']);
    expect(text).toBe('A B  C Title C {{ #^mk-x }}');
  });
});
