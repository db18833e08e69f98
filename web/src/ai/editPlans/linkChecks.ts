// Story links and board media: what new, copied and moved cards may carry.
import type { Board, Card } from '../../document';
import { boardFolderName } from '../../card-content/folderNames';
import { tagMediaFiles } from '../../card-content/mediaReferences';
import { parseStructuralTag } from '../../story/structuralTags';
import { parsePlayTags } from '../../story/playTags';
import { fail } from '../apply/failure';

function storyNodeCards(boards: readonly Board[]): Map<string, string> {
  const nodes = new Map<string, string>();
  for (const board of boards) for (const column of board.columns) for (const card of column.items) {
    for (const tag of card.tags) {
      const parsed = parseStructuralTag(tag);
      if (parsed?.kind === 'id' && !nodes.has(parsed.value)) nodes.set(parsed.value, card.id);
    }
  }
  return nodes;
}

function linkedIds(card: Pick<Card, 'tags'>, namespace: string): string[] {
  const ids: string[] = [];
  for (const tag of card.tags) {
    const parsed = parseStructuralTag(tag);
    if (!parsed) continue;
    if (parsed.kind === 'from' || parsed.kind === 'cherry-pick' || parsed.kind === 'merge') ids.push(...parsed.value.split(/[,\s]+/));
    else if (parsed.kind === 'choice') ids.push(parsed.target);
  }
  for (const loop of parsePlayTags(card.tags, namespace).loops) if (loop.target) ids.push(loop.target);
  return ids.filter((id) => id !== '');
}

export function checkStoryLinks(card: Pick<Card, 'tags'>, boards: readonly Board[], editable: (id: string) => boolean, namespace: string): void {
  const nodes = storyNodeCards(boards);
  for (const id of linkedIds(card, namespace)) {
    const owner = nodes.get(id);
    if (owner !== undefined && !editable(owner)) fail('ai.edit.errors.evidenceStoryLink');
  }
}

export function checkBoardMedia(from: Board, to: Board, cards: readonly Card[]): void {
  if (boardFolderName(from.name) === boardFolderName(to.name)) return;
  if (cards.some((card) => tagMediaFiles(card.tags).length > 0)) fail('ai.edit.errors.boardMedia');
}
