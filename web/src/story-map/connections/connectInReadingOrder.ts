// "Connect in reading order…" of a set: its reading cards joined by one story command.
import type { DocumentSession } from '../../document-state';
import { translate } from '../../i18n';
import type { StoryMapStore } from '../store/storyMapStore';
import { appliedMessage, applyStoryCommand } from './applyStoryCommand';

export function connectInReadingOrder(session: DocumentSession, store: StoryMapStore, cardIds: readonly string[]): void {
  if (cardIds.length < 2) return session.notify(translate('storyTools.sequence.tooFew'));
  const outcome = applyStoryCommand(session, { type: 'connectSequence', ids: [...cardIds] }, { layout: store.layout });
  if (!outcome.applied) return session.notify(outcome.message);
  const message = appliedMessage(outcome.result);
  if (message) session.notify(message);
}
