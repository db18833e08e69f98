import { fireEvent, render, screen } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import type { PlayDocument } from '../../story';
import { SceneSection } from './StagingSections';

beforeAll(() => initTranslations('en'));

const doc = { characters: {}, assets: { backgrounds: { cave: 'cave.png', forest: 'forest.png' }, sprites: {} } } as unknown as PlayDocument;

describe('the Scene section', () => {
  it.each([
    { name: 'the card’s own scene tag', tags: ['story', 'vn/scene/forest'], shown: 'forest' },
    { name: 'the last of two scene tags', tags: ['vn/scene/cave', 'vn/scene/forest'], shown: 'forest' },
    { name: 'a background nothing declares', tags: ['vn/scene/attic'], shown: 'attic' },
    { name: 'no scene tag: the inherited state', tags: ['story'], shown: '' },
  ])('shows $name as the chosen background', ({ tags, shown }) => {
    render(<SceneSection cardId="c" tags={tags} namespace="vn" doc={doc} audioFiles={[]} readOnly={false} run={vi.fn()} />);
    expect(screen.getByRole<HTMLSelectElement>('combobox', { name: 'Background' }).value).toBe(shown);
  });

  it('writes the chosen background as the card’s scene tag', () => {
    const run = vi.fn();
    render(<SceneSection cardId="c" tags={['vn/scene/forest']} namespace="vn" doc={doc} audioFiles={[]} readOnly={false} run={run} />);
    fireEvent.change(screen.getByRole('combobox', { name: 'Background' }), { target: { value: 'cave' } });
    expect(run).toHaveBeenCalledWith({ type: 'setTag', ids: ['c'], field: 'background', tag: 'vn/scene/cave' });
  });
});
