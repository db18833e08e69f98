// The play window's requests to its document window: each carries a random id and waits for
// the matching answer, or for its time-out.
import { translate } from '../../i18n';
import { PLAY_EVENTS, type Answer } from './documentPlay';

export const REQUEST_TIMEOUTS = { comment: 5000, card: 5000, language: 15000 } as const;
export type RequestKind = keyof typeof REQUEST_TIMEOUTS;

const EVENTS: Record<RequestKind, { send: string; result: string; timeout: string; sendFailed: string }> = {
  comment: { send: PLAY_EVENTS.updateComment, result: PLAY_EVENTS.commentResult, timeout: 'playMode.window.commentTimeout', sendFailed: 'playMode.window.commentSend' },
  card: { send: PLAY_EVENTS.updateCard, result: PLAY_EVENTS.cardResult, timeout: 'playMode.window.cardTimeout', sendFailed: 'playMode.window.cardSend' },
  language: { send: PLAY_EVENTS.changeLanguage, result: PLAY_EVENTS.languageResult, timeout: 'playMode.window.languageTimeout', sendFailed: 'playMode.window.languageSend' },
};

export interface RequestBus {
  listen(event: string, handler: (payload: unknown, source: string) => void): () => void;
  emitTo(label: string, event: string, payload: unknown): Promise<unknown>;
}

interface Outstanding {
  resolve: (answer: Answer) => void;
  stop: () => void;
}

export class PlayRequests {
  private readonly outstanding = new Map<string, Outstanding>();

  constructor(
    private readonly bus: RequestBus,
    private readonly parent: string | null,
    private readonly newId: () => string = () => crypto.randomUUID(),
  ) {}

  send(kind: RequestKind, body: Record<string, unknown>): Promise<Answer> {
    const requestId = typeof body.requestId === 'string' && body.requestId !== '' ? body.requestId : this.newId();
    if (!this.parent) return Promise.resolve({ requestId, ok: false, message: translate('playMode.window.noParent') });
    const parent = this.parent;
    const events = EVENTS[kind];
    return new Promise<Answer>((resolve) => {
      let timer: ReturnType<typeof setTimeout> | null = null;
      const stopListening = this.bus.listen(events.result, (payload, source) => {
        const answer = payload as Answer | null;
        // Only the document window that was asked may answer.
        if (source !== parent || !answer || answer.requestId !== requestId) return;
        finish(answer);
      });
      const finish = (answer: Answer) => {
        if (!this.outstanding.has(requestId)) return;
        this.outstanding.delete(requestId);
        stopListening();
        if (timer !== null) clearTimeout(timer);
        resolve(answer);
      };
      this.outstanding.set(requestId, { resolve: finish, stop: stopListening });
      timer = setTimeout(() => finish({ requestId, ok: false, message: translate(events.timeout) }), REQUEST_TIMEOUTS[kind]);
      this.bus.emitTo(parent, events.send, { ...body, requestId }).catch(() => finish({ requestId, ok: false, message: translate(events.sendFailed) }));
    });
  }

  /** Answers everything still waiting: the window is going away. */
  closeAll(): void {
    for (const [requestId, entry] of [...this.outstanding]) entry.resolve({ requestId, ok: false, message: translate('playMode.window.closedBefore') });
  }
}
