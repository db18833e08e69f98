// How much of the story one graph draws: the scope it opens in and the node budget.
import { GRAPH_NODE_BUDGET } from '../story/graphLayout';

export type GraphScope = 'column' | 'active' | 'all';

export function chooseGraphScope(options: {
  savedScope: string | null | undefined;
  boardCardCount: number;
  columnCount: number;
  budget?: number;
}): GraphScope {
  const budget = options.budget ?? GRAPH_NODE_BUDGET;
  let scope: GraphScope = options.savedScope === 'column' || options.savedScope === 'all' ? options.savedScope : 'active';
  // A board too large to draw whole starts at one column.
  if (options.boardCardCount > budget) scope = 'column';
  if (scope === 'column' && options.columnCount <= 1) scope = 'active';
  return scope;
}

export interface CappedNodes<T> {
  nodes: T[];
  total: number;
  exceedsBudget: boolean;
  capped: boolean;
  budget: number;
}

/** Above the budget: the first nodes when capping is allowed, else none. */
export function capGraphNodes<T>(nodes: readonly T[], options: { budget?: number; allowCapping: boolean }): CappedNodes<T> {
  const budget = options.budget ?? GRAPH_NODE_BUDGET;
  const total = nodes.length;
  if (total <= budget) return { nodes: [...nodes], total, exceedsBudget: false, capped: false, budget };
  if (options.allowCapping) return { nodes: nodes.slice(0, budget), total, exceedsBudget: true, capped: true, budget };
  return { nodes: [], total, exceedsBudget: true, capped: false, budget };
}
