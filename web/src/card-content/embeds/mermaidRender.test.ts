import { describe, expect, it } from 'vitest';
import { renderMermaid } from './mermaidRender';

describe('rendering a Mermaid diagram', () => {
  it('leaves nothing behind in the page when the diagram does not parse', async () => {
    const before = document.body.children.length;
    await expect(renderMermaid('graph TD\n  A -->', 'light')).rejects.toThrow(/Parse error/);
    expect(document.body.children.length).toBe(before);
    expect(document.querySelector('[id^="dkanban-mermaid"], [id^="kanban-mermaid"]')).toBeNull();
  });
});
