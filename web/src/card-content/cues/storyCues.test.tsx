import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { CardContent } from '../CardContent';
import { FoldStore, foldScope } from '../foldStore';
import { FoldStoreProvider } from '../FoldStoreProvider';
import { CardContentServicesProvider } from '../services';
import { fakeServices, normalisedHtml, renderCard } from '../testing';
import type { CueRendering } from '../types';
import { groupKeyBase, uniqueKeys } from './foldKeys';

const definitions = { BG: { color: '#159a9c' }, SND: { color: '#9b59d0', label: 'Sound' }, TK: { color: '#b47b24' } };
const cues: CueRendering = { definitions, foldScopePrefix: 'board' };
const outline: CueRendering = {
  ...cues,
  headingOutline: { indent: true, colors: true, levels: { 1: { label: 'Act', color: '#9662ba' }, 2: { label: '', color: '#387cb4' } } },
};

const cueTexts = (root: Element) =>
  [...root.querySelectorAll('.kanban-cue')].map((el) => [el.getAttribute('data-cue-type'), el.textContent]);

describe('story cues', () => {
  it.each([
    { name: 'a cue with text', text: '@BG Rain on the window', cues: [['BG', 'BGRain on the window']] },
    { name: 'a cue with its label', text: '@SND thunder', cues: [['SND', 'Soundthunder']] },
    { name: 'a cue without text is text', text: '@BG', cues: [] },
    { name: 'an undefined type is text', text: '@NOTE something', cues: [] },
    { name: 'a cue in inline code is not a cue', text: '`@BG Rain`', cues: [] },
    { name: 'a cue inside a fence is not a cue', text: '```\n@BG Rain\n```', cues: [] },
    { name: 'a cue line amid a paragraph', text: 'before\n@BG Rain\nafter', cues: [['BG', 'BGRain']] },
  ])('$name', ({ text, cues: expected }) => {
    expect(cueTexts(renderCard(text, { cues, cardId: 'c1' }).root)).toEqual(expected);
  });

  it('keeps the lines around a cue as paragraphs', () => {
    const { root } = renderCard('before\n@BG Rain\nafter', { cues, cardId: 'c1' });
    expect([...root.querySelectorAll('p')].map((p) => p.textContent)).toEqual(['before', 'after']);
  });

  it.each([
    { name: 'a group', text: '@GRP Scene\nbody\n@END', groups: ['Scene'] },
    { name: 'nested openings form no group', text: '@GRP A\n@GRP B\nx\n@END\n@END', groups: [] },
    { name: 'an unclosed group is text', text: '@GRP A\nbody', groups: [] },
  ])('$name', ({ text, groups }) => {
    const { root } = renderCard(text, { cues, cardId: 'c1' });
    expect([...root.querySelectorAll('details.kanban-fold-group > summary')].map((s) => s.textContent)).toEqual(groups);
  });

  it.each([
    { text: 'a @TK name here', inline: ['@TK name'] },
    { text: 'a @TK{two words}', inline: ['@TK two words'] },
    { text: 'x@TK name', inline: [] },
    { text: '\\@TK name', inline: [] },
    { text: '`@TK name`', inline: [] },
  ])('inline placeholder in $text', ({ text, inline }) => {
    const { root } = renderCard(text, { cues, cardId: 'c1' });
    expect([...root.querySelectorAll('.kanban-cue-inline')].map((el) => el.textContent)).toEqual(inline);
  });

  it('gives groups with the same title and body distinct keys', () => {
    const unique = uniqueKeys();
    const base = groupKeyBase('A', 'body');
    expect(unique(base)).not.toBe(unique(base));
    expect(base).toMatch(/^\d+-[0-9a-z]+-[0-9a-z]+$/);
  });

  it('places embeds where they stood inside a group', () => {
    const { root } = renderCard('@GRP Scene\n\n```mermaid\ngraph TD\n```\n\n@END', { cues, cardId: 'c1', mermaidDisplay: 'badge' });
    const group = root.querySelector('details.kanban-fold-group')!;
    expect(group.querySelector('.kanban-diagram-chip')).not.toBeNull();
  });
});

describe('heading folds', () => {
  function renderWithStore(text: string, store: FoldStore) {
    return render(
      <FoldStoreProvider store={store}>
        <CardContentServicesProvider services={fakeServices()}>
          <CardContent text={text} options={{ syntax: 'markdown', cues: outline, cardId: 'c1' }} />
        </CardContentServicesProvider>
      </FoldStoreProvider>,
    );
  }

  it('nests sections by level and remembers their state', () => {
    const store = new FoldStore();
    const { container } = renderWithStore('# One\na\n## Two\nb\n# Three\nc', store);
    const top = [...container.querySelectorAll('[data-card-content] > details')];
    expect(top.map((d) => d.getAttribute('data-level'))).toEqual(['1', '1']);
    expect(top[0]!.querySelector('details[data-level="2"]')).not.toBeNull();
    expect(top[0]!.querySelector('summary')!.textContent).toBe('ActOne');
    const details = top[1] as HTMLDetailsElement;
    details.open = false;
    fireEvent(details, new Event('toggle'));
    expect(store.isOpen(foldScope('board', 'c1'), details.getAttribute('data-fold-key')!)).toBe(false);
  });

  it('follows the card default after a heading-disclosure event', () => {
    const store = new FoldStore();
    const { container } = renderWithStore('# One\na', store);
    fireEvent(window, new CustomEvent('tessmarch-heading-disclosure', { detail: { cardIds: ['c1'], open: false } }));
    expect((container.querySelector('details') as HTMLDetailsElement).open).toBe(false);
  });

  it('renders no folds without the outline', () => {
    const { root } = renderCard('# One\na', { cues, cardId: 'c1' });
    expect(normalisedHtml(root)).toBe('<h3 data-md-level="1" class="kanban-md-h1">One</h3><p>a</p>');
  });
});
