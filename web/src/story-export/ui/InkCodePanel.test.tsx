import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { initTranslations } from '../../i18n';
import { CompileBadge } from './InkCodePanel';

beforeAll(() => initTranslations('en'));
afterEach(cleanup);

describe('CompileBadge', () => {
  it.each([
    [{ state: 'checking' as const }, 'Checking…'],
    [{ state: 'done' as const, errors: [] }, 'Compiles ✓'],
    [{ state: 'done' as const, errors: ['x'] }, '1 compile error'],
    [{ state: 'done' as const, errors: ['x', 'y'] }, '2 compile errors'],
  ])('shows %j as "%s"', (compile, text) => {
    render(<CompileBadge compile={compile} />);
    expect(screen.getByText(text)).toBeInTheDocument();
  });
});
