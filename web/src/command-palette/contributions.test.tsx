import { render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AppProvider } from '../document-state';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { SurfaceProvider } from '../workspace/SurfaceProvider';
import { BoardSurface } from '../board/BoardSurface';
import { Header } from '../header/Header';
import { setOutlineVisible } from '../outline/visibility';
import { SidePanel } from '../side-panel';
import { useStore } from 'zustand';
import { useDocumentSession } from '../document-state';
import { builtInCommands } from './builtins';
import { paletteGroups } from './commandList';
import { collectContributedCommands, contributionNames, mergeCommands, registerCommandContribution } from './contributions';
import { RECENT_COMMANDS_KEY, readRecentCommands, rememberRecentCommand } from './recent';
import { command, testContext } from './testing';

describe('merging and contributions', () => {
  const stops: Array<() => void> = [];
  afterEach(() => stops.splice(0).forEach((stop) => stop()));

  it('a contributed command replaces the built-in with its id in place; others follow', () => {
    const merged = mergeCommands(
      [command('a', 'A'), command('b', 'B'), command('c', 'C')],
      [command('x', 'X'), command('b', 'B from outside'), command('y', 'Y')],
    );
    expect(merged.map((c) => c.title)).toEqual(['A', 'B from outside', 'C', 'X', 'Y']);
  });

  it('a provider that throws is skipped and logged; the others still list', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    stops.push(registerCommandContribution('test.broken', () => {
      throw new Error('boom');
    }));
    stops.push(registerCommandContribution('test.fine', () => [command('fine', 'Fine')]));
    expect(collectContributedCommands(testContext()).map((c) => c.id)).toContain('fine');
    expect(log).toHaveBeenCalledWith('Command contribution "test.broken" failed', expect.any(Error));
    log.mockRestore();
  });

  it('unregistering removes the provider, and only its own registration', () => {
    const first = registerCommandContribution('test.same', () => [command('one', 'One')]);
    const second = registerCommandContribution('test.same', () => [command('two', 'Two')]);
    first();
    expect(collectContributedCommands(testContext()).map((c) => c.id)).toContain('two');
    second();
    expect(contributionNames()).not.toContain('test.same');
  });
});

describe('command ids', () => {
  let h: Harness;
  beforeEach(async () => {
    h = createHarness();
    await openIn(h);
  });
  afterEach(() => h.dispose());

  function Panel() {
    const session = useDocumentSession();
    const state = useStore(session.store);
    return <SidePanel state={state} session={session} />;
  }

  it('no id is declared twice across the built-ins and what the workspace contributes', () => {
    setOutlineVisible(true);
    const view = render(
      <AppProvider session={h.session}>
        <SurfaceProvider separateWindows>
          <Header />
          <Panel />
          <BoardSurface />
        </SurfaceProvider>
      </AppProvider>,
    );
    const ctx = testContext(h.session.getState());
    const contributed = collectContributedCommands(ctx);
    expect(contributionNames()).toEqual(expect.arrayContaining(['header.tools', 'mainArea.storyMap', 'countInspector', 'outline.board', 'outline.panel.board', 'outline.moves.board']));
    const top = [...builtInCommands(ctx), ...contributed];
    const subs = top.flatMap((c) => c.subCommands?.(ctx) ?? []);
    const ids = [...top, ...subs].map((c) => c.id);
    expect(ids.filter((id, i) => ids.indexOf(id) !== i)).toEqual([]);
    view.unmount();
    setOutlineVisible(false);
  });
});

describe('the list the palette shows', () => {
  const sectionLabel = (s: string) => s;
  afterEach(() => localStorage.clear());

  it('puts the available recent commands first under Recent, with their own values', () => {
    const ctx = testContext({ documentHandle: { kind: 'path', path: '/a.md' } });
    const builtIns = [command('saveNow', 'Save now', { section: 'document' }), command('undo', 'Undo', { isAvailable: () => false })];
    const groups = paletteGroups({ builtIns, contributed: [], hasDocument: true, subMenu: null, query: '', ctx, sectionLabel }, ['undo', 'saveNow'], 'Recent');
    expect(groups.map((g) => g.label)).toEqual(['Recent', 'global', 'document']);
    expect(groups[0]!.entries.map((e) => e.value)).toEqual(['recent:saveNow']);
  });

  it('lists the story-map sections first in the story map and drops board-only commands', () => {
    const ctx = testContext({}, 'storyMap');
    const builtIns = [command('a', 'A', { section: 'global' }), command('b', 'B', { section: 'view', views: ['board'] })];
    const contributed = [command('m', 'Map thing', { section: 'storyMap' })];
    const groups = paletteGroups({ builtIns, contributed, hasDocument: true, subMenu: null, query: '', ctx, sectionLabel }, [], 'Recent');
    expect(groups.map((g) => g.id)).toEqual(['storyMap', 'global']);
  });

  it('with a query adds each sub-command once, remembering its parent', () => {
    const ctx = testContext();
    const parent = command('switchToBoard', 'Switch to board…', { subCommands: () => [command('switchToBoard.b1', 'Switch to board: Plot')], keepPaletteOpen: true });
    const groups = paletteGroups({ builtIns: [parent], contributed: [], hasDocument: true, subMenu: null, query: 'plot', ctx, sectionLabel }, [], 'Recent');
    expect(groups[0]!.entries.map((e) => [e.command.id, e.parentTitle])).toEqual([['switchToBoard.b1', 'Switch to board…']]);
  });

  it('without a document lists only start-screen commands', () => {
    const ctx = testContext();
    const builtIns = [command('openAbout', 'About', { availableOnStartScreen: true }), command('saveNow', 'Save now')];
    const groups = paletteGroups({ builtIns, contributed: [command('z', 'Z')], hasDocument: false, subMenu: null, query: '', ctx, sectionLabel }, [], 'Recent');
    expect(groups.flatMap((g) => g.entries.map((e) => e.command.id))).toEqual(['openAbout']);
  });
});

describe('the recent list', () => {
  afterEach(() => localStorage.clear());

  it.each([['not json'], ['{"a":1}'], ['[1,2]'], ['null']])('reads %s as empty', (stored) => {
    localStorage.setItem(RECENT_COMMANDS_KEY, stored);
    expect(readRecentCommands()).toEqual([]);
  });

  it('keeps eight ids, most recent first, each once', () => {
    for (const id of ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'c']) rememberRecentCommand(id);
    expect(readRecentCommands()).toEqual(['c', 'i', 'h', 'g', 'f', 'e', 'd', 'b']);
  });
});
