import { describe, expect, it } from 'vitest';
import {
  companionWindowLabel,
  compositionWindowLabel,
  isCompositionLabel,
  isMainOrDocumentLabel,
  newDocumentWindowLabel,
  playWindowLabel,
  windowIdSuffix,
  windowRoleOfLabel,
} from './labels';

describe('windowRoleOfLabel', () => {
  it.each([
    ['main', 'main'],
    ['doc-1700000000000-ab12', 'document'],
    ['companion', 'companion'],
    ['companion-doc-1-ab12', 'companion'],
    ['companions', 'document'],
    ['composition-main-x-y', 'composition'],
    ['play', 'play'],
    ['play-doc-1-a', 'play'],
    ['player', 'document'],
    ['plot-main-x', 'plot'],
    ['pdf-preview', 'pdf'],
    ['pdf-preview-main-x', 'pdf'],
    ['pdf', 'document'],
    ['mermaid-preview-main-x', 'mermaid'],
    ['story-graph-main-x', 'storyGraph'],
    ['export-preview-main-x', 'exportPreview'],
    ['count-inspector', 'countInspector'],
    ['count-inspector-doc-1', 'countInspector'],
    ['doc-play', 'document'],
    ['something-else', 'document'],
    ['', 'document'],
  ])('%s → %s', (label, role) => {
    expect(windowRoleOfLabel(label)).toBe(role);
  });
});

describe('label functions', () => {
  it('names parent-bound windows without a suffix for main', () => {
    expect(companionWindowLabel('main')).toBe('companion');
    expect(companionWindowLabel('doc-1-ab')).toBe('companion-doc-1-ab');
    expect(playWindowLabel('doc-1-ab')).toBe('play-doc-1-ab');
  });

  it('makes labels whose role reads back correctly', () => {
    expect(newDocumentWindowLabel(1700000000000)).toMatch(/^doc-1700000000000-[0-9a-z]{4}$/);
    expect(windowIdSuffix(36 ** 3)).toMatch(/^1000-[0-9a-z]{6}$/);
    const composition = compositionWindowLabel('doc-1-ab');
    expect(composition).toMatch(/^composition-doc-1-ab-[0-9a-z]+-[0-9a-z]{6}$/);
    expect(windowRoleOfLabel(composition)).toBe('composition');
  });

  it.each([
    { label: 'main', mainOrDoc: true, composition: false },
    { label: 'doc-1-a', mainOrDoc: true, composition: false },
    { label: 'document', mainOrDoc: false, composition: false },
    { label: 'composition', mainOrDoc: false, composition: true },
    { label: 'composition-main-1', mainOrDoc: false, composition: true },
    { label: 'compositional', mainOrDoc: false, composition: false },
  ])('classifies $label', ({ label, mainOrDoc, composition }) => {
    expect(isMainOrDocumentLabel(label)).toBe(mainOrDoc);
    expect(isCompositionLabel(label)).toBe(composition);
  });
});
