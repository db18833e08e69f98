import { fireEvent, render, screen, within } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { storyOrganizationGroupsFree, storyOrganizationLevels, type StoryOrganization } from '../document';
import { frontMatterToYaml } from '../document/frontMatter';
import { createDefaultDocumentSettings } from '../document/documentSettingsModel';
import { normalizeDocumentSettings } from '../document/documentSettings';
import { I18nextProvider } from 'react-i18next';
import { i18n, initTranslations } from '../i18n';
import { StoryOrganizationEditor } from './StoryOrganizationEditor';

initTranslations('en');

describe('story organisation', () => {
  it.each([
    { cards: 'scene', acts: 'column', levels: 'act:column sequence:group scene:card beat:heading', free: false },
    { cards: 'scene', acts: 'board', levels: 'act:board sequence:column scene:card beat:heading', free: true },
    { cards: 'beat', acts: 'column', levels: 'act:column scene:group beat:card', free: false },
    { cards: 'beat', acts: 'board', levels: 'act:board sequence:column scene:group beat:card', free: false },
  ] as const)('$cards cards with $acts acts', ({ cards, acts, levels, free }) => {
    const value: StoryOrganization = { cards, acts };
    expect(storyOrganizationLevels(value).map((m) => `${m.level}:${m.structure}`).join(' ')).toBe(levels);
    expect(storyOrganizationGroupsFree(value)).toBe(free);
  });

  it('reads an unknown value as the default and leaves the default out of the front matter', () => {
    const read = normalizeDocumentSettings({ story_organization: { cards: 'chapter', acts: 'board' } }, createDefaultDocumentSettings());
    expect(read.storyOrganization).toEqual({ cards: 'scene', acts: 'board' });
    const defaults = frontMatterToYaml([], { ...read, storyOrganization: { cards: 'scene', acts: 'column' } }, false);
    expect(defaults).not.toContain('story_organization');
    expect(frontMatterToYaml([], read, false)).toContain('story_organization');
  });

  function Editor() {
    const [value, setValue] = useState<StoryOrganization>({ cards: 'scene', acts: 'column' });
    return <StoryOrganizationEditor value={value} onChange={setValue} />;
  }

  it('shows the structure each choice gives, with the free-groups note', () => {
    render(
      <I18nextProvider i18n={i18n}>
        <Editor />
      </I18nextProvider>,
    );
    const structure = screen.getByTestId('story-organization-structure');
    const items = () => within(structure).getAllByRole('listitem').map((li) => li.textContent);
    expect(items()).toEqual(['Acts → Columns', 'Sequences → Card groups', 'Scenes → Cards', 'Beats → Markdown headings']);
    const acts = screen.getByRole('group', { name: 'Acts are organized as' });
    fireEvent.click(within(acts).getByRole('button', { name: /^Boards/ }));
    expect(within(acts).getByRole('button', { name: /^Boards/ })).toHaveAttribute('aria-pressed', 'true');
    expect(structure).toHaveTextContent('Card groups stay available for grouping cards');
    const cards = screen.getByRole('group', { name: 'Cards represent' });
    fireEvent.click(within(cards).getByRole('button', { name: /^Beats/ }));
    fireEvent.click(within(acts).getByRole('button', { name: /^Columns/ }));
    expect(items()).toEqual(['Acts → Columns', 'Scenes → Card groups', 'Beats → Cards']);
    expect(structure).not.toHaveTextContent('Card groups stay available');
  });
});
