import { afterEach, describe, expect, it } from 'vitest';
import { cleanStoredWidth, READ_PANEL_WIDTH, INSPECTOR_PANEL_WIDTH, readPanelWidth } from './panelWidths';
import { presentationModeFor, surfacePlacement, widthClassOf } from './presentation';
import { clampGraphSize, defaultGraphSize, resizeByKey } from './storyGraphResize';
import { isPrimaryRequest, isUtilityRequest, type SurfaceRequest } from './surfaceRequest';
import { captureWorkspace, cleanInternalWorkspace, initialSurfaceState, surfaceReducer } from './surfaceState';
import { separatorKeyWidth, sheetDragStep, sheetKeyStep } from './utilityPanelKeys';

afterEach(() => localStorage.clear());

const mermaid: SurfaceRequest = { kind: 'mermaid', payload: { code: 'graph TD; a-->b' } };
const read: SurfaceRequest = { kind: 'read' };

describe('surface requests', () => {
  it.each([
    { name: 'read', value: { kind: 'read' }, primary: false, utility: true },
    { name: 'pdf with payload', value: { kind: 'pdf', payload: { src: 'x', filename: 'a.pdf' } }, primary: true, utility: false },
    { name: 'pdf without payload', value: { kind: 'pdf' }, primary: false, utility: false },
    { name: 'composition with target', value: { kind: 'composition', target: { kind: 'column' } }, primary: true, utility: false },
    { name: 'play from a card', value: { kind: 'play', fromMode: 'selected', startFocus: { boardId: 'b', columnId: 'c', itemId: 'i' } }, primary: true, utility: false },
    { name: 'play without start mode', value: { kind: 'play', startFocus: null }, primary: false, utility: false },
    { name: 'play with a text start focus', value: { kind: 'play', fromMode: 'start', startFocus: 'card' }, primary: false, utility: false },
    { name: 'an unknown kind', value: { kind: 'chart', payload: {} }, primary: false, utility: false },
  ])('$name', ({ value, primary, utility }) => {
    expect(isPrimaryRequest(value)).toBe(primary);
    expect(isUtilityRequest(value)).toBe(utility);
  });
});

describe('the surface reducer', () => {
  it('keeps an open panel of the same kind on present and swaps the request on replace', () => {
    const once = surfaceReducer(initialSurfaceState, { type: 'PRESENT', request: read });
    expect(surfaceReducer(once, { type: 'PRESENT', request: { kind: 'read' } })).toBe(once);
    const replaced = surfaceReducer(once, { type: 'REPLACE', request: { kind: 'read' } });
    expect(replaced).not.toBe(once);
    expect(replaced.utility).toEqual({ kind: 'read' });
    expect(replaced.workspaceRevision).toBe(once.workspaceRevision);
  });

  it('holds one primary at a time beside the utility panel', () => {
    let state = surfaceReducer(initialSurfaceState, { type: 'PRESENT', request: read });
    state = surfaceReducer(state, { type: 'PRESENT', request: mermaid });
    state = surfaceReducer(state, { type: 'PRESENT', request: { kind: 'plot', payload: { code: 'y=x' } } });
    expect(state.primary?.kind).toBe('plot');
    expect(state.utility?.kind).toBe('read');
    state = surfaceReducer(state, { type: 'CLOSE_PRIMARY' });
    expect(state).toMatchObject({ primary: null, utility: { kind: 'read' } });
  });

  it('restores a workspace, dropping requests of the wrong class, and remounts the panel', () => {
    const workspace = cleanInternalWorkspace({ primary: { kind: 'read' }, utility: mermaid, readPanelWidth: 1000, inspectorPanelWidth: 'wide' });
    expect(workspace).toEqual({ primary: null, utility: null, readPanelWidth: 640, inspectorPanelWidth: 280 });
    const restored = surfaceReducer(initialSurfaceState, {
      type: 'RESTORE_WORKSPACE',
      workspace: cleanInternalWorkspace({ primary: mermaid, utility: read, readPanelWidth: 333.4, inspectorPanelWidth: 50 }),
    });
    expect(restored).toEqual({ primary: mermaid, utility: read, workspaceRevision: 1 });
    expect(surfaceReducer(restored, { type: 'RESTORE_WORKSPACE', workspace: null })).toEqual({
      primary: null,
      utility: null,
      workspaceRevision: 2,
    });
  });
});

