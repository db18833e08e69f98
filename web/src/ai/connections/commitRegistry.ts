// The settings dialog asks the AI section to commit its open editor before it saves.
type Commit = () => Promise<boolean>;

let current: Commit | null = null;

export function registerAiCommit(commit: Commit): () => void {
  current = commit;
  return () => {
    if (current === commit) current = null;
  };
}

/** True when nothing is pending or the pending connection was saved. */
export function commitAiSettings(): Promise<boolean> {
  return current ? current() : Promise.resolve(true);
}
