// A playthrough of the compiled ink story: steps read from the runtime, recorded so the
// reader can step back and forth and so the place can be replayed after an edit.
import type { Story } from 'inkjs/engine/Story';
import type { ContentBlock } from '../../story/playDocument';
import type { Directive } from '../../story/playTags';
import { applyNode, isLoopingPlay, type StageSnapshot, type Variables } from '../../story/runtime';
import type { PlayNode } from '../../story/playDocument';
import { segmentsOfLine, type InkSegment } from './inkLines';

export interface InkSessionOptions {
  variableNames: Record<string, string>;
  variableOrder: string[];
  stopBeats: ReadonlySet<string>;
}

type PlayDirective = Extract<Directive, { type: 'play' }>;

export interface InkStep {
  nodeId: string | null;
  content: ContentBlock[];
  oneShots: PlayDirective[];
  passedNodeIds: string[];
  snapshot: StageSnapshot;
}

export type InkAction = { kind: 'advance' } | { kind: 'choice'; index: number; choices: string[] };

/** Where the runtime stood before a read: its state, and how many segments of the next line were already taken. */
export interface InkPosition {
  state: string;
  skip: number;
}

export interface InkSessionView {
  steps: InkStep[];
  index: number;
  choices: { index: number; text: string }[];
  ended: boolean;
  runtimeErrors: string[];
}

interface Pending {
  segment: InkSegment;
  before: InkPosition;
}

const EMPTY_SNAPSHOT: StageSnapshot = { nodeId: '', background: null, characters: {}, channels: {}, channelFades: {}, variables: {} };

export class InkSession {
  stateBefore: InkPosition[] = [];
  steps: InkStep[] = [];
  actions: InkAction[] = [];
  initialSeed: number;
  startKnot: string | null = null;
  index = -1;
  pending: Pending | null = null;
  runtimeErrors: string[] = [];
  private buffer: InkSegment[] = [];
  private bufferState: InkPosition | null = null;

  constructor(
    readonly story: Story,
    readonly options: InkSessionOptions,
  ) {
    this.initialSeed = story.state.storySeed;
    story.allowExternalFunctionFallbacks = true;
    story.onError = (message: string) => {
      this.runtimeErrors.push(message);
    };
    this.readFirstStep();
  }

  get canAdvance(): boolean {
    return this.pending !== null || this.buffer.length > 0 || this.story.canContinue;
  }
  get canStepBack(): boolean {
    return this.index > 0;
  }
  get canStepForward(): boolean {
    return this.index < this.steps.length - 1;
  }

  get state(): InkSessionView {
    const lineWaiting = this.pending !== null || this.buffer.length > 0;
    const choices = lineWaiting ? [] : this.story.currentChoices.map((c, index) => ({ index, text: c.text }));
    const ended = !lineWaiting && this.index === this.steps.length - 1 && !this.story.canContinue && this.story.currentChoices.length === 0;
    return { steps: this.steps, index: this.index, choices, ended, runtimeErrors: this.runtimeErrors };
  }

  currentStep(): InkStep | null {
    return this.steps[this.index] ?? null;
  }

  position(): InkPosition {
    if (this.buffer.length > 0 && this.bufferState) return { state: this.bufferState.state, skip: this.bufferState.skip };
    return { state: this.story.state.ToJson(), skip: 0 };
  }

  private readSegment(): InkSegment | null {
    if (this.buffer.length > 0) {
      this.bufferState!.skip++;
      return this.buffer.shift()!;
    }
    if (!this.story.canContinue) return null;
    const state = this.story.state.ToJson();
    const text = this.story.Continue() ?? '';
    const segments = segmentsOfLine(text, this.story.currentTags ?? []);
    this.bufferState = { state, skip: 1 };
    this.buffer = segments.slice(1);
    return segments[0]!;
  }

  private restore(position: InkPosition): void {
    this.story.state.LoadJson(position.state);
    this.buffer = [];
    this.bufferState = null;
    this.pending = null;
    if (position.skip > 0 && this.story.canContinue) {
      this.readSegment();
      for (let i = 1; i < position.skip; i++) this.readSegment();
    }
  }

  private variables(): Variables {
    const out: Variables = {};
    for (const name of this.options.variableOrder) {
      const value: unknown = this.story.variablesState.$(this.options.variableNames[name] ?? name);
      if (typeof value === 'number' || typeof value === 'boolean' || typeof value === 'string') out[name] = value;
    }
    return out;
  }

  /** Reads one step from its first segment; leaves the next beat's segment pending. */
  private readStep(first: InkSegment | null, previous: StageSnapshot | null): InkStep {
    const passedBefore: string[] = [];
    let segment = first;
    for (;;) {
      const built = this.collect(segment, previous);
      const { step, directiveCount } = built;
      const passable = step.content.length === 0 && directiveCount === 0 && (step.nodeId === null || !this.options.stopBeats.has(step.nodeId));
      if (passable && this.pending) {
        passedBefore.push(...step.passedNodeIds, ...(step.nodeId !== null ? [step.nodeId] : []));
        segment = this.pending.segment;
        this.pending = null;
        continue;
      }
      step.passedNodeIds = [...passedBefore, ...step.passedNodeIds];
      step.snapshot = { ...step.snapshot, nodeId: step.nodeId ?? '' };
      return step;
    }
  }

