import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { plotHeightForBody } from './PlotPreviewSurface';
import { PlotRenderer } from './PlotRenderer';

describe('the plot renderer', () => {
  it.each([
    { code: 'y = x + z', error: 'Unsupported variable: z' },
    { code: 'y = t', error: 'Use only "x" in this expression.' },
    { code: '# nothing yet', error: 'No plot expressions found.' },
  ])('shows "$error" in place of the plot', ({ code, error }) => {
    const { container } = render(<PlotRenderer code={code} />);
    expect(screen.getByRole('alert').textContent).toBe(error);
    expect(container.querySelector('.MafsView')).toBeNull();
  });

  it('draws each curve of the block at the asked height', () => {
    const { container } = render(<PlotRenderer code={'sin(x)\nx = y^2'} height={300} interactive={false} />);
    expect(container.querySelector('[data-plot-count="2"]')).not.toBeNull();
    expect(container.querySelector('.MafsView')?.getAttribute('style')).toContain('300px');
  });
});

describe('the plot height in a preview', () => {
  it.each([
    { body: 0, height: 240 },
    { body: 259.9, height: 240 },
    { body: 600.7, height: 580 },
  ])('a body of $body px', ({ body, height }) => {
    expect(plotHeightForBody(body)).toBe(height);
  });
});
