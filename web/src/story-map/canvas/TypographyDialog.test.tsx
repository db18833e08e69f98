import { fireEvent, render, screen } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { defaultPreferences } from '../model/preferences';
import { TypographyDialog, typographyStyle } from './TypographyDialog';

beforeAll(async () => {
  await initTranslations('en');
});

describe('the typography controls', () => {
  const value = { fontFamily: 'default', textScale: 1.2, lineHeight: 2, lineLength: 90 };

  it('changes one setting at a time and resets to the surface defaults', () => {
    const onChange = vi.fn();
    render(<TypographyDialog surface="reader" value={value} onChange={onChange} onResetReading={vi.fn()} onClose={vi.fn()} />);
    expect(screen.getByRole('dialog', { name: 'Linear view font and size' })).toBeTruthy();
    fireEvent.change(screen.getByLabelText('Text scale (%)'), { target: { value: '0.45' } });
    expect(onChange).toHaveBeenLastCalledWith({ ...value, textScale: 0.45 });
    fireEvent.change(screen.getByLabelText('Font'), { target: { value: 'source_serif_4' } });
    expect(onChange).toHaveBeenLastCalledWith({ ...value, fontFamily: 'source_serif_4' });
    fireEvent.click(screen.getByRole('button', { name: 'Reset font and size' }));
    expect(onChange).toHaveBeenLastCalledWith(defaultPreferences().readerTypography);
    expect(screen.getByRole('button', { name: 'Reset reading appearance' })).toBeTruthy();
  });

  it('nodes cannot go below 80 % and have no reading reset', () => {
    render(<TypographyDialog surface="node" value={value} onChange={vi.fn()} onClose={vi.fn()} />);
    expect((screen.getByLabelText('Text scale (%)') as HTMLInputElement).min).toBe('0.8');
    expect(screen.queryByRole('button', { name: 'Reset reading appearance' })).toBeNull();
  });

  it('sets the font stack only for a chosen font', () => {
    expect(typographyStyle(value)).toMatchObject({ '--story-map-font': 'inherit', '--story-map-line-length': '90ch' });
    expect(String(typographyStyle({ ...value, fontFamily: 'source_serif_4' })['--story-map-font' as never])).toContain('Source Serif 4');
  });
});
