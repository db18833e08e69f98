// The document window's side of play mode in its own window: opening and closing it, keeping
// it current while the writer edits, and serving its requests. Requests are served only when
// they come from this window's own play window; anything else on the bus gets no answer.
import type { PlayPayload } from '../shell/playPayload';
import type { PlayFocus, PlayFromMode } from './playthrough';

export const SYNC_DELAY_MS = 400;
export const CARD_ANSWER_CACHE = 100;

export const PLAY_EVENTS = {
  updateComment: 'play:update-comment',
  commentResult: 'play:comment-update-result',
  updateCard: 'play:update-card',
  cardResult: 'play:card-update-result',
  changeLanguage: 'play:change-language',
  languageResult: 'play:language-result',
  revealCard: 'play:reveal-card',
  closed: 'play:closed',
} as const;

export interface Answer {
  requestId: string;
  ok: boolean;
  message?: string;
  /** The rebuilt payload, after a language change. */
  sync?: unknown;
}

export interface DocumentPlayDeps<S> {
  getState(): S;
  /** Calls back on every state change; answers the unsubscribe. */
  subscribe(listener: (state: S, previous: S) => void): () => void;
  /** Whether a change touches what the playthrough is built from. */
  relevantChange(state: S, previous: S): boolean;
  currentFocus(state: S): PlayFocus;
  build(state: S, mode: PlayFromMode, focus: PlayFocus | null): Promise<PlayPayload | null>;
  readMode(): PlayFromMode;
  writeMode(mode: PlayFromMode): void;
  /** The label this window's play window has. */
  playLabel(): string;
  openWindow(payload: PlayPayload): Promise<unknown>;
  sendPayload(payload: PlayPayload): Promise<void>;
  closeWindow(): Promise<void>;
  listen(event: string, handler: (payload: unknown, source: string) => void): () => void;
  emitTo(label: string, event: string, payload: unknown): Promise<unknown>;
  serveComment(request: unknown): Promise<Answer> | Answer;
  serveCard(request: unknown): Promise<Answer> | Answer;
  serveLanguage(request: unknown): Promise<Answer>;
  /** Left out where the window's reveal requests are already served (with the same check). */
  revealCard?(cardId: string): boolean;
  focusSelf(): void;
  notify(message: string): void;
  errorText(error: unknown): string;
  setTimer(fn: () => void, ms: number): unknown;
  clearTimer(handle: unknown): void;
}

export class DocumentPlay<S> {
  open = false;
  private focus: PlayFocus | null = null;
  private mode: PlayFromMode;
  private timer: unknown = null;
  private generation = 0;
  private restarts = 0;
  private lastSent: { state: S; mode: PlayFromMode; focus: PlayFocus | null } | null = null;
  private lastError: string | null = null;
  private readonly cardAnswers = new Map<string, Promise<Answer>>();
  private readonly stops: (() => void)[] = [];

  constructor(private readonly deps: DocumentPlayDeps<S>) {
    this.mode = deps.readMode();
    this.stops.push(
      deps.subscribe((state, previous) => {
        if (this.open && deps.relevantChange(state, previous)) this.schedule();
      }),
      deps.listen(PLAY_EVENTS.closed, (payload) => {
        if ((payload as { label?: unknown } | null)?.label === deps.playLabel()) this.markClosed();
      }),
      this.serve(PLAY_EVENTS.updateComment, PLAY_EVENTS.commentResult, (r) => deps.serveComment(r)),
      this.serve(PLAY_EVENTS.updateCard, PLAY_EVENTS.cardResult, (r) => this.cachedCard(r)),
      this.serve(PLAY_EVENTS.changeLanguage, PLAY_EVENTS.languageResult, (r) => deps.serveLanguage(r)),
    );
    const reveal = deps.revealCard;
    if (reveal) {
      this.stops.push(
        deps.listen(PLAY_EVENTS.revealCard, (payload, source) => {
          if (!this.fromOwnWindow(source)) return;
          const cardId = (payload as { cardId?: unknown } | null)?.cardId;
          if (typeof cardId === 'string' && reveal(cardId)) deps.focusSelf();
        }),
      );
    }
  }

  get playMode(): PlayFromMode {
    return this.mode;
  }

