import { describe, expect, it } from 'vitest';
import { cardIdOfLink, citationsAsLabels, citedInMessages, linkCitations } from './citations';

const labels = new Map([
  ['c1', 'The keeper wakes'],
  ['c2', 'Storm [night]'],
  ['c3', 'Not sent'],
]);
const cited = citedInMessages([{ content: 'Context:\n[card:c1] The keeper wakes\n[card:c2] Storm' }, { content: 'more card:c2' }]);

describe('answer citations', () => {
  it.each([
    { name: 'a cited card', answer: 'See [card:c1].', linked: 'See [The keeper wakes](#tessmarch-card:c1).' },
    { name: 'two ids in one bracket', answer: '[card:c1; card:c2]', linked: '[The keeper wakes](#tessmarch-card:c1), [Storm \\[night\\]](#tessmarch-card:c2)' },
    { name: 'a card not in the sent messages', answer: 'See [card:c3].', linked: 'See [card:c3].' },
    { name: 'a card that does not exist', answer: 'See [card:zz].', linked: 'See [card:zz].' },
    { name: 'a bracket mixing a citation and other text', answer: '[card:c1, chapter two]', linked: '[card:c1, chapter two]' },
  ])('$name', ({ answer, linked }) => {
    expect(linkCitations(answer, cited, labels)).toBe(linked);
  });

  it('copies citations as card labels and reads ids back from links', () => {
    expect(citationsAsLabels('As [card:c1] shows, and [card:c3].', cited, labels)).toBe('As The keeper wakes shows, and [card:c3].');
    expect(cardIdOfLink('#tessmarch-card:c2')).toBe('c2');
    expect(cardIdOfLink('https://example.com')).toBeNull();
    expect(cardIdOfLink('#tessmarch-card:%E0%A4%A')).toBeNull();
  });
});
