import { describe, expect, it } from 'vitest';
import type { Card } from '../document';
import { refreshChoiceCaptions, renewSceneIds } from './playTags';
import { applyAll, documentFrom } from './testDocuments';

function card(tags: string[], text = 'x'): Card {
  return { id: text, text, important: 0, dueDate: null, tags, kind: 'card', groupId: null };
}

describe('scene ids of copies', () => {
  it('gives copies fresh scene ids and points references among them at the new ids', () => {
    const start = card(['id/scene_a', 'story/start', 'type/start'], 'start');
    const next = card(['id/"scene_b"', 'from/scene_a', 'choice/"k"/"scene_a"/"Back"/title', 'vn/while/scene_a/x>1', 'from/elsewhere'], 'next');
    const [a, b] = renewSceneIds([start, next], new Set(['scene_a', 'scene_b']));
    const newA = a!.tags[0]!.slice(3);
    expect(newA).toMatch(/^scene_[0-9a-f]{8}$/);
    expect(a!.tags).toEqual([`id/${newA}`, 'type/scene']);
    const newB = /^id\/"(.*)"$/.exec(b!.tags[0]!)![1]!;
    expect(newB).toMatch(/^scene_[0-9a-f]{8}$/);
    expect(newB).not.toBe(newA);
    expect(b!.tags.slice(1)).toEqual([`from/${newA}`, `choice/"k"/"${newA}"/"Back"/title`, `vn/while/${newA}/x>1`, 'from/elsewhere']);
  });

  it('leaves cards without play tags as they were', () => {
    const plain = card(['mood']);
    expect(renewSceneIds([plain])[0]).toBe(plain);
  });

  it('renews the scene ids of a duplicated card', () => {
    const doc = documentFrom('# B\n\n## C\n\n* Gate ::#id/scene_gate\n\n## Archive\n');
    const next = applyAll(doc, [{ type: 'DUPLICATE_ITEM', fromBoard: 0, fromColumn: 0, fromIndex: 0, toBoard: 0, toColumn: 0, toIndex: 1 }]);
    const [original, copy] = next.boards[0]!.columns[0]!.items;
    expect(original!.tags).toEqual(['id/scene_gate']);
    expect(copy!.tags[0]).toMatch(/^id\/scene_[0-9a-f]{8}$/);
  });
});

describe('choice captions', () => {
  const MD = '# B\n\n## C\n\n* The gate ::#id/scene_gate\n* Hall ::#choice/"k1"/"scene_gate"/"The gate"/title ::#choice/"k2"/"scene_gate"/"Mine"/custom\n\n## Archive\n';

  it('follows the title of the target card after an edit, leaving custom captions alone', () => {
    const next = applyAll(documentFrom(MD), [{ type: 'EDIT_ITEM', boardIndex: 0, columnIndex: 0, itemIndex: 0, item: { text: '# The iron gate' } }]);
    expect(next.boards[0]!.columns[0]!.items[1]!.tags).toEqual([
      'choice/"k1"/"scene_gate"/"The iron gate"/title',
      'choice/"k2"/"scene_gate"/"Mine"/custom',
    ]);
  });

  it('answers the same boards when no caption changes', () => {
    const doc = documentFrom(MD);
    expect(refreshChoiceCaptions(doc.boards, [], '', true)).toBe(doc.boards);
  });
});