  private collect(first: InkSegment | null, previous: StageSnapshot | null): { step: InkStep; directiveCount: number } {
    let snapshot: StageSnapshot = {
      ...EMPTY_SNAPSHOT,
      background: previous?.background ?? null,
      characters: { ...(previous?.characters ?? {}) },
      channels: { ...(previous?.channels ?? {}) },
      channelFades: { ...(previous?.channelFades ?? {}) },
    };
    const step: InkStep = { nodeId: first?.nodeId ?? null, content: [], oneShots: [], passedNodeIds: [], snapshot };
    let directiveCount = 0;
    const merge = (segment: InkSegment) => {
      if (segment.directives.length) {
        directiveCount += segment.directives.length;
        snapshot = applyNode(snapshot, { id: '', directives: segment.directives, mutations: [] } as unknown as PlayNode, {});
        for (const d of segment.directives) if (d.type === 'play' && !isLoopingPlay(d)) step.oneShots.push(d);
      }
      if (segment.block) step.content.push(segment.block);
    };
    if (first) merge(first);
    // The next knot's assignments run when its first line is read, so the step's variables
    // are those from before that read.
    let variables = this.variables();
    for (;;) {
      const before = this.position();
      const segment = this.readSegment();
      if (!segment) break;
      if (segment.nodeId !== null && segment.nodeId !== step.nodeId) {
        this.pending = { segment, before };
        break;
      }
      merge(segment);
      variables = this.variables();
    }
    step.snapshot = { ...snapshot, variables };
    return { step, directiveCount };
  }

  private push(step: InkStep, before: InkPosition, action: InkAction): void {
    this.steps = this.steps.slice(0, this.index + 1);
    this.stateBefore = this.stateBefore.slice(0, this.index + 1);
    this.actions = this.actions.slice(0, this.index + 1);
    this.steps.push(step);
    this.stateBefore.push(before);
    this.actions.push(action);
    this.index = this.steps.length - 1;
  }

  private previousSnapshot(): StageSnapshot | null {
    return this.steps[this.index]?.snapshot ?? null;
  }

  readFirstStep(): void {
    const before = this.position();
    const first = this.readSegment();
    this.push(this.readStep(first, null), before, { kind: 'advance' });
  }

  advance(): void {
    if (this.canStepForward) {
      this.moveTo(this.index + 1);
      return;
    }
    if (!this.canAdvance) return;
    let first: InkSegment | null;
    let before: InkPosition;
    if (this.pending) {
      ({ segment: first, before } = this.pending);
      this.pending = null;
    } else {
      before = this.position();
      first = this.readSegment();
      if (!first) return;
    }
    this.push(this.readStep(first, this.previousSnapshot()), before, { kind: 'advance' });
  }

  choose(index: number): void {
    if (this.pending || this.buffer.length > 0) this.advance();
    const offered = this.story.currentChoices;
    if (index < 0 || index >= offered.length) return;
    const choices = offered.map((c) => c.text);
    const previous = this.previousSnapshot();
    this.story.ChooseChoiceIndex(index);
    const before = this.position();
    const first = this.readSegment();
    this.push(this.readStep(first, previous), before, { kind: 'choice', index, choices });
  }

  moveTo(index: number): void {
    if (index < 0 || index >= this.steps.length) return;
    this.index = index;
    this.restore(this.stateBefore[index]!);
    const first = this.readSegment();
    this.readStep(first, this.steps[index - 1]?.snapshot ?? null);
  }

  stepBack(): void {
    if (this.canStepBack) this.moveTo(this.index - 1);
  }

  stepForward(): void {
    if (this.canStepForward) this.moveTo(this.index + 1);
  }

  /** Back to the start of the story, with the runtime's seed kept as the one to replay with. */
  resetForReplay(seed: number | null, knot: string | null): boolean {
    this.story.ResetState();
    if (seed !== null) this.story.state.storySeed = seed;
    this.initialSeed = this.story.state.storySeed;
    this.startKnot = knot;
    this.steps = [];
    this.stateBefore = [];
    this.actions = [];
    this.runtimeErrors = [];
    this.pending = null;
    this.buffer = [];
    this.bufferState = null;
    this.index = -1;
    if (knot !== null) {
      try {
        this.story.ChoosePathString(knot);
      } catch (error) {
        this.runtimeErrors.push(error instanceof Error ? error.message : String(error));
        return false;
      }
    }
    this.readFirstStep();
    return true;
  }

  restartAtKnot(knot: string | null): void {
    this.resetForReplay(null, knot);
  }

  /** Truncates the playthrough after `index` and stands there again. */
  cutAfter(index: number): void {
    this.steps = this.steps.slice(0, index + 1);
    this.stateBefore = this.stateBefore.slice(0, index + 1);
    this.actions = this.actions.slice(0, index + 1);
    this.runtimeErrors = [];
    this.moveTo(index);
  }

  /** Re-reads the step recorded at `index` from its captured position, for comparing after an edit. */
  reread(index: number, position: InkPosition, previous: StageSnapshot | null): InkStep | null {
    this.restore(position);
    const first = this.readSegment();
    if (!first) return null;
    this.index = index;
    return this.readStep(first, previous);
  }

  adopt(steps: InkStep[], positions: InkPosition[], actions: InkAction[], index: number, seed: number, knot: string | null): void {
    this.steps = steps;
    this.stateBefore = positions;
    this.actions = actions;
    this.initialSeed = seed;
    this.startKnot = knot;
    this.moveTo(index);
  }
}
