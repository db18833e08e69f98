// Failures while drawing the map: recorded once for support, shown with a way to retry, and
// never taking the map's state or layout with them.
import { Component, type ErrorInfo, type ReactNode } from 'react';

export const LAST_RENDER_ERROR_KEY = 'tessmarch.storyMap.lastRenderError';
const STACK_LIMIT = 12_000;

/** The one recorder both boundaries write through. */
export function recordRenderError(error: unknown, componentStack: string | null | undefined, storage: Storage | null = safeStorage()): void {
  const text = error instanceof Error ? `${error.message}\n${error.stack ?? ''}` : String(error);
  const stack = `${text}\n${componentStack ?? ''}`.slice(0, STACK_LIMIT);
  try {
    storage?.setItem(LAST_RENDER_ERROR_KEY, JSON.stringify({ time: new Date().toISOString(), stack }));
  } catch {
    // Recording is a courtesy; the view still shows the failure.
  }
  console.error('Story Map render failed', error);
}

function safeStorage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

interface BoundaryProps {
  title: string;
  description: string;
  retryLabel: string;
  children: ReactNode;
}

interface BoundaryState {
  error: Error | null;
  attempt: number;
}

export class StoryMapErrorBoundary extends Component<BoundaryProps, BoundaryState> {
  override state: BoundaryState = { error: null, attempt: 0 };

  static getDerivedStateFromError(error: Error): Partial<BoundaryState> {
    return { error };
  }

  override componentDidCatch(error: Error, info: ErrorInfo): void {
    recordRenderError(error, info.componentStack);
  }

  override render() {
    if (!this.state.error) return <div key={this.state.attempt} className="story-map-boundary">{this.props.children}</div>;
    return (
      <div className="story-map-render-error" role="alert">
        <h2>{this.props.title}</h2>
        <p>{this.props.description}</p>
        <button type="button" className="tm-button" onClick={() => this.setState((s) => ({ error: null, attempt: s.attempt + 1 }))}>
          {this.props.retryLabel}
        </button>
        <pre className="story-map-render-error-details">{this.state.error.message}</pre>
      </div>
    );
  }
}