describe('panel widths', () => {
  it.each([
    { stored: '700', read: 420 },
    { stored: '640', read: 640 },
    { stored: '319', read: 420 },
    { stored: '333.6', read: 334 },
    { stored: 'wide', read: 420 },
    { stored: 'Infinity', read: 420 },
  ])('a stored read width of $stored reads back as $read', ({ stored, read }) => {
    localStorage.setItem(READ_PANEL_WIDTH.key, stored);
    expect(readPanelWidth(READ_PANEL_WIDTH)).toBe(read);
  });

  it('captures the stored widths with the surfaces', () => {
    localStorage.setItem(INSPECTOR_PANEL_WIDTH.key, '300');
    expect(captureWorkspace({ primary: null, utility: read as never, workspaceRevision: 3 })).toEqual({
      primary: null,
      utility: read,
      readPanelWidth: 420,
      inspectorPanelWidth: 300,
    });
    expect(cleanStoredWidth(null, INSPECTOR_PANEL_WIDTH)).toBe(280);
  });

  it.each([
    { key: 'ArrowLeft', width: 420, next: 444 },
    { key: 'ArrowRight', width: 420, next: 396 },
    { key: 'ArrowLeft', width: 630, next: 640 },
    { key: 'ArrowRight', width: 330, next: 320 },
    { key: 'Home', width: 420, next: 640 },
    { key: 'End', width: 420, next: 320 },
    { key: 'a', width: 420, next: null },
  ])('the separator answers $key at $width with $next', ({ key, width, next }) => {
    expect(separatorKeyWidth(key, width, READ_PANEL_WIDTH)).toBe(next);
  });
});

describe('the bottom sheet', () => {
  it.each([
    { key: 'ArrowUp', snap: 'medium', step: 'expanded' },
    { key: 'ArrowUp', snap: 'expanded', step: null },
    { key: 'ArrowDown', snap: 'expanded', step: 'medium' },
    { key: 'ArrowDown', snap: 'medium', step: 'close' },
    { key: 'Enter', snap: 'medium', step: 'expanded' },
    { key: ' ', snap: 'expanded', step: 'medium' },
    { key: 'Escape', snap: 'expanded', step: 'close' },
  ] as const)('$key in $snap gives $step', ({ key, snap, step }) => {
    expect(sheetKeyStep(key, snap)).toBe(step);
  });

  it.each([
    { delta: -48, snap: 'medium', step: 'expanded' },
    { delta: -47, snap: 'medium', step: null },
    { delta: 48, snap: 'expanded', step: 'medium' },
    { delta: 60, snap: 'medium', step: 'close' },
  ] as const)('a drag of $delta in $snap gives $step', ({ delta, snap, step }) => {
    expect(sheetDragStep(delta, snap)).toBe(step);
  });
});

describe('presentation', () => {
  it.each([
    { separate: true, mode: 'external', force: false, expected: 'externalDesktop' },
    { separate: true, mode: 'internal', force: false, expected: 'internalDesktop' },
    { separate: true, mode: 'external', force: true, expected: 'internalDesktop' },
    { separate: false, mode: 'external', force: false, expected: 'internalMobile' },
  ] as const)('$mode with separate windows $separate (forced $force) is $expected', ({ separate, mode, force, expected }) => {
    expect(presentationModeFor(separate, mode, force)).toBe(expected);
  });

  it.each([
    { kind: 'mermaid', width: 700, placement: 'centeredModal' },
    { kind: 'storyGraph', width: 699, placement: 'fullScreen' },
    { kind: 'pdf', width: 1200, placement: 'fullScreen' },
    { kind: 'read', width: 700, placement: 'sidePanel' },
    { kind: 'read', width: 600, placement: 'fullScreen' },
    { kind: 'countInspector', width: 600, placement: 'bottomSheet' },
  ] as const)('$kind at $width px is placed $placement', ({ kind, width, placement }) => {
    expect(surfacePlacement(kind, widthClassOf(width))).toBe(placement);
  });
});

describe('the story graph size', () => {
  const viewport = { width: 1000, height: 800 };
  it('starts from its unresized size and steps by 48 px inside its limits', () => {
    expect(defaultGraphSize(viewport)).toEqual({ width: 960, height: 752 });
    expect(resizeByKey('ArrowLeft', null, viewport)).toEqual({ width: 912, height: 752 });
    expect(resizeByKey('ArrowRight', null, viewport)).toEqual({ width: 960, height: 752 });
    expect(resizeByKey('ArrowUp', { width: 530, height: 420 }, viewport)).toEqual({ width: 530, height: 400 });
    expect(resizeByKey('Enter', { width: 600, height: 500 }, viewport)).toBe('reset');
    expect(resizeByKey('x', null, viewport)).toBeNull();
    expect(clampGraphSize({ width: 100, height: 5000 }, viewport)).toEqual({ width: 520, height: 752 });
  });
});
