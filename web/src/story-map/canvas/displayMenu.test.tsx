import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { parseBoardDocument } from '../../document';
import { initTranslations } from '../../i18n';
import type { CardDisplayOverrides } from '../model/preferences';
import { defaultPreferences } from '../model/preferences';
import { DisplayMenu } from './DisplayMenu';
import { displayBase, displaySections } from './displayMenu';

initTranslations('en');

const { settings } = parseBoardDocument('# B\n\n## One\n\n* a\n');

function choice(overrides: CardDisplayOverrides, surface: 'node' | 'reader', id: string) {
  const base = displayBase(surface, { ...settings.cardViewOptions, showImages: true, pdfDisplay: 'badge' }, { ...settings.readViewOptions, showTags: false });
  const found = displaySections(overrides, base)
    .flatMap((s) => s.groups.flatMap((g) => g.choices))
    .find((c) => c.id === id);
  if (!found) throw new Error(`no entry ${id}`);
  return found;
}

describe('display menu entries', () => {
  it.each<[string, CardDisplayOverrides, 'node' | 'reader', string, boolean, CardDisplayOverrides]>([
    ['images follow the document until switched off', {}, 'node', 'showImages', true, { showImages: false }],
    ['an override switches them back on', { showImages: false }, 'node', 'showImages', false, { showImages: true }],
    ['the document PDF mode is the checked one', {}, 'node', 'pdfDisplay-badge', true, { pdfDisplay: 'badge' }],
    ['choosing a mode keeps other overrides', { rawMode: true }, 'node', 'audioDisplay-off', false, { rawMode: true, audioDisplay: 'off' }],
    ['the reader reads hidden tags from the read view', {}, 'reader', 'tags-none', true, { tagVisibility: 'none' }],
    ['a reader override of tags wins', { tagVisibility: 'free' }, 'reader', 'tags-free', true, { tagVisibility: 'free' }],
  ])('%s', (_name, overrides, surface, id, checked, next) => {
    const entry = choice(overrides, surface, id);
    expect(entry.checked).toBe(checked);
    expect(entry.next).toEqual(next);
  });

  it('groups the entries as card details, images and media, and text display', () => {
    expect(displaySections({}, displayBase('node', settings.cardViewOptions, settings.readViewOptions)).map((s) => s.id)).toEqual(['metadata', 'media', 'rendering']);
  });
});

describe('DisplayMenu', () => {
  it('changes the linear view’s media mode and returns to the defaults', () => {
    const onChange = vi.fn();
    const preferences = { ...defaultPreferences(), readerDisplay: { mermaidDisplay: 'embed' as const } };
    render(<DisplayMenu preferences={preferences} cardViewOptions={settings.cardViewOptions} readViewOptions={settings.readViewOptions} onChange={onChange} onTypography={vi.fn()} />);
    fireEvent.keyDown(screen.getByRole('button', { name: 'Display' }), { key: 'Enter' });
    fireEvent.keyDown(screen.getByRole('menuitem', { name: 'Linear view ▸' }), { key: 'ArrowRight' });
    expect(screen.getByRole('menuitemcheckbox', { name: /Diagrams: Embed/ }).getAttribute('aria-checked')).toBe('true');
    fireEvent.click(screen.getByRole('menuitemcheckbox', { name: /Diagrams: Off/ }));
    expect(onChange).toHaveBeenLastCalledWith('reader', { mermaidDisplay: 'off' });
    fireEvent.click(screen.getByRole('menuitem', { name: 'Follow document and column defaults' }));
    expect(onChange).toHaveBeenLastCalledWith('reader', {});
  });
});
