import { describe, expect, it } from 'vitest';
import { normalizeAiSettings, aiSettingsToYaml, type AiOperation } from '../../document/aiSettings';
import type { StoryOrganization } from '../../document/storyOrganization';
import { isStarterAvailable, preferredSourceIds, type StarterSituation } from './availability';
import { composeInstruction, groupPromptsByMode, uniquePromptLabel, validatePrompt } from './promptRules';
import { STARTERS, startersFor, starterLabelKey } from './starters';

const op = (id: string, label: string, outputMode: AiOperation['outputMode'] = 'rewrite', instruction = 'Do it.'): AiOperation => ({ id, label, instruction, outputMode });

describe('reading the document AI record', () => {
  it('drops prompts without id, keeps no context of unknown roles and clamps the temperature', () => {
    const ai = normalizeAiSettings({
      temperature: 3,
      operations: [
        { label: 'Ask', instruction: 'Why?', output_mode: 'answer' },
        { id: 'x', label: 'X', instruction: 'Go', output_mode: 'edit', context: [{ prefer: ['weather'] }] },
        { id: 'y', label: 'Y', instruction: 'Go', output_mode: 'cards', context: [{ prefer: ['outline', 'nope'], scopes: ['moon'] }] },
      ],
    });
    expect(ai.temperature).toBe(2);
    expect(ai.operations).toEqual([op('x', 'X', 'edit', 'Go'), { ...op('y', 'Y', 'cards', 'Go'), context: [{ prefer: ['outline'] }] }]);
    expect(aiSettingsToYaml(ai)?.operations).toEqual([
      { id: 'x', label: 'X', instruction: 'Go', output_mode: 'edit' },
      { id: 'y', label: 'Y', instruction: 'Go', output_mode: 'cards', context: [{ prefer: ['outline'] }] },
    ]);
  });
});

describe('starters', () => {
  const labels = (organization: StoryOrganization) => startersFor(organization).map(starterLabelKey);

  it('offers all 24 in table order for scenes in columns', () => {
    expect(STARTERS).toHaveLength(24);
    expect(startersFor({ cards: 'scene', acts: 'column' }).map((s) => s.id)).toEqual(STARTERS.map((s) => s.id));
  });

  it('adapts to beat cards: beat labels and instructions, no sequences when acts are columns', () => {
    const beats = startersFor({ cards: 'beat', acts: 'column' });
    expect(labels({ cards: 'beat', acts: 'column' })).toEqual(expect.arrayContaining(['ai.cardStarters.beat.draft', 'ai.cardStarters.beat.nextScene', 'ai.starters.draftChoice']));
    expect(beats.map((s) => s.id)).not.toContain('organizeSequences');
    expect(startersFor({ cards: 'beat', acts: 'board' }).map((s) => s.id)).toContain('organizeSequences');
    expect(beats.find((s) => s.id === 'draft')?.instruction).toBe(
      'Develop the supplied beat into one focused beat card that fits the anchor and surrounding structure. Preserve established facts and use existing routes when relevant.',
    );
    expect(beats.find((s) => s.id === 'splitBeats')?.instruction).toMatch(/^Divide the selected source prose into smaller narrative Beats/);
    expect(startersFor({ cards: 'scene', acts: 'column' }).find((s) => s.id === 'draftChoice')?.instruction).toBe(
      'Draft a choice after the anchor card: a choice card with two labelled options, each leading to one short consequence scene card. Keep Story Map graph types unchanged.',
    );
  });
});

