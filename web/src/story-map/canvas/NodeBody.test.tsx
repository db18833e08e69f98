import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { parseBoardDocument } from '../../document';
import { initTranslations } from '../../i18n';
import type { CardDisplayOverrides } from '../model/preferences';
import { NodeBody, NodeDisplayProvider } from './NodeBody';

initTranslations('en');

const doc = parseBoardDocument('# B\n\n## One\n\n* Plan\n\n  Go **now**.\n\n  ```mermaid\n  graph TD\n  ```\n');
const item = doc.boards[0]!.columns[0]!.items[0]!;
const body = item.text.slice(item.text.indexOf('\n') + 1);

describe('NodeBody', () => {
  it.each<[string, CardDisplayOverrides, string[], string[]]>([
    ['renders Markdown with diagrams as badges', { mermaidDisplay: 'badge' }, ['Go now.', 'Mermaid'], ['**', 'graph TD']],
    ['leaves diagrams out', { mermaidDisplay: 'off' }, ['Go now.'], ['Mermaid', 'graph TD']],
    ['shows the source', { rawMode: true }, ['**now**', 'graph TD'], []],
  ])('%s', (_name, overrides, shown, absent) => {
    const { container } = render(
      <NodeDisplayProvider settings={doc.settings} boards={doc.boards}>
        <NodeBody item={item} text={body} overrides={overrides} blurred={false} />
      </NodeDisplayProvider>,
    );
    for (const text of shown) expect(container.textContent).toContain(text);
    for (const text of absent) expect(container.textContent).not.toContain(text);
  });
});