  dispose(): void {
    this.cancelSync();
    for (const stop of this.stops.splice(0)) stop();
  }

  private fromOwnWindow(source: string): boolean {
    return source !== '' && source === this.deps.playLabel();
  }

  private serve(event: string, resultEvent: string, handle: (request: unknown) => Promise<Answer> | Answer): () => void {
    return this.deps.listen(event, (request, source) => {
      if (!this.fromOwnWindow(source)) return;
      void (async () => {
        let answer: Answer;
        try {
          answer = await handle(request);
        } catch (error) {
          const requestId = (request as { requestId?: unknown } | null)?.requestId;
          answer = { requestId: typeof requestId === 'string' ? requestId : '', ok: false, message: this.deps.errorText(error) };
        }
        await Promise.resolve(this.deps.emitTo(source, resultEvent, answer)).catch(() => undefined);
      })();
    });
  }

  /** A repeated request (a retry after a lost answer) gets the first answer, never a second edit. */
  private cachedCard(request: unknown): Promise<Answer> {
    const requestId = (request as { requestId?: unknown } | null)?.requestId;
    if (typeof requestId === 'string' && this.cardAnswers.has(requestId)) return this.cardAnswers.get(requestId)!;
    const answer = Promise.resolve(this.deps.serveCard(request));
    if (typeof requestId === 'string' && requestId !== '') {
      this.cardAnswers.set(requestId, answer);
      if (this.cardAnswers.size > CARD_ANSWER_CACHE) this.cardAnswers.delete(this.cardAnswers.keys().next().value!);
    }
    return answer;
  }

  private markClosed(): void {
    this.open = false;
    this.cancelSync();
    this.lastSent = null;
  }

  private cancelSync(): void {
    if (this.timer !== null) this.deps.clearTimer(this.timer);
    this.timer = null;
    this.generation++;
  }

  private schedule(): void {
    if (this.timer !== null) this.deps.clearTimer(this.timer);
    this.timer = this.deps.setTimer(() => {
      this.timer = null;
      void this.sync();
    }, SYNC_DELAY_MS);
  }

  private fail(error: unknown): void {
    const message = this.deps.errorText(error);
    if (message !== this.lastError) this.deps.notify(message);
    this.lastError = message;
  }

  /** Rebuilds and sends; a newer rebuild supersedes one still running. */
  async sync(): Promise<void> {
    if (!this.open) return;
    const state = this.deps.getState();
    const sent = this.lastSent;
    if (sent && sent.state === state && sent.mode === this.mode && sent.focus === this.focus) return;
    const generation = ++this.generation;
    const mode = this.mode;
    const focus = this.focus;
    try {
      const payload = await this.deps.build(state, mode, focus);
      if (generation !== this.generation || !this.open || !payload) return;
      this.lastSent = { state, mode, focus };
      this.lastError = null;
      await this.deps.sendPayload(payload);
    } catch (error) {
      if (generation === this.generation) this.fail(error);
    }
  }

  async toggle(focus?: PlayFocus): Promise<void> {
    if (this.open && focus === undefined) {
      this.cancelSync();
      await this.deps.closeWindow();
      this.focus = null;
      this.open = false;
      this.lastSent = null;
      return;
    }
    if (focus !== undefined) this.setMode('selected', false);
    const state = this.deps.getState();
    this.focus = focus ?? this.deps.currentFocus(state);
    this.cancelSync();
    const generation = this.generation;
    try {
      const payload = await this.deps.build(state, this.mode, this.focus);
      if (generation !== this.generation || !payload) return;
      this.lastSent = { state, mode: this.mode, focus: this.focus };
      this.lastError = null;
      this.open = true;
      // a chosen start restarts the playthrough there, even in a play window already open
      await this.deps.openWindow(focus !== undefined ? { ...payload, restart: ++this.restarts } : payload);
    } catch (error) {
      this.fail(error);
    }
  }

  private setMode(mode: PlayFromMode, resync: boolean): void {
    if (this.mode === mode) return;
    this.mode = mode;
    this.deps.writeMode(mode);
    if (resync && this.open) {
      this.cancelSync();
      void this.sync();
    }
  }

  switchMode(): void {
    this.setMode(this.mode === 'beginning' ? 'selected' : 'beginning', true);
  }
}