describe('starter availability', () => {
  const base: StarterSituation = {
    scopeKind: 'cards',
    organization: { cards: 'scene', acts: 'column' },
    hasSelection: false,
    cardCount: 1,
    groupsComplete: true,
    offered: [],
    splittableCards: 1,
  };
  const starter = (id: string, organization = base.organization) => startersFor(organization).find((s) => s.id === id)!;
  it.each([
    ['fitSurroundings needs a text selection', 'fitSurroundings', { offered: [{ id: 's', role: 'card_text' }] }, false],
    ['fitSurroundings with a selection and the card text', 'fitSurroundings', { hasSelection: true, offered: [{ id: 's', role: 'card_text' }] }, true],
    ['transitionIn needs one card', 'transitionIn', { cardCount: 2, offered: [{ id: 'p', role: 'previous_in_column' }] }, false],
    ['transitionIn with one card and what came before', 'transitionIn', { offered: [{ id: 'p', role: 'previous_in_column' }] }, true],
    ['transitionIn without a source of its roles', 'transitionIn', { offered: [{ id: 'o', role: 'outline' }] }, false],
    ['mergeCards needs two cards', 'mergeCards', {}, false],
    ['mergeCards with two cards', 'mergeCards', { cardCount: 2 }, true],
    ['splitScenes over cards needs a splittable card', 'splitScenes', { splittableCards: 0 }, false],
    ['splitBeats over headings needs a card', 'splitBeats', { cardCount: 0 }, false],
    ['narrative starters need no selection', 'splitBeats', { hasSelection: true }, false],
    ['organizeSequences over groups needs complete groups', 'organizeSequences', { cardCount: 3, groupsComplete: false }, false],
    ['organizeActs needs a board or document scope', 'organizeActs', { cardCount: 3, scopeKind: 'column' }, false],
    ['organizeActs over a board', 'organizeActs', { cardCount: 3, scopeKind: 'board' }, true],
    ['proofread is always offered', 'proofread', { cardCount: 0 }, true],
  ] as const)('%s', (_name, id, change, expected) => {
    expect(isStarterAvailable(starter(id), { ...base, ...change })).toBe(expected);
  });

  it('takes per rule the first preferred role that is offered, in the scope the rule names', () => {
    const offered = [
      { id: 'next', role: 'next_in_column' as const },
      { id: 'sheet-a', role: 'character_sheet' as const },
      { id: 'sheet-b', role: 'character_sheet' as const },
      { id: 'all', role: 'all_cards' as const },
    ];
    expect(preferredSourceIds(starter('nextScene').context, 'cards', offered)).toEqual(['next']);
    expect(preferredSourceIds(starter('characterCheck').context, 'cards', offered)).toEqual(['sheet-a', 'sheet-b']);
    expect(preferredSourceIds(starter('continuity').context, 'column', offered)).toEqual([]);
    expect(preferredSourceIds(starter('continuity').context, 'map', offered)).toEqual(['all']);
  });
});

describe('prompt rules', () => {
  it.each([
    ['no prompt', null, '  my words ', '  my words '],
    ['prompt only', { instruction: 'Tighten.' }, '   ', 'Tighten.'],
    ['prompt and words', { instruction: 'Tighten.' }, '  keep it dark \n', 'Tighten.\n\nkeep it dark'],
  ])('composes with %s', (_name, prompt, text, expected) => {
    expect(composeInstruction(prompt, text)).toBe(expected);
  });

  it.each([
    [op('n', '  '), 'nameRequired'],
    [op('n', 'New', 'rewrite', ' \n'), 'instructionRequired'],
    [op('n', ' tIGHTEN '), 'nameExists'],
    [op('n', 'Tighten', 'answer'), null],
    [op('t', 'Tighten'), null],
  ])('validates %o as %s', (prompt, expected) => {
    expect(validatePrompt(prompt, [op('t', 'Tighten'), op('p', 'Proof')])).toBe(expected);
  });

  it('numbers a taken label with the first free suffix, per mode', () => {
    const prompts = [op('a', 'Copy of Tighten'), op('b', 'copy of tighten (2)'), op('c', 'Other', 'answer')];
    expect(uniquePromptLabel('Copy of Tighten', 'rewrite', prompts)).toBe('Copy of Tighten (3)');
    expect(uniquePromptLabel('Copy of Tighten', 'answer', prompts)).toBe('Copy of Tighten');
  });

  it('groups prompts in the order cards, rewrite, edit, answer', () => {
    const groups = groupPromptsByMode([op('a', 'A', 'answer'), op('b', 'B', 'cards'), op('c', 'C', 'answer')]);
    expect(groups.map((g) => [g.mode, g.prompts.map((p) => p.id)])).toEqual([['cards', ['b']], ['rewrite', []], ['edit', []], ['answer', ['a', 'c']]]);
  });
});
