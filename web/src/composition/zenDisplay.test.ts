import { afterEach, describe, expect, it } from 'vitest';
import { scopedKey } from './preferences';
import { readZenDisplay, writeZenDisplay } from './zenDisplay';

const scope = { documentPath: '/home/w/Novel.md', boardName: 'Plot' };
const key = () => scopedKey('kanban_zen_display', scope)!;

afterEach(() => localStorage.clear());

describe('the stored Zen display', () => {
  it.each([
    ['not JSON', '{cards', {}],
    ['a list', '[1,2]', {}],
    ['options of the wrong kind', '{"cards":{"rawMode":"yes","tagVisibility":"some","showDates":false,"pdfDisplay":"badge","unknown":true}}', { cards: { showDates: false, pdfDisplay: 'badge' } }],
    ['unknown modes and formats', '{"countMode":"pages","countScope":"cards","defaultSyntax":"latex","readMode":"true"}', { countScope: 'cards' }],
  ])('reads %s as far as it can and the rest as the default', (_name, stored, expected) => {
    localStorage.setItem(key(), stored);
    expect(readZenDisplay(scope)).toEqual({ cards: {}, read: {}, readMode: false, collapsed: false, toolbarVisible: false, defaultSyntax: undefined, countMode: undefined, countScope: undefined, ...expected });
  });

  it('forgets a choice set back to the document, and keeps what it does not know', () => {
    localStorage.setItem(key(), '{"countMode":"words","later":1}');
    writeZenDisplay(scope, { ...readZenDisplay(scope), countMode: undefined, collapsed: true });
    expect(JSON.parse(localStorage.getItem(key())!)).toEqual({ later: 1, cards: {}, read: {}, readMode: false, collapsed: true, toolbarVisible: false });
  });
});
