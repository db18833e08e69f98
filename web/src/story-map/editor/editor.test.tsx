import { fireEvent, render, screen } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { initTranslations } from '../../i18n';
import { CanvasEditor } from './CanvasEditor';
import { clampEditorSize, defaultEditorSize } from './editorSize';

beforeAll(() => {
  initTranslations('en');
});

describe('editor size', () => {
  it.each([
    [30, { width: 580, height: 880 }],
    [40, { width: 580, height: 900 }],
    [1, { width: 580, height: 400 }],
  ])('%i lines of 10 characters on a 290-wide card', (lines, expected) => {
    expect(defaultEditorSize(290, Array.from({ length: lines }, () => 'x'.repeat(10)).join('\n'))).toEqual(expected);
  });

  it('a long line wraps into rows of the line length the width allows', () => {
    // 900 wide: (900 − 60) / 8 = 105 characters per row; 211 characters take three rows.
    expect(defaultEditorSize(2000, 'y'.repeat(211))).toEqual({ width: 900, height: 400 });
    expect(defaultEditorSize(2000, Array.from({ length: 20 }, () => 'y'.repeat(211)).join('\n')).height).toBe(900);
  });

  it('5,000 × 100 is stored as 4,000 × 280', () => {
    expect(clampEditorSize({ width: 5000, height: 100 })).toEqual({ width: 4000, height: 280 });
  });
});

describe('the canvas editor', () => {
  const renderEditor = () => {
    const props = { onSave: vi.fn(), onCancel: vi.fn(), onResize: vi.fn() };
    render(<CanvasEditor text="Opening" size={{ width: 600, height: 400 }} title="Edit card" {...props} />);
    return props;
  };

  it('Enter saves the draft; Shift+Enter does not', () => {
    const props = renderEditor();
    const field = screen.getByRole('textbox', { name: 'Edit card' });
    fireEvent.change(field, { target: { value: 'Opening scene' } });
    fireEvent.keyDown(field, { key: 'Enter', shiftKey: true });
    expect(props.onSave).not.toHaveBeenCalled();
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(props.onSave).toHaveBeenCalledWith('Opening scene');
    expect(screen.getByText('Enter to save · Shift+Enter for a new line')).toBeInTheDocument();
  });

  it('dragging the corner to 5,000 × 100 remembers 4,000 × 280', () => {
    const props = renderEditor();
    const corner = document.querySelector('[data-editor-resize]')!;
    fireEvent.mouseDown(corner, { clientX: 600, clientY: 400 });
    fireEvent.mouseMove(window, { clientX: 5000, clientY: 100 });
    fireEvent.mouseUp(window, { clientX: 5000, clientY: 100 });
    expect(props.onResize).toHaveBeenCalledWith({ width: 4000, height: 280 });
    expect(screen.getByRole('dialog')).toHaveStyle({ width: '4000px', height: '280px' });
  });

  it('Escape leaves without saving', () => {
    const props = renderEditor();
    fireEvent.keyDown(screen.getByRole('textbox', { name: 'Edit card' }), { key: 'Escape' });
    expect(props.onCancel).toHaveBeenCalled();
    expect(props.onSave).not.toHaveBeenCalled();
  });
});
